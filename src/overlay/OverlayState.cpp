/*
 * Applies one OverlayState to a controller and its route map in two steps: setUpOverlays for what
 * stays fixed, then feedOverlays for each time. OverlayLayers bundles both with its own copy of
 * the state.
 */
#include "overlay/OverlayState.h"

#include "common/Utility.h"
#include "overlay/RouteMap.h"
#include "overlay/MeterOverlays.h"

namespace orbalo {

void setUpOverlays(MeterOverlays& controller, RouteMap& routeMap, const OverlayState& state, QSize picture)
{
    const Rect frame{0, 0, double(picture.width()), double(picture.height())};
    controller.loadThemeType(state.theme, state.paramLayout);
    // Attached before the track is set: the map's trackDidChange passes the top speed to whichever
    // controller it holds.
    routeMap.setThemeController(&controller);
    const bool metric = state.metric;
    // The sources capture copies, not the state, so the map can still call them after the state is
    // gone.
    routeMap.setSpeedUnitSource([metric] { return metric; });
    const int64_t second = state.recordingSecondOfDay;
    routeMap.setRecordingSecondOfDaySource([second] { return second; });
    routeMap.setThemeParamLayout(state.paramLayout);
    routeMap.setMeterThemeType(state.theme);
    routeMap.setPosList(state.track);
    controller.titleLayer()->setTitle(QString::fromStdString(state.title));
    controller.updateThemeLayout(frame, state.shown);
    controller.updateParamUnitString(metric, &routeMap);
    controller.totalTimeLayer()->setParameterValue(QString::fromStdString(
        state.totalTimeText.empty() ? Utility::stringFromTime(state.duration) : state.totalTimeText));
    if (state.displayDate)
        controller.setDisplayDate(*state.displayDate, state.zone);
}

void feedOverlays(MeterOverlays& controller, RouteMap* routeMap, const OverlayState& state, double timelineTime)
{
    OverlayFrameInput input;
    input.timelineTime = timelineTime;
    input.startTime = state.gpsStart;
    input.duration = state.duration;
    input.metric = state.metric;
    // No display date becomes an invalid QDateTime, which overlayClockDate returns unchanged.
    input.displayDate = state.displayDate.value_or(QDateTime());
    input.zone = state.zone;
    controller.feedFrame(input, routeMap);
}

OverlayLayers::OverlayLayers(const OverlayState& state, QSize picture)
    : state_(state)
    , controller_(std::make_unique<MeterOverlays>())
    , routeMap_(RouteMap::inContainer({0, 0, double(picture.width()), double(picture.height())}))
{
    // Uses the member copy, so set-up and every later feed read the same values.
    setUpOverlays(*controller_, *routeMap_, state_, picture);
}

// Defined here because unique_ptr needs the complete types to delete them, and the header only
// declares them.
OverlayLayers::~OverlayLayers() = default;

} // namespace orbalo
