#pragma once
// The speed meter: the theme's base artwork, an indicator image chosen by the
// speed relative to the track's maximum, and the speed, its caption and unit.
#include "overlay/OverlayLayer.h"
#include "overlay/TextLayer.h"

#include "common/NotificationCenter.h"

namespace orbalo {

class SpeedMeterLayer : public OverlayLayer {
public:
    static std::shared_ptr<SpeedMeterLayer> getNewLayer();
    // observeSettings: follow the unit setting ("ORBApplySetting") while the layer lives.
    explicit SpeedMeterLayer(const Rect& frame, bool observeSettings = true);

    void setFrame(const Rect& frame) override;
    void updateThemeType(long long type, long long layout) override;
    void setMeterThemeType(long long type) override;
    void setThemeParamLayout(long long layout) override;

    void setSpeed(float speed);
    float speed() const { return speed_; }
    // Stored only: the indicator follows at the next setSpeed or theme update.
    void setMaxSpeed(float maxSpeed) { maxSpeed_ = maxSpeed; }
    float maxSpeed() const { return maxSpeed_; }
    void setSpeedUnit(const QString& unit) { paramUnitLayer_->setString(unit); }
    QString speedUnit() const { return paramUnitLayer_->string(); }
    // The unit caption by the current speed-unit setting.
    void updateParamUnitString();

    // Frame number of the indicator for the speed and maximum (0 to the type's step count).
    int indicatorFrame() const;
    // Resource name of the indicator image; empty for an unknown type.
    QString getRightImageForMeterSpeed() const;
    void updateThemeLayout();

    std::shared_ptr<SpeedMeterLayer> copyLayerToExport() const;

    const LayerPtr& backgroundMeterLayer() const { return backgroundMeterLayer_; }
    const LayerPtr& meterThemeLayer() const { return meterThemeLayer_; }
    const TextLayerPtr& paramNameLayer() const { return paramNameLayer_; }
    const TextLayerPtr& paramValueLayer() const { return paramValueLayer_; }
    const TextLayerPtr& paramUnitLayer() const { return paramUnitLayer_; }

    // The indicator frame for a speed, maximum and step count.
    static int indicatorFrameFor(float speed, float maxSpeed, int steps);
    // Width of the caption box for a caption text of that length, at scale s.
    static float captionWidth(qsizetype captionLength, float s) { return (captionLength < 15 ? 174 : 180) * s; }
    // The base artwork's name for a type and layout; empty for an unknown type.
    static QString baseImageName(long long type, long long layout);

private:
    void updateImages();

    LayerPtr backgroundMeterLayer_;
    LayerPtr meterThemeLayer_;
    TextLayerPtr paramNameLayer_;
    TextLayerPtr paramValueLayer_;
    TextLayerPtr paramUnitLayer_;
    float speed_ = -1.0f;
    float maxSpeed_ = 0.0f;
    NotificationCenter::Observation settingsObservation_;
};

using SpeedMeterLayerPtr = std::shared_ptr<SpeedMeterLayer>;

} // namespace orbalo
