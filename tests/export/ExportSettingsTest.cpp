/*
 * Checks the arithmetic behind an export without running one: the output settings derived from a
 * setting number and a source rate, then the conversions between frame numbers, seconds and bytes.
 * Each table row goes through applyExportSetting on a fresh settings object, so rows can't affect
 * one another.
 */
#include "export/ExportSettings.h"
#include "render/FrameChoice.h"

#include <gtest/gtest.h>

using namespace orbalo;

namespace {

// The two rates differ in unit: sourceRate is in frames per second, frameRate in hundredths of
// that.
struct SettingCase {
    int64_t setting;
    float sourceRate;
    double width;
    double height;
    int64_t bitrate;
    float frameRate;
};

class ExportSettingTable : public ::testing::TestWithParam<SettingCase> { };

TEST_P(ExportSettingTable, GivesSizeBitRateAndFrameRate)
{
    const auto& c = GetParam();
    ExportOutputSettings s;
    applyExportSetting(s, c.setting, c.sourceRate);
    EXPECT_EQ(s.renderSize.width, c.width);
    EXPECT_EQ(s.renderSize.height, c.height);
    EXPECT_EQ(s.outBitrate, c.bitrate);
    EXPECT_EQ(s.frameRate, c.frameRate);
    EXPECT_EQ(s.draft, c.setting == 3) << "only the draft reads the preview copies";
}

// Setting 0 doubles the rate, so 25 gives 5000, while setting 1 halves 50 to 2500. Source rates of
// 15 and 0 fall back to 2997, and so do the unknown settings 7 and -1, whatever their source rate.
INSTANTIATE_TEST_SUITE_P(
    Rows, ExportSettingTable,
    ::testing::Values(
        SettingCase{0, 25, 1920, 1080, 25'000'000, 5000}, SettingCase{0, 29.97f, 1920, 1080, 25'000'000, 6000},
        SettingCase{0, 59.94f, 1920, 1080, 25'000'000, 6000}, SettingCase{0, 23.976f, 1920, 1080, 25'000'000, 6000},
        SettingCase{0, 15, 1920, 1080, 25'000'000, 2997}, SettingCase{1, 29.97f, 1920, 1080, 14'000'000, 2997},
        SettingCase{1, 30, 1920, 1080, 14'000'000, 3000}, SettingCase{1, 50, 1920, 1080, 14'000'000, 2500},
        SettingCase{1, 120, 1920, 1080, 14'000'000, 3000}, SettingCase{2, 25, 1280, 720, 2'250'000, 2500},
        SettingCase{2, 0, 1280, 720, 2'250'000, 2997}, SettingCase{3, 29.97f, 960, 540, 3'500'000, 2997},
        SettingCase{3, 50, 960, 540, 3'500'000, 2500}, SettingCase{7, 30, 1920, 1080, 14'700'000, 2997},
        SettingCase{-1, 25, 1920, 1080, 14'700'000, 2997}));

TEST(ExportFrameChoice, PresentationTimesAndReverseTimes)
{
    EXPECT_DOUBLE_EQ(presentationSeconds(2997, 2997), 100.0);
    EXPECT_DOUBLE_EQ(presentationSeconds(30, 3000), 1.0);
    // A frame rate with a fraction is floored for the time scale.
    EXPECT_DOUBLE_EQ(presentationSeconds(2997, 2997.5f), 100.0);
    // Backward passes ask for hundredths of an output frame.
    EXPECT_NEAR(reversePassSourceTime(2.0, 30.0f, 2997), 2.0 + 3000.0 / 2997, 1e-9);
    EXPECT_NEAR(reversePassSourceTime(0.0, 30.5f, 2997), 3050.0 / 2997, 1e-9);
    // 1.004 frames are 100.4 hundredths, cut to 100, and 100 / 3000 is 1/30 s. Without the
    // rounding the result would be 0.03347.
    EXPECT_NEAR(reversePassSourceTime(0.0, 1.004f, 3000), 1.0 / 30, 1e-9);
    EXPECT_DOUBLE_EQ(estimatedExportBytes(10), 10 * 14'700'000.0 / 8);
}

} // namespace
