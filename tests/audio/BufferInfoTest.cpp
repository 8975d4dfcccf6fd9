/*
 * Checks how a byte buffer with a cursor is filled, read and written. Counts passed in and
 * returned are in units or frames, while size and position are in bytes, so most expectations pair
 * the two. Ramp samples equal to their own index show directly which units a read picked. Reads go
 * on from where the last one left the cursor, so the order of calls within a test matters.
 */
#include "audio/BufferInfo.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

using namespace orbalo;

namespace {

// A buffer of 16-bit samples 0, 1, 2, ...
std::unique_ptr<BufferInfo> rampBuffer(int samples)
{
    auto b = std::make_unique<BufferInfo>(samples * 2);
    std::vector<std::int16_t> values(samples);
    for (int i = 0; i < samples; ++i) {
        values[i] = static_cast<std::int16_t>(i);
    }
    b->InitializeWithBuffer(values.data(), samples * 2);
    return b;
}

TEST(BufferInfoTest, StartsZeroedAndCopiesOnlyWhatFits)
{
    BufferInfo b(6);
    EXPECT_EQ(b.size, 6);
    EXPECT_EQ(b.position, 0);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(b.buffer[i], 0);
    }
    b.position = 2;
    // Ten bytes are offered to a buffer of six: the rest is cut off, the buffer does not grow, and
    // the cursor stays at 2.
    b.InitializeWithBuffer("abcdefghij", 10);
    EXPECT_EQ(std::memcmp(b.buffer, "abcdef", 6), 0);
    EXPECT_EQ(b.position, 2);
    // A null source leaves the contents as they were.
    b.InitializeWithBuffer(nullptr, 3);
    EXPECT_EQ(b.buffer[0], 'a');
}

TEST(BufferInfoTest, PlainReadCopiesWholeUnitsAndMovesTheCursor)
{
    auto owned = rampBuffer(5);
    BufferInfo& b = *owned;
    std::array<std::int16_t, 8> out{};
    // Three units of two bytes move the cursor to 6 of the 10 bytes.
    EXPECT_EQ(b.Read(out.data(), 2, 3, 0), 3);
    EXPECT_EQ(b.position, 6);
    EXPECT_EQ(out[2], 2);
    // Eight units are asked for but 4 bytes are left, so two come back, the values 3 and 4.
    EXPECT_EQ(b.Read(out.data(), 2, 8, 0), 2);
    EXPECT_EQ(out[1], 4);
    EXPECT_EQ(b.Read(out.data(), 2, 1, 0), -1) << "at the end";

    struct Bad {
        const char* name;
        int position, unitBytes, count;
        bool nullDestination;
    };
    // Each row is refused with -1. The buffer has 10 bytes, so a cursor at 9 leaves one byte, less
    // than a unit.
    const Bad bad[] = {
        {"negative cursor", -2, 2, 1, false}, {"cursor past the end", 12, 2, 1, false},
        {"null destination", 0, 2, 1, true},  {"half a unit left", 9, 2, 1, false},
        {"no count", 0, 2, 0, false},
    };
    for (const Bad& c : bad) {
        b.position = c.position;
        EXPECT_EQ(b.Read(c.nullDestination ? nullptr : out.data(), c.unitBytes, c.count, 0), -1) << c.name;
    }
}

TEST(BufferInfoTest, DecimatingReadCountsSingleSamples)
{
    // 16-bit stereo, skip 4: units 0, 4, 8, ... all from the first channel.
    auto ownedB = rampBuffer(20);
    BufferInfo& b = *ownedB;
    std::array<std::int16_t, 10> out{};
    // The step is 4 units of 2 bytes, so the 40 bytes are read at offsets 0, 8, 16, 24 and 32. The
    // cursor moves by whole steps and ends at 40.
    EXPECT_EQ(b.Read(out.data(), 2, 10, 4), 5);
    EXPECT_EQ((std::vector<std::int16_t>(out.begin(), out.begin() + 5)), (std::vector<std::int16_t>{0, 4, 8, 12, 16}));
    EXPECT_EQ(b.position, 5 * 8);

    // Stops at count; never reads a unit that runs past the end.
    BufferInfo c(7);
    c.InitializeWithBuffer("\x01\x00\x02\x00\x03\x00\x04", 7);
    EXPECT_EQ(c.Read(out.data(), 2, 10, 3), 1) << "offset 6 holds only half a unit";
    auto ownedD = rampBuffer(20);
    BufferInfo& d = *ownedD;
    // Stopping at the count still moves the cursor past the skipped units: 2 steps of 3 * 2 bytes
    // make 12.
    EXPECT_EQ(d.Read(out.data(), 2, 2, 3), 2);
    EXPECT_EQ(d.position, 12);
}

TEST(BufferInfoTest, FrameReadKeepsWholeFrames)
{
    // 16-bit stereo frames (L, R) = (2i, 2i + 1); skip 4 keeps frames 0, 4, 8.
    auto ownedB = rampBuffer(24);
    BufferInfo& b = *ownedB;
    std::array<std::int16_t, 12> out{};
    // A frame has 4 bytes and the step is 4 frames, 16 bytes, so the 48 bytes yield three frames.
    EXPECT_EQ(b.ReadFrames(out.data(), 2, 2, 6, 4), 3);
    EXPECT_EQ((std::vector<std::int16_t>(out.begin(), out.begin() + 6)),
              (std::vector<std::int16_t>{0, 1, 8, 9, 16, 17}));
    EXPECT_EQ(b.position, 48);
    // At the end this returns 0, where Read returns -1.
    EXPECT_EQ(b.ReadFrames(out.data(), 2, 2, 6, 4), 0);

    // 3-byte samples come out in containers.
    BufferInfo c(12);
    c.InitializeWithBuffer("\x00\x00\x80\xFF\xFF\x7F\x01\x02\x03\x04\x05\x06", 12);
    std::array<std::uint8_t, 16> wide{};
    // The 12 bytes are two frames, and a skip of 2 keeps the first. Its samples grow from 3 to 4
    // bytes, the fourth repeating the sign: 0x80 on top gives 0xFF, 0x7F gives 0x00.
    EXPECT_EQ(c.ReadFrames(wide.data(), 3, 2, 4, 2), 1);
    EXPECT_EQ((std::vector<std::uint8_t>(wide.begin(), wide.begin() + 8)),
              (std::vector<std::uint8_t>{0x00, 0x00, 0x80, 0xFF, 0xFF, 0xFF, 0x7F, 0x00}));
    EXPECT_EQ(c.position, 12);
}

TEST(BufferInfoTest, WriteGrowsToExactlyWhatIsNeeded)
{
    BufferInfo b(4);
    const std::int16_t values[] = {1, 2, 3, 4, 5};
    EXPECT_EQ(b.Write(values, 2, 1), 1);
    EXPECT_EQ(b.size, 4);
    // The cursor is at 2 after the first write, so 2 + 5 * 2 = 12 bytes are needed and the size
    // becomes just that.
    EXPECT_EQ(b.Write(values, 2, 5), 5);
    EXPECT_EQ(b.size, 12);
    EXPECT_EQ(b.position, 12);
    EXPECT_EQ(b.Write(nullptr, 2, 5), 0);
    // A cursor beyond the end leaves a zeroed gap.
    b.position = 16;
    // Writing 2 bytes at 16 makes the size 18; bytes 12 to 15 were never written and must read as
    // zero.
    EXPECT_EQ(b.Write(values, 2, 1), 1);
    EXPECT_EQ(b.size, 18);
    EXPECT_EQ(b.buffer[12], 0);
    EXPECT_EQ(b.buffer[15], 0);
}

TEST(BufferInfoTest, ThreeByteSamplesUseSignExtendedContainers)
{
    BufferInfo b(9);
    b.InitializeWithBuffer("\x00\x00\x80\xFF\xFF\x7F\x34\x12\x00", 9);
    std::array<std::uint8_t, 16> wide{};
    // Four samples are asked for but 9 bytes hold three.
    EXPECT_EQ(b.MultiBitRead(wide.data(), 3, 4, 7), 3) << "skip is ignored";
    const std::vector<std::uint8_t> expected{0x00, 0x00, 0x80, 0xFF, 0xFF, 0xFF, 0x7F, 0x00, 0x34, 0x12, 0x00, 0x00};
    EXPECT_EQ(std::vector<std::uint8_t>(wide.begin(), wide.begin() + 12), expected);
    EXPECT_EQ(b.MultiBitRead(wide.data(), 3, 4, 0), 0) << "nothing left";

    BufferInfo out(0);
    // Writing reverses the read: the fourth byte of each container is dropped, so three samples
    // take 9 bytes and match the original.
    EXPECT_EQ(out.MultiBitWrite(wide.data(), 3, 3), 3);
    EXPECT_EQ(out.size, 9);
    EXPECT_EQ(std::memcmp(out.buffer, "\x00\x00\x80\xFF\xFF\x7F\x34\x12\x00", 9), 0);

    // Other sizes are plain reads and writes.
    auto ownedS = rampBuffer(4);
    BufferInfo& s = *ownedS;
    std::array<std::int16_t, 4> o{};
    // For 16-bit samples the skip does apply: of 0, 1, 2, 3 a skip of 2 takes 0 and 2.
    EXPECT_EQ(s.MultiBitRead(o.data(), 2, 4, 2), 2);
    EXPECT_EQ(o[1], 2);
}

} // namespace
