// The per-frame feeding as a function of the time, and the unit change.
#include "OverlayTestSupport.h"

#include "overlay/RouteMap.h"
#include "overlay/MeterOverlays.h"

#include "common/Utility.h"

#include "StraightTrack.h"

#include <cmath>
#include <limits>

using namespace orbalo;

namespace {

// One row of the table below: a timeline time and a window go in, elapsed and trackTime are
// expected out. Elapsed is t held between 0 and the duration, and trackTime is start plus elapsed:
// t 65 in a window of 60 from 0 gives 60 and 60, t -4 with start 10 gives 0 and 10.
struct WindowCase {
    const char* name;
    double t, start, duration;
    double elapsed, trackTime;
};

class OverlayWindow : public ::testing::TestWithParam<WindowCase> { };

TEST_P(OverlayWindow, ClampsToThePlayedWindow)
{
    const WindowCase& c = GetParam();
    const auto state = overlayWindowState(c.t, c.start, c.duration);
    ASSERT_TRUE(state.has_value());
    EXPECT_DOUBLE_EQ(state->elapsed, c.elapsed);
    EXPECT_DOUBLE_EQ(state->trackTime, c.trackTime);
}

INSTANTIATE_TEST_SUITE_P(Times, OverlayWindow,
                         ::testing::Values(WindowCase{"inside", 3, 12, 60, 3, 15},
                                           WindowCase{"after", 65, 0, 60, 60, 60},
                                           WindowCase{"before", -4, 10, 60, 0, 10},
                                           WindowCase{"atEnd", 60, 5, 60, 60, 65},
                                           WindowCase{"atStart", 0, 5, 60, 0, 5}),
                         [](const auto& info) { return std::string(info.param.name); });

// A NaN time has no place in the window, so there is no state and the frame is dropped. The preset
// 00:00:07 matches neither end of the 10 second window, so a NaN clamped to an end would show.
TEST(OverlayWindow, NaNChangesNothing)
{
    EXPECT_FALSE(overlayWindowState(std::numeric_limits<double>::quiet_NaN(), 0, 10).has_value());
    MeterOverlays controller;
    controller.durationTimeLayer()->setParameterValue(QStringLiteral("00:00:07"));
    OverlayFrameInput input;
    input.timelineTime = std::numeric_limits<double>::quiet_NaN();
    input.duration = 10;
    controller.feedFrame(input, nullptr);
    EXPECT_EQ(controller.durationTimeLayer()->parameterValue(), QStringLiteral("00:00:07"));
}

using testsupport::straightTrack;

// A map joined to its controller, with a track starting at 36000, which is 10:00:00 as a second of
// the day and also the recording's start. The map is given the controller's address, so the
// controller is declared first and destroyed last.
struct Fixture {
    MeterOverlays controller;
    RouteMap map{{0, 0, 500, 400}};
    Fixture()
    {
        // Comes before setPosList, because loading the track hands the meter its maximum speed.
        map.setThemeController(&controller);
        map.setRecordingSecondOfDaySource([] { return int64_t(36000); });
        map.setSpeedUnitSource([] { return true; });
        map.setPosList(straightTrack(36000));
    }
    OverlayFrameInput input(double t, double start, double duration) const
    {
        OverlayFrameInput in;
        in.timelineTime = t;
        in.startTime = start;
        in.duration = duration;
        in.metric = true;
        in.displayDate = QDateTime(QDate(2024, 6, 1), QTime(10, 0, 0), QTimeZone::utc());
        in.zone = QTimeZone::utc();
        return in;
    }
};

TEST(OverlayFeed, TickFeedsDurationSpeedDistanceAndClock)
{
    Fixture f;
    // The maximum is 20 knots, expected as 37.0 km/h or 23.0 mph depending on the current speed
    // setting.
    EXPECT_FLOAT_EQ(
        f.controller.velocimeterLayer()->maxSpeed(),
        float(Utility::getcurrentSpeedSetting() ? 20 * 1.1507790088653564 * 1.609344 : 20 * 1.1507790088653564));
    // Start 12 s, timeline 3 s: elapsed 3 s, track at own time 15 s -> fix 2 (time 20).
    f.controller.feedFrame(f.input(3, 12, 100), &f.map);
    EXPECT_EQ(f.controller.durationTimeLayer()->parameterValue(), QStringLiteral("00:00:03"));
    EXPECT_EQ(f.map.currentTime(), 36015);
    EXPECT_EQ(f.controller.velocimeterLayer()->paramValueLayer()->string(),
              QString::asprintf("%.01f", float(12 * 1.1507790088653564 * 1.609344)));
    EXPECT_EQ(f.controller.distanceLayer()->parameterValue(), QString::asprintf("%.01f km", f.map.currentTotalKms()));
    // The line above compares the text with the map's own figure, so this one rules out a map that
    // never moved.
    EXPECT_GT(f.map.currentTotalKms(), 0.3);
    // The clock follows the track time of 15 s, not the 3 s elapsed: 10:00:00 becomes 10:00:15.
    const QString clock = Utility::timeStringFromDateTaken(
        QDateTime(QDate(2024, 6, 1), QTime(10, 0, 15), QTimeZone::utc()), QTimeZone::utc());
    EXPECT_EQ(f.controller.timeLayer()->parameterValue(), clock);
    EXPECT_EQ(f.controller.dateTimeDateTakenLayer()->timeString(), clock);
}

// Timeline 105 is held at 100, so the readings are those of the window's end: 1 min 40 s played,
// the map at 36000 + 100, the clock at 10:01:40.
TEST(OverlayFeed, PastTheWindowShowsItsEnd)
{
    Fixture f;
    f.controller.feedFrame(f.input(105, 0, 100), &f.map);
    EXPECT_EQ(f.controller.durationTimeLayer()->parameterValue(), QStringLiteral("00:01:40"));
    EXPECT_EQ(f.map.currentTime(), 36100);
    EXPECT_EQ(f.controller.velocimeterLayer()->paramValueLayer()->string(),
              QString::asprintf("%.01f", float(20 * 1.1507790088653564 * 1.609344)));
    EXPECT_EQ(f.controller.dateTimeDateTakenLayer()->timeString(),
              Utility::timeStringFromDateTaken(QDateTime(QDate(2024, 6, 1), QTime(10, 1, 40), QTimeZone::utc()),
                                               QTimeZone::utc()));
}

TEST(OverlayFeed, BeforeTheWindowShowsItsStart)
{
    Fixture f;
    f.controller.feedFrame(f.input(-5, 0, 100), &f.map);
    EXPECT_EQ(f.controller.durationTimeLayer()->parameterValue(), QStringLiteral("00:00:00"));
    EXPECT_EQ(f.map.currentTime(), 36000);
    EXPECT_EQ(f.controller.distanceLayer()->parameterValue(), QStringLiteral("0.0 km"));
}

TEST(OverlayFeed, HiddenLayersAreFedToo)
{
    Fixture f;
    f.controller.updateThemeLayout({0, 0, 1920, 1080}, false);
    f.controller.feedFrame(f.input(30, 0, 100), &f.map);
    EXPECT_EQ(f.controller.durationTimeLayer()->parameterValue(), QStringLiteral("00:00:30"));
    // A speed of -1 shows as --, so another text means that a speed was fed.
    EXPECT_NE(f.controller.velocimeterLayer()->paramValueLayer()->string(), QStringLiteral("--"));
}

// No frame is fed between the two changes, so updateParamUnitString itself must rewrite the texts,
// in both directions. Feeding at 100 s first gives the distance a value to convert.
TEST(OverlayFeed, UnitChangeRewritesAverageAndDistanceAtOnce)
{
    Fixture f;
    f.controller.feedFrame(f.input(100, 0, 100), &f.map);
    f.controller.updateParamUnitString(false, &f.map);
    EXPECT_EQ(f.controller.averageSpeedLayer()->parameterValue(),
              QString::asprintf("%.01f mph", f.map.getAverageSpeedMPH()));
    EXPECT_EQ(f.controller.distanceLayer()->parameterValue(), QString::asprintf("%.01f mi", f.map.currentTotalMiles()));
    f.controller.updateParamUnitString(true, &f.map);
    EXPECT_EQ(f.controller.averageSpeedLayer()->parameterValue(),
              QString::asprintf("%.01f km/h", f.map.getAverageSpeedKMH()));
}

TEST(OverlayFeed, SameSecondFeedsTheMapOnce)
{
    Fixture f;
    // 20.2 falls in second 20, so the map is already there when setCurrentTime(20) comes. The --
    // put in by hand survives that call and goes at 21.
    f.controller.feedFrame(f.input(20.2, 0, 100), &f.map);
    f.controller.velocimeterLayer()->setSpeed(-1); // would be restored only by a moving map or the tick itself
    f.map.setCurrentTime(20);                      // the same second: nothing fed
    EXPECT_EQ(f.controller.velocimeterLayer()->paramValueLayer()->string(), QStringLiteral("--"));
    f.map.setCurrentTime(21);
    EXPECT_NE(f.controller.velocimeterLayer()->paramValueLayer()->string(), QStringLiteral("--"));
}

// 23:30 UTC on 1 June is 08:30 on 2 June in Tokyo, so a text made without the zone would show the
// wrong day.
TEST(OverlayFeed, DisplayDateFillsBothDateTexts)
{
    MeterOverlays controller;
    const QDateTime date(QDate(2024, 6, 1), QTime(23, 30, 0), QTimeZone::utc());
    const QTimeZone tokyo("Asia/Tokyo");
    controller.setDisplayDate(date, tokyo);
    EXPECT_EQ(controller.dateTimeLayer()->parameterValue(), Utility::dateStringFromDateTaken(date, tokyo));
    EXPECT_EQ(controller.dateTimeDateTakenLayer()->dateString(), Utility::dateStringFromDateTaken(date, tokyo));
}

} // namespace
