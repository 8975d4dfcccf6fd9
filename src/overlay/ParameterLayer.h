#pragma once
// A parameter plate: a caption above a value, both spanning the plate's width
// (caption left-aligned, value right-aligned), on a background that the
// vertical layout hides. Text sizes follow the plate's width.
#include "overlay/OverlayLayer.h"
#include "overlay/TextLayer.h"

namespace orbalo {

class ParameterLayer : public OverlayLayer {
public:
    static std::shared_ptr<ParameterLayer> getNewLayer();
    explicit ParameterLayer(const Rect& frame);

    void setFrame(const Rect& frame) override;
    void setThemeParamLayout(long long layout) override;

    void setParameterName(const QString& name) { paramNameLayer_->setString(name); }
    void setParameterValue(const QString& value) { paramValueLayer_->setString(value); }
    QString parameterName() const { return paramNameLayer_->string(); }
    QString parameterValue() const { return paramValueLayer_->string(); }
    // Caption colour on the 0-255 scale.
    void setParamNameColor(double red, double green, double blue);

    std::shared_ptr<ParameterLayer> copyLayerToExport() const;

    const TextLayerPtr& paramNameLayer() const { return paramNameLayer_; }
    const TextLayerPtr& paramValueLayer() const { return paramValueLayer_; }
    const LayerPtr& backgroundLayer() const { return backgroundLayer_; }

private:
    LayerPtr backgroundLayer_;
    TextLayerPtr paramNameLayer_;
    TextLayerPtr paramValueLayer_;
};

using ParameterLayerPtr = std::shared_ptr<ParameterLayer>;

} // namespace orbalo
