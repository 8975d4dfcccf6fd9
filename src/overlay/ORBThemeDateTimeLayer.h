/*
 * Holds the date and time strings solely in the text sublayers: the setters write there, and the
 * getters and copyLayerToExport read from there, so no second copy has to be kept in step.
 */
#pragma once
// The combined date-and-time plate: two texts side by side whose size follows
// the plate's height.
#include "overlay/ORBOverlayLayer.h"
#include "overlay/ORBTextLayer.h"

class ORBThemeDateTimeLayer : public ORBOverlayLayer {
public:
    static std::shared_ptr<ORBThemeDateTimeLayer> getNewLayer();
    explicit ORBThemeDateTimeLayer(const ORBRect& frame);

    void setFrame(const ORBRect& frame) override;
    void setDateString(const QString& text) { dateLayer_->setString(text); }
    void setTimeString(const QString& text) { timeLayer_->setString(text); }
    QString dateString() const { return dateLayer_->string(); }
    QString timeString() const { return timeLayer_->string(); }

    // Carries over the texts, theme type and layout but not the frame: the copy has the 1200 by 50
    // frame of getNewLayer.
    std::shared_ptr<ORBThemeDateTimeLayer> copyLayerToExport() const;

    const ORBTextLayerPtr& dateLayer() const { return dateLayer_; }
    const ORBTextLayerPtr& timeLayer() const { return timeLayer_; }

private:
    ORBLayerPtr backgroundLayer_;
    ORBTextLayerPtr dateLayer_;
    ORBTextLayerPtr timeLayer_;
};

using ORBThemeDateTimeLayerPtr = std::shared_ptr<ORBThemeDateTimeLayer>;
