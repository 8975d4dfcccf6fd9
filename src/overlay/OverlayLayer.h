#pragma once
// What the overlay layers share: a theme type (0 = A, 1 = B, 2 = C) and a
// parameter layout (0 to 6; 1 is the vertical arrangement), applied layout
// first, then type. Each layer class also offers getNewLayer and
// copyLayerToExport, an independent copy for drawing into exported frames.
#include "overlay/Layer.h"

#include <QColor>

namespace orbalo {

class OverlayLayer : public Layer {
public:
    static constexpr long long kVerticalLayout = 1;

    long long meterThemeType() const { return meterThemeType_; }
    long long themeParamLayout() const { return themeParamLayout_; }
    virtual void setMeterThemeType(long long type) { meterThemeType_ = type; }
    virtual void setThemeParamLayout(long long layout) { themeParamLayout_ = layout; }
    virtual void updateThemeType(long long type, long long layout)
    {
        setThemeParamLayout(layout);
        setMeterThemeType(type);
    }

protected:
    long long meterThemeType_ = 0;
    long long themeParamLayout_ = 0;
};

// The caption grey of the overlays (179 of 255).
inline QColor captionGrey()
{
    return QColor(179, 179, 179);
}

// Every overlay text draws with a full drop shadow.
inline constexpr double kOverlayTextShadowOpacity = 1.0;

} // namespace orbalo
