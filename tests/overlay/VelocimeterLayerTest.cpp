// The speed meter: indicator frames, texts, fonts by type and the unit setting.
#include "OverlayTestSupport.h"

#include "overlay/OverlayFonts.h"
#include "overlay/SpeedMeterLayer.h"

#include "TestSupport.h"
#include "common/NotificationCenter.h"
#include "common/UserDefaults.h"

#include <cmath>
#include <limits>

using namespace orbalo;

namespace {

// A meter type, a maximum and a speed, with the indicator frame and the text expected for them.
struct FrameCase {
    long long type;
    float maxSpeed, speed;
    int frame;
    const char* text;
};

class IndicatorFrame : public ::testing::TestWithParam<FrameCase> { };

// The indicator frame is the speed's share of the maximum times the type's last frame, cut to a
// whole number. For type 0 a speed of 12.34 out of 100 gives 0.1234 * 60 = 7.4, so frame 7.
TEST_P(IndicatorFrame, FollowsSpeedOverMaximum)
{
    const FrameCase& c = GetParam();
    auto meter = SpeedMeterLayer::getNewLayer();
    meter->updateThemeType(c.type, 0);
    // The maximum has to come before the speed, because setting it does not move the indicator by
    // itself.
    meter->setMaxSpeed(c.maxSpeed);
    meter->setSpeed(c.speed);
    EXPECT_EQ(meter->indicatorFrame(), c.frame);
    // Type 0 at frame 30 gives til_ak_meter_anime_A_small_030. The cast is needed because the sum
    // is a long long, which does not match the format's %c.
    const QString expectedName = QString::asprintf("til_ak_meter_anime_%c_small_%03d", char('A' + c.type), c.frame);
    EXPECT_EQ(meter->getRightImageForMeterSpeed(), expectedName);
    EXPECT_EQ(meter->meterThemeLayer()->contentsName(), expectedName);
    EXPECT_EQ(meter->paramValueLayer()->string(), QString::fromLatin1(c.text));
}

// Comparisons with NaN are false, so a plain test for a negative speed lets it through; it needs
// handling of its own.
const float kNaN = std::numeric_limits<float>::quiet_NaN();

// The last frame is 60 for type 0, 30 for type 1 and 6 for type 2. A speed over the maximum stops
// at the last frame but keeps its true number as text. Frames are cut while texts are rounded, so
// 29.99 of 30 gives frame 29 and "30.0". Negative and NaN speeds show "--". A maximum of zero, or
// a ratio too large for a float such as 1e30 / 1e-30, gives frame 0.
INSTANTIATE_TEST_SUITE_P(Speeds, IndicatorFrame,
                         ::testing::Values(FrameCase{0, 100, 50, 30, "50.0"}, FrameCase{0, 100, 100, 60, "100.0"},
                                           FrameCase{0, 100, 150, 60, "150.0"}, FrameCase{0, 100, -1, 0, "--"},
                                           FrameCase{2, 7, 6.9f, 5, "6.9"}, FrameCase{1, 30, 29.99f, 29, "30.0"},
                                           FrameCase{0, 0, 42, 0, "42.0"}, FrameCase{0, 100, 12.34f, 7, "12.3"},
                                           FrameCase{1, 50, 0, 0, "0.0"}, FrameCase{0, 100, kNaN, 0, "--"},
                                           FrameCase{0, 1e-30f, 1e30f, 0, "1000000015047466219876688855040.0"}));

// Setting the maximum leaves the picture at frame 0 until something works the indicator out again.
// Besides a new speed, updateThemeType does so, even with an unchanged type: 50 of 100 gives frame
// 30.
TEST(Velocimeter, MaximumIsStoredUntilTheNextSpeed)
{
    auto meter = SpeedMeterLayer::getNewLayer();
    meter->setSpeed(50);
    EXPECT_EQ(meter->meterThemeLayer()->contentsName(), QStringLiteral("til_ak_meter_anime_A_small_000"));
    meter->setMaxSpeed(100);
    EXPECT_EQ(meter->meterThemeLayer()->contentsName(), QStringLiteral("til_ak_meter_anime_A_small_000"));
    meter->updateThemeType(0, 0);
    EXPECT_EQ(meter->meterThemeLayer()->contentsName(), QStringLiteral("til_ak_meter_anime_A_small_030"));
}

TEST(Velocimeter, UnknownTypeSetsOnlyAnEmptyIndicator)
{
    auto meter = SpeedMeterLayer::getNewLayer();
    meter->updateThemeType(1, 0);
    // The meter goes through type 1 first so that there is artwork to keep. Type 7 has no
    // indicator picture and clears that layer, while the background stays as type 1 left it.
    meter->updateThemeType(7, 0);
    EXPECT_FALSE(meter->meterThemeLayer()->hasContents());
    EXPECT_EQ(meter->backgroundMeterLayer()->contentsName(), QStringLiteral("til_ak_meter_base_B.png"));
}

// A type, a layout and a meter size, with the inner frames and the value font they should give.
struct MeterLayoutCase {
    long long type, layout;
    double width, height;
    Rect indicator, caption, value, unit;
    double valueSize;
    const char* valueFont;
};

class VelocimeterLayout : public ::testing::TestWithParam<MeterLayoutCase> { };

// The scale follows the height: 317 gives 1 and 158.5 gives 0.5 in either layout. The width alone
// could not tell, since at full scale it is 1920 in the band and 500 in the vertical layout.
TEST_P(VelocimeterLayout, ScalesWithTheFrame)
{
    const MeterLayoutCase& c = GetParam();
    auto meter = SpeedMeterLayer::getNewLayer();
    meter->setSpeedUnit(QStringLiteral("km/h"));
    meter->updateThemeType(c.type, c.layout);
    meter->setFrame({0, 0, c.width, c.height});
    expectRect(meter->backgroundMeterLayer()->frame(), {0, 0, c.width, c.height});
    expectRect(meter->meterThemeLayer()->frame(), c.indicator);
    expectRect(meter->paramNameLayer()->frame(), c.caption);
    // No speed has been set, so the value box still has its laid-out width; a speed would fit it
    // to the text.
    expectRect(meter->paramValueLayer()->frame(), c.value);
    expectRect(meter->paramUnitLayer()->frame(), c.unit);
    EXPECT_NEAR(meter->paramValueLayer()->fontSize(), c.valueSize, 1e-3);
    EXPECT_EQ(meter->paramValueLayer()->fontName(), QString::fromLatin1(c.valueFont));
    EXPECT_EQ(meter->paramNameLayer()->foregroundColor(), QColor(179, 179, 179));
}

// The first two cases are the same type at full and at half size, so each number of the second is
// half that of the first: the value box 118, 48, 160, 70 becomes 59, 24, 80, 35 and its font 60
// becomes 30.
INSTANTIATE_TEST_SUITE_P(Types, VelocimeterLayout,
                         ::testing::Values(MeterLayoutCase{0,
                                                           0,
                                                           1920,
                                                           317,
                                                           {31, 54, 400, 200},
                                                           {118, 119, 174, 30},
                                                           {118, 48, 160, 70},
                                                           {278, 51, 105, 47},
                                                           60,
                                                           "HelveticaNeue-BoldItalic"},
                                           MeterLayoutCase{0,
                                                           1,
                                                           250,
                                                           158.5,
                                                           {15.5, 27, 200, 100},
                                                           {59, 59.5, 87, 15},
                                                           {59, 24, 80, 35},
                                                           {139, 25.5, 52.5, 23.5},
                                                           30,
                                                           "HelveticaNeue-BoldItalic"},
                                           MeterLayoutCase{1,
                                                           0,
                                                           960,
                                                           158.5,
                                                           {30.5, 4.5, 105, 130},
                                                           {70, 77.5, 87, 15},
                                                           {70, 36, 87, 40},
                                                           {157, 39.5, 52.5, 18},
                                                           35,
                                                           "HelveticaNeue"},
                                           MeterLayoutCase{2,
                                                           1,
                                                           500,
                                                           317,
                                                           {46, 22, 24, 132},
                                                           {114, 123, 174, 30},
                                                           {116, 11, 189, 90},
                                                           {304, 21, 132, 44},
                                                           80,
                                                           "HelveticaNeue"}));

// Units of five letters get a font two points smaller than the shorter ones, whatever the type.
// For type 1 the step lies between "km/h" with four letters at 30 and "miles" with five at 28.
TEST(Velocimeter, UnitFontShrinksForLongUnits)
{
    struct Case {
        long long type;
        const char* unit;
        double size;
    };
    for (const Case& c : {Case{0, "mph", 40}, Case{0, "km/hr", 38}, Case{1, "km/h", 30}, Case{1, "miles", 28},
                          Case{2, "mph", 38}, Case{2, "km/hr", 36}}) {
        auto meter = SpeedMeterLayer::getNewLayer();
        meter->setSpeedUnit(QString::fromLatin1(c.unit));
        meter->updateThemeType(c.type, 0);
        meter->setFrame({0, 0, 960, 158.5});
        // The table holds sizes at full scale, and a height of 158.5 is half of 317, hence the
        // division by two.
        EXPECT_NEAR(meter->paramUnitLayer()->fontSize(), c.size / 2, 1e-4) << c.type << " " << c.unit;
    }
}

// The arguments are the caption's length and the scale. Up to 14 letters the box is 174 wide, from
// 15 on it is 180 and grows no further, so 15 letters at half scale give 90.
TEST(Velocimeter, CaptionBoxWidensForLongCaptions)
{
    EXPECT_FLOAT_EQ(SpeedMeterLayer::captionWidth(5, 1.0f), 174.0f);
    EXPECT_FLOAT_EQ(SpeedMeterLayer::captionWidth(14, 0.5f), 87.0f);
    EXPECT_FLOAT_EQ(SpeedMeterLayer::captionWidth(15, 0.5f), 90.0f);
    EXPECT_FLOAT_EQ(SpeedMeterLayer::captionWidth(40, 1.0f), 180.0f);
}

// The value box ends at 118 + 160 = 278, where the unit begins. Each new speed fits the width to
// the text and moves the left edge, so the digits stay next to the unit whatever their number.
TEST(Velocimeter, ValueWidthFitsItsTextKeepingTheRightEdge)
{
    auto meter = SpeedMeterLayer::getNewLayer();
    meter->updateThemeType(0, 0);
    meter->setFrame({0, 0, 1920, 317});
    meter->setSpeed(8.5f);
    const Rect narrow = meter->paramValueLayer()->frame();
    meter->setSpeed(188.5f);
    const Rect wide = meter->paramValueLayer()->frame();
    EXPECT_NEAR(narrow.maxX(), 278, 1e-6);
    EXPECT_NEAR(wide.maxX(), 278, 1e-6);
    EXPECT_GT(wide.width, narrow.width);
    EXPECT_NEAR(wide.width, meter->paramValueLayer()->textWidth(), 1e-6);
    EXPECT_NEAR(narrow.height, 70, 1e-9);
}

TEST(Velocimeter, UnitCaptionFollowsTheSettingNotification)
{
    testsupport::TempDir dir;
    // The store is switched before the first write, so the settings below go to a file in the
    // temporary directory.
    UserDefaults::setStoreFileForTesting((dir / "defaults.ini").string());
    // The value 1 means km/h and 0 means mph. It is written before the meter is made, because a
    // new meter takes its unit from the setting without waiting for a notification.
    UserDefaults::setInteger(kSpeedSettingKey, 1);
    auto meter = SpeedMeterLayer::getNewLayer();
    // The copy is made before the setting changes, so it is alive when the notification goes out
    // and could wrongly react to it.
    auto copy = meter->copyLayerToExport();
    EXPECT_EQ(meter->speedUnit(), QStringLiteral("km/h"));
    meter->setSpeed(20);
    UserDefaults::setInteger(kSpeedSettingKey, 0);
    NotificationCenter::defaultCenter().post(kApplySettingNotification);
    EXPECT_EQ(meter->speedUnit(), QStringLiteral("mph"));
    EXPECT_EQ(meter->paramValueLayer()->string(), QStringLiteral("20.0")); // the number waits for the next tick
    // The export copy keeps the unit it was given.
    EXPECT_EQ(copy->speedUnit(), QStringLiteral("km/h"));
    // The key is removed before the store is switched again, so the removal acts on the same file
    // as the writes.
    UserDefaults::removeObjectForKey(kSpeedSettingKey);
    UserDefaults::setStoreFileForTesting("");
}

TEST(Velocimeter, ObservationEndsWithTheLayer)
{
    // Counts are compared with the number at the start, since other observers may be registered
    // already.
    const size_t before = NotificationCenter::defaultCenter().observerCount(kApplySettingNotification);
    {
        auto meter = SpeedMeterLayer::getNewLayer();
        EXPECT_EQ(NotificationCenter::defaultCenter().observerCount(kApplySettingNotification), before + 1);
    }
    EXPECT_EQ(NotificationCenter::defaultCenter().observerCount(kApplySettingNotification), before);
    // Posting once more after the layer is gone would call into a destroyed object if its observer
    // were still registered.
    NotificationCenter::defaultCenter().post(kApplySettingNotification);
}

TEST(Velocimeter, ExportCopyIsIndependent)
{
    auto meter = SpeedMeterLayer::getNewLayer();
    meter->updateThemeType(1, 1);
    meter->setMaxSpeed(60);
    meter->setSpeed(30);
    auto copy = meter->copyLayerToExport();
    EXPECT_EQ(copy->meterThemeType(), 1);
    EXPECT_EQ(copy->themeParamLayout(), 1);
    EXPECT_EQ(copy->maxSpeed(), 60.0f);
    // The copy works out the same frame from its own values: 30 of 60 with 30 frames for type 1
    // gives 15. This needs the maximum to be copied along with the speed.
    EXPECT_EQ(copy->indicatorFrame(), 15);
    EXPECT_EQ(copy->paramValueLayer()->string(), QStringLiteral("30.0"));
    // At 60 of 60 the copy goes to its last frame, 30, while the source has to stay at 15.
    copy->setSpeed(60);
    EXPECT_EQ(meter->indicatorFrame(), 15);
    EXPECT_EQ(copy->indicatorFrame(), 30);
}

} // namespace
