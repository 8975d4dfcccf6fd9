#pragma once
// The title plate: the user's title over the theme's title artwork (hidden in
// the vertical layout). The plate is hidden while the title is empty or the
// title is not to be shown at all.
#include "overlay/ORBOverlayLayer.h"
#include "overlay/ORBTextLayer.h"
#include "overlay/ORBTitleFieldFormatter.h"

class ORBThemeTitleLayer : public ORBOverlayLayer {
public:
    static std::shared_ptr<ORBThemeTitleLayer> getNewLayer();
    explicit ORBThemeTitleLayer(const ORBRect& frame);

    void setFrame(const ORBRect& frame) override;
    void setMeterThemeType(long long type) override;
    void setThemeParamLayout(long long layout) override;

    void setTitle(const QString& title);
    QString title() const { return textLayer_->string(); }
    void setShowTitle(bool show) { showTitle_ = show; }
    bool showTitle() const { return showTitle_; }
    void updateHidden();
    void setTextColor(const QColor& color) { textLayer_->setForegroundColor(color); }

    const ORBTitleFieldFormatter& titleFormatter() const { return titleFormatter_; }

    std::shared_ptr<ORBThemeTitleLayer> copyLayerToExport() const;

    const ORBTextLayerPtr& textLayer() const { return textLayer_; }
    const ORBLayerPtr& backgroundLayer() const { return backgroundLayer_; }

private:
    ORBLayerPtr backgroundLayer_;
    ORBTextLayerPtr textLayer_;
    ORBTitleFieldFormatter titleFormatter_;
    bool showTitle_ = false;
};

using ORBThemeTitleLayerPtr = std::shared_ptr<ORBThemeTitleLayer>;
