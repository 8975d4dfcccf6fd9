#pragma once
// The title plate: the user's title over the theme's title artwork (hidden in
// the vertical layout). The plate is hidden while the title is empty or the
// title is not to be shown at all.
#include "overlay/OverlayLayer.h"
#include "overlay/TextLayer.h"
#include "overlay/TitleFieldFormatter.h"

namespace orbalo {

class TitleLayer : public OverlayLayer {
public:
    static std::shared_ptr<TitleLayer> getNewLayer();
    explicit TitleLayer(const Rect& frame);

    void setFrame(const Rect& frame) override;
    void setMeterThemeType(long long type) override;
    void setThemeParamLayout(long long layout) override;

    void setTitle(const QString& title);
    QString title() const { return textLayer_->string(); }
    void setShowTitle(bool show) { showTitle_ = show; }
    bool showTitle() const { return showTitle_; }
    void updateHidden();
    void setTextColor(const QColor& color) { textLayer_->setForegroundColor(color); }

    const TitleFieldFormatter& titleFormatter() const { return titleFormatter_; }

    std::shared_ptr<TitleLayer> copyLayerToExport() const;

    const TextLayerPtr& textLayer() const { return textLayer_; }
    const LayerPtr& backgroundLayer() const { return backgroundLayer_; }

private:
    LayerPtr backgroundLayer_;
    TextLayerPtr textLayer_;
    TitleFieldFormatter titleFormatter_;
    bool showTitle_ = false;
};

using TitleLayerPtr = std::shared_ptr<TitleLayer>;

} // namespace orbalo
