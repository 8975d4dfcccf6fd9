// The matching run's search, feeding and results on feature records made
// directly (no analysis): offsets in seconds against the first movie.
#include "SyntheticScene.h"

#include "sync/SoundMatchingGenerator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

using namespace orbalo;

namespace {

constexpr size_t kRecordBytes = 16;
constexpr size_t kMinuteFrames = 7500; // 60 s of records, 64 samples at 8000 Hz each

std::vector<uint8_t> slice(const std::vector<uint8_t>& s, size_t firstFrame, size_t frames)
{
    return {s.begin() + long(firstFrame * kRecordBytes), s.begin() + long((firstFrame + frames) * kRecordBytes)};
}

class RecordSearch : public testing::Test {
protected:
    // The shared generator may come from a cancelled run.
    void SetUp() override { gen->setCancelled(false); }
    // The offsets found, or none; the run itself must succeed.
    std::optional<std::vector<double>> match(const std::vector<std::vector<uint8_t>>& records, float range)
    {
        EXPECT_EQ(gen->matchRecords(records, range), 0) << gen->lastFailure();
        return gen->startTimeInSeconds();
    }
    SoundMatchingGenerator* gen = SoundMatchingGenerator::generator();
};

} // namespace

TEST_F(RecordSearch, IdenticalStreamsGiveOffsetZeroConfidently)
{
    const auto s = scene::randomRecords(kMinuteFrames + 1000, 1);
    const auto offsets = match({s, s}, 0.0f);
    ASSERT_TRUE(offsets);
    EXPECT_EQ(*offsets, std::vector<double>{0.0});
    EXPECT_GT(gen->lastScores()[0], 1.1);
}

TEST_F(RecordSearch, ShiftedStreamsGiveTheSignedOffset)
{
    // The second stream starts 400 frames (25600 samples, 3.2 s) into the
    // first: the common sound comes 3.2 s later in the first.
    const auto base = scene::randomRecords(kMinuteFrames + 3000, 2);
    const auto earlier = slice(base, 400, kMinuteFrames + 2000);
    for (float range : {0.0f, 60.0f}) {
        SCOPED_TRACE(range);
        auto offsets = match({base, earlier}, range);
        ASSERT_TRUE(offsets);
        EXPECT_FLOAT_EQ((*offsets)[0], 3.2f);
        EXPECT_GT(gen->lastScores()[0], 1.1);
        offsets = match({earlier, base}, range);
        ASSERT_TRUE(offsets);
        EXPECT_FLOAT_EQ((*offsets)[0], -3.2f);
    }
}

TEST_F(RecordSearch, SilenceMatchesNothing)
{
    const auto sound = scene::randomRecords(kMinuteFrames + 1000, 3);
    const std::vector<uint8_t> silence(sound.size(), 0);
    for (const auto& streams :
         {std::vector{silence, sound}, std::vector{sound, silence}, std::vector{silence, silence}}) {
        EXPECT_FALSE(match(streams, 0.0f));
        ASSERT_EQ(gen->lastScores().size(), 1u);
        EXPECT_EQ(gen->lastScores()[0], 0.0);
    }
}

TEST_F(RecordSearch, SearchRangeExcludesFartherOffsets)
{
    // A true offset of 1600 frames (12.8 s) is out of reach of a 6.4 s search.
    const auto base = scene::randomRecords(kMinuteFrames + 3000, 4);
    const auto earlier = slice(base, 1600, kMinuteFrames + 1000);
    const auto narrow = match({base, earlier}, 6.4f);
    if (narrow) {
        EXPECT_LE(std::abs((*narrow)[0]), 6.4f + 0.032f);
    }
    const auto wide = match({base, earlier}, 60.0f);
    ASSERT_TRUE(wide);
    EXPECT_FLOAT_EQ((*wide)[0], 12.8f);
}

TEST_F(RecordSearch, EveryMovieAgainstTheFirst)
{
    const auto base = scene::randomRecords(kMinuteFrames + 6000, 5);
    // Stream k starts start[k] frames into the common sound, so the common
    // sound comes (start[k] - start[0]) * 64 / 8000 s later in the first.
    const size_t start[] = {800, 0, 2000, 1200};
    const std::vector<double> expected = {-6.4, 9.6, 3.2};
    std::vector<std::vector<uint8_t>> streams;
    for (size_t s : start) {
        streams.push_back(slice(base, s, kMinuteFrames + 2000));
    }
    for (size_t n = 2; n <= 4; ++n) {
        SCOPED_TRACE(n);
        const auto offsets = match({streams.begin(), streams.begin() + long(n)}, 0.0f);
        ASSERT_TRUE(offsets);
        ASSERT_EQ(offsets->size(), n - 1);
        for (size_t i = 1; i < n; ++i) {
            EXPECT_DOUBLE_EQ((*offsets)[i - 1], expected[i - 1]) << "stream " << i;
            EXPECT_GT(gen->lastScores()[i - 1], 1.1);
        }
    }
}

TEST_F(RecordSearch, FewerThanTwoStreamsIsRefused)
{
    const auto s = scene::randomRecords(kMinuteFrames, 6);
    EXPECT_NE(gen->matchRecords({s}, 0.0f), 0);
    EXPECT_FALSE(gen->startTimeInSeconds());
    EXPECT_FALSE(gen->lastFailure().empty());
}
