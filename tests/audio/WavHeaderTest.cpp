/*
 * Checks the reading and writing of WAV headers and files against byte strings built by hand.
 * Small helpers assemble numbers into chunks and chunks into a RIFF file; parseBytes puts that on
 * disk, runs parseRiffWaveHeader over it and hands back everything the call reported. The file
 * tests send samples through WavFileWriter and back through WavFileReader. The parser's messages
 * are compared as whole strings, so a change of wording there needs one here.
 */
#include "audio/WavFile.h"
#include "audio/WavHeader.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

using namespace orbalo;

namespace {

using Bytes = std::string;

// Low byte first, whatever the byte order of the machine: 48000 is 0xBB80 and becomes 80 BB.
Bytes u16(unsigned v)
{
    return Bytes{static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)};
}
Bytes u32(unsigned v)
{
    return u16(v & 0xFFFF) + u16(v >> 16);
}

// The length is given because the literal contains zero bytes, at which a plain C string would
// end.
const Bytes kPcmGuid("\x01\x00\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71", 16);

struct Fmt {
    unsigned tag = 1, channels = 2, rate = 48000, bits = 16;
    // Whole bytes per frame: 2 channels of 16 bits give 4, and 2 of 12 bits give 3, the number in
    // the expected message for the odd sample size.
    unsigned blockAlign() const { return channels * bits / 8; }
};

// The body of a plain fmt chunk.
Bytes fmtBody(const Fmt& f)
{
    return u16(f.tag) + u16(f.channels) + u32(f.rate) + u32(f.rate * f.blockAlign()) + u16(f.blockAlign()) +
        u16(f.bits);
}

// The id has to be four characters long. An odd body gets no padding byte, so "abc" makes a chunk
// of 11 bytes.
Bytes chunk(const std::string& id, const Bytes& body)
{
    return id + u32(static_cast<unsigned>(body.size())) + body;
}

// The stored size leaves out the first 8 bytes of the file and counts the 4 of "WAVE": 48 bytes of
// chunks give size 52 in a file of 60.
Bytes riff(const Bytes& chunks)
{
    return "RIFF" + u32(static_cast<unsigned>(chunks.size() + 4)) + "WAVE" + chunks;
}

Bytes plainWav(const Fmt& f, const Bytes& samples)
{
    return riff(chunk("fmt ", fmtBody(f)) + chunk("data", samples));
}

// Builds a 40-byte body: the 16 plain bytes, then the extension size, the valid bits, a channel
// mask of 3 and the 16-byte GUID. extSize changes the stated size alone, so passing 20 contradicts
// the 22 bytes that follow it.
Bytes extensibleFmt(const Fmt& f, const Bytes& guid, unsigned extSize = 22)
{
    Fmt e = f;
    e.tag = 0xFFFE;
    return fmtBody(e) + u16(extSize) + u16(f.bits) + u32(3) + guid;
}

// Parses bytes through a real file, as the callers do.
struct ParseResult {
    int result = 0;
    RiffWaveHeader header;
    std::string error;
    std::string skipped;
    long positionAfter = -1;
};

ParseResult parseBytes(const Bytes& bytes)
{
    testsupport::TempDir dir;
    const auto path = dir / "t.wav";
    testsupport::writeFile(path, bytes);
    ParseResult r;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    r.result = parseRiffWaveHeader(f, &r.header, &r.error, &r.skipped);
    r.positionAfter = std::ftell(f);
    std::fclose(f);
    return r;
}

TEST(WavHeaderTest, ReadsPlainAndExtensibleHeaders)
{
    const Bytes samples(16, '\x11');
    struct Case {
        const char* name;
        Bytes file;
        long dataOffset;
        unsigned formatTag;
        unsigned channelMask;
    };
    const Fmt f;
    // The offset is where the samples start: 12 bytes of RIFF header, 8 + 16 of fmt and 8 of data
    // header make 44. A 40-byte fmt body moves it to 68, and the filler chunks add 8 + 10 and 8 +
    // 3.
    const std::vector<Case> cases{
        {"plain", plainWav(f, samples), 44, 1, 0},
        {"fmt of 18 bytes", riff(chunk("fmt ", fmtBody(f) + u16(0)) + chunk("data", samples)), 46, 1, 0},
        {"extensible", riff(chunk("fmt ", extensibleFmt(f, kPcmGuid)) + chunk("data", samples)), 68, 0xFFFE, 3},
        {"filler chunks",
         riff(chunk("fmt ", fmtBody(f)) + chunk("FLLR", Bytes(10, '\0')) + chunk("LIST", "abc") +
              chunk("data", samples)),
         44 + 18 + 11, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ParseResult r = parseBytes(c.file);
        ASSERT_EQ(r.result, 0) << r.error;
        // The parser has to leave the file at the first sample, so that a caller can read on
        // without seeking.
        EXPECT_EQ(r.positionAfter, c.dataOffset);
        EXPECT_EQ(r.header.formatTag, c.formatTag);
        EXPECT_EQ(r.header.channels, 2);
        EXPECT_EQ(r.header.sampleRate, 48000u);
        EXPECT_EQ(r.header.byteRate, 192000u);
        EXPECT_EQ(r.header.blockAlign, 4);
        EXPECT_EQ(r.header.bitsPerSample, 16);
        EXPECT_EQ(r.header.channelMask, c.channelMask);
        EXPECT_EQ(r.header.dataSize, 16u);
        EXPECT_EQ(r.header.riffSize, c.file.size() - 8);
    }
}

TEST(WavHeaderTest, ReportsEachSkippedChunk)
{
    // The odd body and the empty one must be stepped over by exactly their stated size, or the
    // next id would not be found.
    const Bytes file = riff(chunk("fmt ", fmtBody(Fmt{})) + chunk("FLLR", Bytes(7, '\0')) + chunk("junk", "") +
                            chunk("data", Bytes(4, '\0')));
    const ParseResult r = parseBytes(file);
    ASSERT_EQ(r.result, 0);
    EXPECT_EQ(r.skipped, "unknown chunk (FLLR) ... skipped\nunknown chunk (junk) ... skipped\n");
}

TEST(WavHeaderTest, RefusesMalformedHeaders)
{
    const Fmt f;
    const Bytes samples(8, '\0');
    const Bytes good = plainWav(f, samples);
    Fmt mono8k{1, 1, 8000, 16};
    struct Case {
        const char* name;
        Bytes file;
        std::string error;
    };
    Fmt zeroChannels = f;
    zeroChannels.channels = 0;
    Fmt slowRate = f;
    slowRate.rate = 0;
    Fmt fastRate = f;
    fastRate.rate = 4000000000u;
    Fmt oddBits = f;
    oddBits.bits = 12;
    Fmt adpcm = f;
    adpcm.tag = 2;
    Bytes floatGuid = kPcmGuid;
    floatGuid[0] = 3;
    Bytes badAlign = good;
    // Offset 32 is the low byte of the block align: 12 bytes of RIFF header, 8 of chunk header and
    // 12 of fmt fields come before it.
    badAlign[32] = 7;
    // The cut at 30 falls inside the fmt body, which fills bytes 20 to 35; the cut at 40 falls
    // between the data id and its size. The chunk size 0xFFFFFFF0 would be -16 as a signed 32-bit
    // number, yet it too has to end in a read error.
    const std::vector<Case> cases{
        {"empty file", "", "fread error"},
        {"truncated in the fmt chunk", good.substr(0, 30), "fread error"},
        {"truncated before the data chunk", good.substr(0, 40), "fread error"},
        {"not RIFF", "RIFX" + good.substr(4), "this is not RIFF header"},
        {"not WAVE", good.substr(0, 8) + "AVI " + good.substr(12), "this is not WAVE header"},
        {"fmt not first", riff(chunk("LIST", "abcd") + chunk("fmt ", fmtBody(f)) + chunk("data", samples)),
         "this is not format chunk"},
        {"unknown format", plainWav(adpcm, samples), "unknown format id 2"},
        {"float extensible", riff(chunk("fmt ", extensibleFmt(f, floatGuid)) + chunk("data", samples)),
         "unsupported GUID"},
        {"bad extension size", riff(chunk("fmt ", extensibleFmt(f, kPcmGuid, 20)) + chunk("data", samples)),
         "unsupported EXTENSIBLE format"},
        {"extensible truncated", riff(chunk("fmt ", extensibleFmt(f, kPcmGuid))).substr(0, 50), "fread error"},
        {"fmt size past the end", riff("fmt " + u32(0x7FFFFFF0) + fmtBody(f)), "fread error"},
        {"chunk size past the end", riff(chunk("fmt ", fmtBody(f)) + "LIST" + u32(0xFFFFFFF0) + "xx"), "fread error"},
        {"zero channels", plainWav(zeroChannels, samples), "invalid channel count 0"},
        {"zero sample rate", plainWav(slowRate, samples), "unsupported sample rate 0"},
        {"absurd sample rate", plainWav(fastRate, samples), "unsupported sample rate 4000000000"},
        {"odd sample size", plainWav(oddBits, samples), "inconsistent sample size (12 bits, block align 3)"},
        {"block align mismatch", badAlign, "inconsistent sample size (16 bits, block align 7)"},
        {"data larger than the file", riff(chunk("fmt ", fmtBody(mono8k)) + "data" + u32(1000) + samples),
         "data size 1000 exceeds the 8 bytes left in the file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ParseResult r = parseBytes(c.file);
        EXPECT_EQ(r.result, -1);
        EXPECT_EQ(r.error, c.error);
    }
}

TEST(WavHeaderTest, PrintingParserWritesTheReasonToStandardError)
{
    testsupport::TempDir dir;
    testsupport::writeFile(dir / "bad.wav", "RIFX0000WAVE");
    std::FILE* f = std::fopen((dir / "bad.wav").c_str(), "rb");
    RiffWaveHeader h;
    ::testing::internal::CaptureStderr();
    // The file ends before any fmt chunk, so the read fails. The null file below gives the same
    // message, which is why it is expected twice.
    EXPECT_EQ(parse_riff_wave_header(f, &h), -1);
    std::fclose(f);
    EXPECT_EQ(parse_riff_wave_header(nullptr, &h), -1);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "fread error\nfread error\n");
}

TEST(WavHeaderTest, WritesTheCanonicalHeader)
{
    testsupport::TempDir dir;
    std::FILE* f = std::fopen((dir / "h.wav").c_str(), "wb+");
    ASSERT_EQ(WriteWaveHeader(2, 48000, 16, 1, 1000, f), 0);
    EXPECT_EQ(std::ftell(f), 44);
    std::fclose(f);
    const Bytes bytes = testsupport::readFile(dir / "h.wav");
    // The RIFF size is the 1000 data bytes plus the 36 header bytes that come after the size
    // field.
    const Bytes expected = "RIFF" + u32(1036) + "WAVE" + "fmt " + u32(16) + u16(1) + u16(2) + u32(48000) + u32(192000) +
        u16(4) + u16(16) + "data" + u32(1000);
    EXPECT_EQ(bytes, expected);

    EXPECT_EQ(WriteWaveHeader(0, 48000, 16, 1, 0, nullptr), -1);
    std::FILE* g = std::fopen((dir / "g.wav").c_str(), "wb");
    EXPECT_EQ(WriteWaveHeader(0, 48000, 16, 1, 0, g), -1);
    EXPECT_EQ(WriteWaveHeader(2, 48000, 16, 1, -5, g), -1);
    std::fclose(g);
}

TEST(WavFileTest, WriterPatchesTheSizesAndReaderReadsThemBack)
{
    testsupport::TempDir dir;
    std::vector<std::int16_t> samples(2 * 1000);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        samples[i] = static_cast<std::int16_t>(i * 37 - 20000);
    }
    {
        audio::WavFileWriter w;
        ASSERT_TRUE(w.open(dir / "s.wav", 2, 48000, 16)) << w.error();
        ASSERT_TRUE(w.writeFrames(samples.data(), 600));
        ASSERT_TRUE(w.writeFrames(samples.data() + 1200, 400));
        EXPECT_TRUE(w.finish()) << w.error();
    }
    audio::WavFileReader r;
    ASSERT_TRUE(r.open(dir / "s.wav")) << r.error();
    EXPECT_EQ(r.channels(), 2);
    EXPECT_EQ(r.sampleRate(), 48000);
    EXPECT_EQ(r.frameCount(), 1000);
    std::vector<std::int16_t> back(2 * 1200, 0);
    EXPECT_EQ(r.readFrames(back.data(), 700), 700);
    // 700 of the 1000 frames are already read, so a request for 500 returns the 300 left, and the
    // next one returns 0.
    EXPECT_EQ(r.readFrames(back.data() + 1400, 500), 300);
    EXPECT_EQ(r.readFrames(back.data(), 10), 0);
    back.resize(2000);
    EXPECT_EQ(back, samples);
    EXPECT_EQ(testsupport::readFile(dir / "s.wav").size(), 44u + 4000u);

    // A writer that is dropped without finish() still leaves a valid file.
    {
        audio::WavFileWriter w;
        ASSERT_TRUE(w.open(dir / "d.wav", 1, 8000, 16));
        ASSERT_TRUE(w.write(samples.data(), 10));
    }
    // The same reader moves on to another file and must report that file's length: 10 bytes of
    // mono 16-bit sound are 5 frames.
    ASSERT_TRUE(r.open(dir / "d.wav"));
    EXPECT_EQ(r.frameCount(), 5);
}

TEST(WavFileTest, ReportsFilesThatCannotBeUsed)
{
    testsupport::TempDir dir;
    audio::WavFileReader r;
    EXPECT_FALSE(r.open(dir / "missing.wav"));
    EXPECT_NE(r.error().find("cannot open"), std::string::npos);
    testsupport::writeFile(dir / "text.wav", "hello, this is not a sound file at all....");
    EXPECT_FALSE(r.open(dir / "text.wav"));
    EXPECT_NE(r.error().find("this is not RIFF header"), std::string::npos);

    audio::WavFileWriter w;
    EXPECT_FALSE(w.open(dir / "no" / "such" / "folder.wav", 2, 48000, 16));
    EXPECT_NE(w.error().find("cannot create"), std::string::npos);
    EXPECT_FALSE(w.open(dir / "x.wav", 0, 48000, 16));
    EXPECT_FALSE(w.write("ab", 2));
}

TEST(WavFileTest, WriterReportsAFullDisk)
{
    // On Linux, writes to this device fail for lack of space; systems without it skip the test.
    if (!std::filesystem::exists("/dev/full")) {
        GTEST_SKIP() << "no /dev/full";
    }
    audio::WavFileWriter w;
    std::vector<char> block(1 << 16, 1);
    bool ok = w.open("/dev/full", 2, 48000, 16);
    for (int i = 0; i < 4 && ok; ++i) {
        ok = w.write(block.data(), static_cast<std::int64_t>(block.size()));
    }
    // Buffering can delay the failure, so it may surface in one of the four 64 KiB writes or not
    // before finish. The chain stops at the first failed step, and the test accepts whichever it
    // is.
    ok = ok && w.finish();
    EXPECT_FALSE(ok);
    EXPECT_FALSE(w.error().empty());
}

} // namespace
