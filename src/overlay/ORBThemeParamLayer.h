#pragma once
// A parameter plate: a caption above a value, both spanning the plate's width
// (caption left-aligned, value right-aligned), on a background that the
// vertical layout hides. Text sizes follow the plate's width.
#include "overlay/ORBOverlayLayer.h"
#include "overlay/ORBTextLayer.h"

class ORBThemeParamLayer : public ORBOverlayLayer {
public:
    static std::shared_ptr<ORBThemeParamLayer> getNewLayer();
    explicit ORBThemeParamLayer(const ORBRect& frame);

    void setFrame(const ORBRect& frame) override;
    void setThemeParamLayout(long long layout) override;

    void setParameterName(const QString& name) { paramNameLayer_->setString(name); }
    void setParameterValue(const QString& value) { paramValueLayer_->setString(value); }
    QString parameterName() const { return paramNameLayer_->string(); }
    QString parameterValue() const { return paramValueLayer_->string(); }
    // Caption colour on the 0-255 scale.
    void setParamNameColor(double red, double green, double blue);

    std::shared_ptr<ORBThemeParamLayer> copyLayerToExport() const;

    const ORBTextLayerPtr& paramNameLayer() const { return paramNameLayer_; }
    const ORBTextLayerPtr& paramValueLayer() const { return paramValueLayer_; }
    const ORBLayerPtr& backgroundLayer() const { return backgroundLayer_; }

private:
    ORBLayerPtr backgroundLayer_;
    ORBTextLayerPtr paramNameLayer_;
    ORBTextLayerPtr paramValueLayer_;
};

using ORBThemeParamLayerPtr = std::shared_ptr<ORBThemeParamLayer>;
