/*
 * Runs short scripts of writes, reads and clears on an 8-byte ring buffer. Each step checks how
 * many bytes moved, reads also check which bytes came out, and the final positions and fill are
 * compared at the end.
 */
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "playback/RingBuffer.h"

using namespace orbalo;

namespace {

// One step on a ring of 8 bytes: write text, or read n bytes expecting text.
struct Step {
    char op; // 'w' write, 'r' read, 'c' clear
    // The bytes to write, or the bytes a read should return; only reads use readCount.
    std::string text;
    std::uint64_t readCount;
    std::uint64_t expectCount; // bytes written or read
};

struct RingCase {
    const char* name;
    std::vector<Step> steps;
    // Equal positions mean either an empty or a full ring, so only filled tells them apart: both
    // end at 0, with 0 or 8 filled.
    std::uint64_t readPos, writePos, filled;
};

class RingBufferCases : public testing::TestWithParam<RingCase> { };

TEST_P(RingBufferCases, EndsInExpectedState)
{
    const RingCase& c = GetParam();
    RingBuffer ring(8);
    for (const Step& step : c.steps) {
        if (step.op == 'w') {
            EXPECT_EQ(ring.write(step.text.data(), step.text.size()), step.expectCount) << step.text;
        } else if (step.op == 'r') {
            // Sized for the request, so a short read leaves zeros behind the bytes compared below.
            std::string out(step.readCount, '\0');
            ASSERT_EQ(ring.read(out.data(), step.readCount), step.expectCount);
            EXPECT_EQ(out.substr(0, step.expectCount), step.text);
        } else {
            ring.clear();
        }
    }
    EXPECT_EQ(ring.readPos, c.readPos);
    EXPECT_EQ(ring.writePos, c.writePos);
    EXPECT_EQ(ring.filled, c.filled);
}

// In WriteWraps, six bytes in and four out leave the positions at 6 and 4. The next six go to 6, 7
// and 0 to 3, and reading all eight brings both positions to 4.
INSTANTIATE_TEST_SUITE_P(
    Wrap, RingBufferCases,
    testing::Values(RingCase{"ZeroWritesNothing", {{'w', "", 0, 0}}, 0, 0, 0},
                    RingCase{"FillExactlyLandsOnZero", {{'w', "abcdefgh", 0, 8}}, 0, 0, 8},
                    RingCase{"OverflowDropsTheRest", {{'w', "abcdefghij", 0, 8}, {'r', "abcdefgh", 10, 8}}, 0, 0, 0},
                    RingCase{
                        "WriteWraps",
                        {{'w', "abcdef", 0, 6}, {'r', "abcd", 4, 4}, {'w', "123456", 0, 6}, {'r', "ef123456", 8, 8}},
                        4,
                        4,
                        0},
                    RingCase{"ReadWrapsAndStopsAtFilled",
                             {{'w', "abcdefg", 0, 7}, {'r', "abcdef", 6, 6}, {'w', "xyz", 0, 3}, {'r', "gxyz", 9, 4}},
                             2,
                             2,
                             0},
                    RingCase{"FullRingTakesNothing", {{'w', "abcdefgh", 0, 8}, {'w', "z", 0, 0}}, 0, 0, 8},
                    RingCase{"ClearEmpties", {{'w', "abc", 0, 3}, {'c', "", 0, 0}, {'r', "", 4, 0}}, 0, 0, 0}),
    [](const testing::TestParamInfo<RingCase>& info) { return std::string(info.param.name); });

} // namespace
