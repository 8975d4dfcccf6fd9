/*
 * Owns nine overlay layers and drives them in three separate steps: a theme is stored and applied,
 * the layers are attached and placed inside a picture rectangle, and their texts and speed are
 * refreshed for each frame. The stored parameter layout decides the placement, so a theme change
 * takes effect on positions only at the next updateThemeLayout. Clock and date are written both to
 * their own layers and to the combined plate, and the layout picks which of the two is visible.
 */
#include "overlay/MeterOverlays.h"

#include "overlay/RouteMap.h"
#include "overlay/OverlayTexts.h"

#include "common/Utility.h"

#include <cmath>
#include <limits>

namespace orbalo {

MeterOverlays& MeterOverlays::themeController()
{
    static MeterOverlays controller; // made once, thread-safe
    return controller;
}

MeterOverlays::MeterOverlays()
    : averageSpeedLayer_(ParameterLayer::getNewLayer())
    , distanceLayer_(ParameterLayer::getNewLayer())
    , timeLayer_(ParameterLayer::getNewLayer())
    , durationTimeLayer_(ParameterLayer::getNewLayer())
    , totalTimeLayer_(ParameterLayer::getNewLayer())
    , dateTimeLayer_(ParameterLayer::getNewLayer())
    , velocimeterLayer_(SpeedMeterLayer::getNewLayer())
    , titleLayer_(TitleLayer::getNewLayer())
    , dateTimeDateTakenLayer_(DateTimeLayer::getNewLayer())
{
    averageSpeedLayer_->setParameterName(OverlayTexts::text("AVERAGE_SPEED_CPT"));
    distanceLayer_->setParameterName(OverlayTexts::text("DISTANCE_CPT"));
    timeLayer_->setParameterName(OverlayTexts::text("CLOCK_CPT"));
    durationTimeLayer_->setParameterName(OverlayTexts::text("DURATION_CPT"));
    totalTimeLayer_->setParameterName(OverlayTexts::text("TOTAL_TIME_CPT"));
    dateTimeLayer_->setParameterName(OverlayTexts::text("DATE_CPT"));
    // Distance and duration start with a zero reading; the texts emptied below stay blank until a
    // value is supplied.
    distanceLayer_->setParameterValue(
        OverlayTexts::valueWithUnit(0.0, OverlayTexts::distanceUnit(Utility::getcurrentSpeedSetting())));
    durationTimeLayer_->setParameterValue(QStringLiteral("00:00:00"));
    for (const auto& empty : {averageSpeedLayer_, timeLayer_, totalTimeLayer_, dateTimeLayer_}) {
        empty->setParameterValue(QString());
    }
}

// The speed meter comes first and so lies beneath the parameters, with the title and the combined
// plate on top.
std::vector<LayerPtr> MeterOverlays::layersInDrawingOrder() const
{
    return {velocimeterLayer_, averageSpeedLayer_, distanceLayer_,
            timeLayer_,        durationTimeLayer_, totalTimeLayer_,
            dateTimeLayer_,    titleLayer_,        dateTimeDateTakenLayer_};
}

// Only stores and passes on the theme. Call it before updateThemeLayout, which reads the stored
// layout to choose between the two arrangements.
bool MeterOverlays::loadThemeType(long long type, long long layout)
{
    currentMeterThemeType_ = type;
    currentThemeParamLayoutDirection_ = layout;
    averageSpeedLayer_->updateThemeType(type, layout);
    distanceLayer_->updateThemeType(type, layout);
    timeLayer_->updateThemeType(type, layout);
    durationTimeLayer_->updateThemeType(type, layout);
    totalTimeLayer_->updateThemeType(type, layout);
    dateTimeLayer_->updateThemeType(type, layout);
    velocimeterLayer_->updateThemeType(type, layout);
    titleLayer_->updateThemeType(type, layout);
    dateTimeDateTakenLayer_->updateThemeType(type, layout);
    return true;
}

void MeterOverlays::updateThemeLayout(const Rect& picture, bool gpsShown)
{
    // Adding an existing child moves it to the top, so repeating this on every layout restores the
    // drawing order, and it also moves the layers over after a change of parent.
    if (parentLayer_) {
        for (const auto& layer : layersInDrawingOrder()) {
            parentLayer_->addSublayer(layer);
        }
    }
    if (!gpsShown) {
        for (const auto& hidden : {averageSpeedLayer_, distanceLayer_, durationTimeLayer_, totalTimeLayer_}) {
            hidden->setHidden(true);
        }
        // The speed meter is put away by an empty frame, which render skips, and not by its hidden
        // flag; the next shown layout gives it a size again.
        velocimeterLayer_->setFrame({0, 0, 0, 0});
        titleLayer_->setHidden(true);
        titleLayer_->setShowTitle(false);
        dateTimeDateTakenLayer_->setHidden(true);
        timeLayer_->setHidden(true);
        dateTimeLayer_->setHidden(true);
        return;
    }
    // The layers draw only what they hold when rendered, so nothing animates in between.
    for (const auto& shown :
         {averageSpeedLayer_, distanceLayer_, durationTimeLayer_, totalTimeLayer_, dateTimeLayer_}) {
        shown->setHidden(false);
    }
    titleLayer_->setShowTitle(true);
    titleLayer_->updateHidden();
    dateTimeDateTakenLayer_->setHidden(false);
    timeLayer_->setHidden(false);

    const double x = picture.x, y = picture.y, w = picture.width, h = picture.height;
    // On a 1920 × 1080 picture this is a 1200 × 200 area whose bottom edge is at 840.
    titleLayer_->setFrame({x, y + h * 0.7777777777777778, w * 0.625, h * 0.18518518518518517});
    titleLayer_->setTextColor(QColor::fromRgbF(1, 1, 1, 1));

    // Offsets multiplied by s are in units of a picture 1920 wide and follow the width alone: at
    // 1280 wide, 120 becomes 80.
    const float s = static_cast<float>(w / 1920.0);
    if (currentThemeParamLayoutDirection_ == OverlayLayer::kVerticalLayout) {
        velocimeterLayer_->setFrame({x, y, w * 0.2604166666666667, h * 0.2935185185185185});
        // Vertical layout: average speed and distance stack above the meter on the left, while
        // clock, date, total time and duration rise from the bottom on the right at a pitch of 135
        // units, 120 of them the layer itself.
        averageSpeedLayer_->setFrame({x, y + 467 * s, 320 * s, 120 * s});
        distanceLayer_->setFrame({x, y + 602 * s, 320 * s, 120 * s});
        timeLayer_->setFrame({x + 1520 * s, y, 320 * s, 120 * s});
        durationTimeLayer_->setFrame({x + 1520 * s, y + 405 * s, 320 * s, 120 * s});
        totalTimeLayer_->setFrame({x + 1520 * s, y + 270 * s, 320 * s, 120 * s});
        dateTimeLayer_->setFrame({x + 1520 * s, y + 135 * s, 320 * s, 120 * s});
        // Clock and date have layers of their own in this arrangement, so the combined plate would
        // show them twice.
        dateTimeDateTakenLayer_->setHidden(true);
    } else {
        velocimeterLayer_->setFrame({x, y, w, h * 0.2935185185185185});
        // Horizontal layout: at 1920 wide the four parameters start at 466 (total time), 786
        // (duration), 1106 (average speed) and 1426 (distance). Each is 320 wide, so they form one
        // unbroken row ending at 1746.
        averageSpeedLayer_->setFrame({x + w * 0.5760416666666667, y, w / 6, h / 9});
        distanceLayer_->setFrame({x + w * 0.7427083333333333, y, w / 6, h / 9});
        timeLayer_->setHidden(true);
        durationTimeLayer_->setFrame({x + w * 0.409375, y, w / 6, h / 9});
        totalTimeLayer_->setFrame({x + w * 0.24270833333333333, y, w / 6, h / 9});
        dateTimeLayer_->setHidden(true);
        // Spans the same 466 to 1746 as the row, and at 16:9 rests directly on its top edge, since
        // h / 9 then equals 120 × s. It stands in for the clock and date layers hidden here.
        dateTimeDateTakenLayer_->setFrame({x + 466 * s, y + 120 * s, 1280 * s, 45 * s});
    }
    for (const auto& param :
         {averageSpeedLayer_, distanceLayer_, timeLayer_, durationTimeLayer_, totalTimeLayer_, dateTimeLayer_}) {
        param->setParamNameColor(179, 179, 179);
    }
}

void MeterOverlays::reorderTitleLayer()
{
    // The removal does not depend on a parent being set, so without one the title ends up
    // detached.
    titleLayer_->removeFromSuperlayer();
    if (parentLayer_) {
        parentLayer_->addSublayer(titleLayer_);
    }
}

void MeterOverlays::setDistance(double distance, bool metric)
{
    distanceLayer_->setParameterValue(OverlayTexts::valueWithUnit(distance, OverlayTexts::distanceUnit(metric)));
}

void MeterOverlays::feedFrame(const OverlayFrameInput& input, RouteMap* routeMap)
{
    // Without a state for this time nothing is written, and the layers keep the values of the last
    // frame that had one.
    const auto state = overlayWindowState(input.timelineTime, input.startTime, input.duration);
    if (!state) {
        return;
    }
    durationTimeLayer_->setParameterValue(QString::fromStdString(Utility::stringFromTime(state->elapsed)));
    if (routeMap) {
        // Truncated toward zero; a time out of range leaves the map where it is.
        if (std::abs(state->trackTime) < 9.0e18) {
            routeMap->setCurrentTime(static_cast<int64_t>(state->trackTime));
        }
        // Read after the map has been moved, so that speed and distance belong to this frame's
        // time.
        velocimeterLayer_->setSpeed(
            static_cast<float>(input.metric ? routeMap->currentSpeedKMH() : routeMap->currentSpeedMPH()));
        setDistance(input.metric ? routeMap->currentTotalKms() : routeMap->currentTotalMiles(), input.metric);
    } else {
        // With no map the distance text is left as it was; only the meter is updated.
        velocimeterLayer_->setSpeed(-1.0f);
    }
    if (input.displayDate.isValid()) {
        const QString clock =
            Utility::timeStringFromDateTaken(overlayClockDate(input.displayDate, state->trackTime), input.zone);
        // Both clock texts are written whichever is visible, so a layout switch needs no new
        // feeding.
        timeLayer_->setParameterValue(clock);
        dateTimeDateTakenLayer_->setTimeString(clock);
    }
}

void MeterOverlays::setDisplayDate(const QDateTime& displayDate, const QTimeZone& zone)
{
    const QString date = Utility::dateStringFromDateTaken(displayDate, zone);
    dateTimeLayer_->setParameterValue(date);
    dateTimeDateTakenLayer_->setDateString(date);
}

// Distance is taken at the map's current position, so the converted text still matches the frame
// last fed. Without a map both texts read zero in the new unit.
void MeterOverlays::updateParamUnitString(bool metric, const RouteMap* routeMap)
{
    const double average = routeMap ? (metric ? routeMap->getAverageSpeedKMH() : routeMap->getAverageSpeedMPH()) : 0.0;
    averageSpeedLayer_->setParameterValue(OverlayTexts::valueWithUnit(average, OverlayTexts::speedUnit(metric)));
    const double distance = routeMap ? (metric ? routeMap->currentTotalKms() : routeMap->currentTotalMiles()) : 0.0;
    setDistance(distance, metric);
}

} // namespace orbalo
