/*
 * Declares a themed plate that keeps its strings only inside its two text layers, so the getters
 * read back from them what the setters stored.
 */
#pragma once
// The combined date-and-time plate: two texts side by side whose size follows
// the plate's height.
#include "overlay/OverlayLayer.h"
#include "overlay/TextLayer.h"

namespace orbalo {

class DateTimeLayer : public OverlayLayer {
public:
    static std::shared_ptr<DateTimeLayer> getNewLayer();
    explicit DateTimeLayer(const Rect& frame);

    void setFrame(const Rect& frame) override;
    void setDateString(const QString& text) { dateLayer_->setString(text); }
    void setTimeString(const QString& text) { timeLayer_->setString(text); }
    QString dateString() const { return dateLayer_->string(); }
    QString timeString() const { return timeLayer_->string(); }

    // The copy has its own sublayers, so later text changes here do not reach it; its frame is the
    // default one, not this plate's.
    std::shared_ptr<DateTimeLayer> copyLayerToExport() const;

    const TextLayerPtr& dateLayer() const { return dateLayer_; }
    const TextLayerPtr& timeLayer() const { return timeLayer_; }

private:
    LayerPtr backgroundLayer_;
    TextLayerPtr dateLayer_;
    TextLayerPtr timeLayer_;
};

using DateTimeLayerPtr = std::shared_ptr<DateTimeLayer>;

} // namespace orbalo
