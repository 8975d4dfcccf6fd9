/*
 * Tests the reader that walks a movie's boxes to find its creation time, time zone and tracks.
 * Small box trees, many of them damaged on purpose, are built in memory, written to a temporary
 * file and parsed; the tests then check the result, the offsets found, the printed messages and
 * how many bytes were requested. The byte limits matter as much as the values: they show that the
 * walk skips media data and stops on boxes that would not move it forward. Accessors are
 * questioned after ParseMovie, which does the reading.
 */
#include "model/RecordingTimeReader.h"

#include "BoxWriter.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace orbalo;

using namespace boxes;
using testsupport::TempDir;

namespace {

// Calls with the same directory and name share one path, so the loops below reuse movie.mp4 for
// case after case; a movie that must sit beside it needs its own name.
std::string writeMovie(const TempDir& dir, const std::string& bytes, const char* name = "movie.mp4")
{
    const auto path = dir / name;
    testsupport::writeFile(path, bytes);
    return path.string();
}

// Keeps the reader's console messages out of the test output, and readable.
class MessageCapture {
public:
    // The stream is static in the reader, and the destructor resets it to null rather than to an
    // earlier stream, so no two captures should be alive at once.
    MessageCapture() : file_(std::tmpfile()) { RecordingTimeReader::SetMessageStream(file_); }
    ~MessageCapture()
    {
        // Detach the stream before closing the file, or the reader would be left with a closed
        // FILE.
        RecordingTimeReader::SetMessageStream(nullptr);
        std::fclose(file_);
    }
    std::string text() const
    {
        // Pending output is flushed and the position set to the start before reading. The loop
        // then reads to the end of the file, so later messages are appended after the earlier
        // ones.
        std::fflush(file_);
        std::rewind(file_);
        std::string out;
        char buffer[256];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, file_)) > 0)
            out.append(buffer, n);
        return out;
    }

private:
    FILE* file_;
};

// Bytes this process has read through system calls so far (Linux), or -1.
long long bytesReadByProcess()
{
    // Lines have the form "rchar: 12345", so each pass takes one key and one number. Where the
    // file cannot be opened the loop does not run and the result is -1.
    std::ifstream io("/proc/self/io");
    std::string key;
    long long value = 0;
    while (io >> key >> value)
        if (key == "rchar:")
            return value;
    return -1;
}

} // namespace

TEST(RecordingTimeReader, ReadsTheCreationTime)
{
    TempDir dir;
    MessageCapture messages;
    const std::string bytes = ftyp() + box("moov", mvhd(3600000000u) + trak()) + box("mdat", "xxxx");
    RecordingTimeReader decoder(writeMovie(dir, bytes));
    ASSERT_TRUE(decoder.ParseMovie());
    double seconds = 0;
    ASSERT_TRUE(decoder.TimeIntervalSince1970(&seconds));
    // 3600000000 seconds since 1904 minus 2082844800 gives 1517155200 seconds since 1970.
    EXPECT_EQ(seconds, 1517155200.0);
    EXPECT_FALSE(decoder.TimeIntervalSince1970(nullptr));
    EXPECT_TRUE(decoder.NoTimeZone());
    EXPECT_EQ(decoder.TimeZoneOffset(), -1);
    EXPECT_EQ(decoder.MoovOffset(), static_cast<int64_t>(ftyp().size()));
    // MoovOffset names the start of the box header, while MvhdOffset names the payload: 8 bytes of
    // moov header plus 8 of mvhd header further on.
    EXPECT_EQ(decoder.MvhdOffset(), static_cast<int64_t>(ftyp().size() + 16));
    ASSERT_EQ(decoder.Tracks().size(), 1u);
    EXPECT_TRUE(decoder.Tracks()[0].hasTimeToSample);
    EXPECT_EQ(decoder.Tracks()[0].handlerType, 0x76696465u); // "vide"
}

TEST(RecordingTimeReader, CreationTimesBefore1970AreMissing)
{
    TempDir dir;
    MessageCapture messages;
    // The two values are the lowest possible time and the last second before 1970. Parsing still
    // succeeds; the conversion alone refuses, and it leaves the caller's variable at -1.
    for (uint32_t creation : {0u, RecordingTimeReader::kSecondsFrom1904To1970 - 1}) {
        RecordingTimeReader decoder(writeMovie(dir, ftyp() + box("moov", mvhd(creation) + trak())));
        EXPECT_TRUE(decoder.ParseMovie());
        double seconds = -1;
        EXPECT_FALSE(decoder.TimeIntervalSince1970(&seconds));
        EXPECT_EQ(seconds, -1);
    }
    RecordingTimeReader at1970(
        writeMovie(dir, ftyp() + box("moov", mvhd(RecordingTimeReader::kSecondsFrom1904To1970) + trak())));
    ASSERT_TRUE(at1970.ParseMovie());
    double seconds = -1;
    EXPECT_TRUE(at1970.TimeIntervalSince1970(&seconds));
    // The limit itself is accepted: exactly kSecondsFrom1904To1970 converts to 0, a real time and
    // not a missing one.
    EXPECT_EQ(seconds, 0.0);
}

TEST(RecordingTimeReader, BoxTrees)
{
    struct Case {
        const char* name;
        std::string bytes;
        bool parses;
        bool hasZone = false;
        int zoneMinutes = 0;
    };
    // The zone sits in the second entry, so the reader has to step over an entry of type 3 to
    // reach type 11. 0x021C is 540 minutes.
    const std::string moovTz = mvhd(3600000000u) + uuidBox(mtdt({mtdtEntry(3), mtdtEntry(11, 0x021C)}));
    // In these trees parsing succeeds when an intact mvhd was read before the walk ended; damage
    // after it costs just the later boxes. That is why a uuid without MTDT passes behind mvhd but
    // fails in front of it. An mdat of size 0 reaches to the end of the file and hides the moov,
    // whereas a free box of size 0 is stepped over. Zones are signed 16-bit minutes: 0xFE20 is
    // 65056 - 65536 = -480. The truncated uuid claims 200 bytes but holds 40.
    const Case cases[] = {
        {"mdat of size 0 before moov",
         ftyp() + boxWithSize("mdat", 0, "data") + box("moov", mvhd(3600000000u) + trak()), false},
        {"no moov", ftyp() + box("mdat", "data"), false},
        {"empty file", "", false},
        {"moov with a large size", ftyp() + largeBox("moov", mvhd(3600000000u) + trak()), true},
        {"free of size 0 is read through",
         ftyp() + boxWithSize("free", 0, "") + box("moov", mvhd(3600000000u) + trak()), true},
        {"large size that does not move forward", ftyp() + be32(1) + "skip" + be64(0) + box("moov", mvhd(1)), false},
        {"zone UTC+9", ftyp() + box("moov", moovTz), true, true, 540},
        {"zone UTC-8", ftyp() + box("moov", mvhd(3600000000u) + uuidBox(mtdt({mtdtEntry(11, int16_t(0xFE20))}))), true,
         true, -480},
        {"uuid without MTDT ends the walk",
         ftyp() + box("moov", mvhd(3600000000u) + uuidBox(box("XXXX", "abcd")) + uuidBox(mtdt({mtdtEntry(11, 60)}))),
         true, false},
        {"mvhd after a uuid without MTDT is not read",
         ftyp() + box("moov", uuidBox(box("XXXX", "abcd")) + mvhd(3600000000u) + trak()), false},
        {"MTDT without a type-11 entry goes on to the next child",
         ftyp() + box("moov", uuidBox(mtdt({mtdtEntry(5)}) + mtdt({mtdtEntry(11, 120)})) + mvhd(3600000000u) + trak()),
         true, true, 120},
        {"truncated MTDT entry ends the uuid walk successfully",
         ftyp() +
             box("moov",
                 mvhd(3600000000u) +
                     boxWithSize("uuid", 200,
                                 std::string(16, 'u') + be32(100) + "MTDT" + be16(3) + be16(0) + be32(11))),
         true, false},
        {"track media without header or sample table ends the moov walk",
         ftyp() +
             box("moov",
                 box("trak", box("tkhd", std::string(84, '\0')) + box("mdia", box("hdlr", std::string(12, 'h')))) +
                     mvhd(3600000000u) + trak()),
         false},
        {"short movie header", ftyp() + box("moov", box("mvhd", std::string(40, '\0'))), false},
    };
    TempDir dir;
    for (const auto& c : cases) {
        MessageCapture messages;
        RecordingTimeReader decoder(writeMovie(dir, c.bytes));
        EXPECT_EQ(decoder.ParseMovie(), c.parses) << c.name;
        EXPECT_EQ(!decoder.NoTimeZone(), c.hasZone) << c.name;
        if (c.hasZone) {
            EXPECT_EQ(decoder.TimeZoneMinutes(), c.zoneMinutes) << c.name;
        }
        // A walk that stuck on one box or read media data would climb past this limit.
        EXPECT_LT(decoder.BytesRequested(), 4096u) << c.name;
    }
}

TEST(RecordingTimeReader, UnreadableTrackHeaderEndsTheWalk)
{
    TempDir dir;
    MessageCapture messages;
    // The tkhd payload has 20 bytes, where the intact one in BoxTrees has 84. The track is dropped
    // rather than kept half filled, and the message must be the sole output.
    RecordingTimeReader decoder(writeMovie(dir, ftyp() + box("moov", box("trak", box("tkhd", std::string(20, '\0'))))));
    EXPECT_FALSE(decoder.ParseMovie());
    EXPECT_EQ(messages.text(), "can't get tkhd\n");
    EXPECT_TRUE(decoder.Tracks().empty());
}

TEST(RecordingTimeReader, TimeZoneOffsetPointsAtTheValue)
{
    TempDir dir;
    MessageCapture messages;
    const std::string bytes = ftyp() + box("moov", mvhd(3600000000u) + uuidBox(mtdt({mtdtEntry(11, 0x021C)})));
    RecordingTimeReader decoder(writeMovie(dir, bytes));
    ASSERT_TRUE(decoder.ParseMovie());
    // -1 means no zone was found; cast to size_t it would become a huge position and substr would
    // throw.
    ASSERT_GE(decoder.TimeZoneOffset(), 0);
    // The offset counts from the start of the file and points at the two value bytes themselves,
    // not at the start of their entry.
    EXPECT_EQ(bytes.substr(static_cast<size_t>(decoder.TimeZoneOffset()), 2), be16(0x021C));
}

TEST(RecordingTimeReader, DamagedChildOfSizeZeroEndsTheWalkAtOnce)
{
    TempDir dir;
    MessageCapture messages;
    // mvhd, then a child claiming size 0 (which would not move the walk forward).
    const std::string bytes =
        ftyp() + box("moov", mvhd(3600000000u) + boxWithSize("udta", 0, std::string(64, '\0')) + trak());
    RecordingTimeReader decoder(writeMovie(dir, bytes));
    // The mvhd came before the damaged child, so the movie still counts as parsed.
    EXPECT_TRUE(decoder.ParseMovie());
    EXPECT_LT(decoder.BytesRequested(), 512u);
    // The same inside a uuid box.
    const std::string inUuid = ftyp() + box("moov", mvhd(3600000000u) + uuidBox(boxWithSize("XXXX", 0, "")));
    RecordingTimeReader second(writeMovie(dir, inUuid, "uuid.mp4"));
    EXPECT_TRUE(second.ParseMovie());
    EXPECT_LT(second.BytesRequested(), 512u);
}

TEST(RecordingTimeReader, MissingFile)
{
    TempDir dir;
    MessageCapture messages;
    const std::string path = (dir / "nope.mp4").string();
    RecordingTimeReader decoder(path);
    EXPECT_FALSE(decoder.ParseMovie());
    EXPECT_EQ(messages.text(), "Cannot open movie: " + path + "\n");
    // A reader built without a path fails in the same way as one with a missing file.
    RecordingTimeReader empty;
    EXPECT_FALSE(empty.ParseMovie());
    // A path given to ParseMovie replaces the one of construction.
    const std::string good = writeMovie(dir, ftyp() + box("moov", mvhd(3600000000u) + trak()));
    // The earlier failure does not stick: the same object can parse another file.
    EXPECT_TRUE(decoder.ParseMovie(good));
    EXPECT_TRUE(empty.ParseMovie(good));
}

TEST(RecordingTimeReader, MultiGigabyteMovieReadsOnlyAFewKilobytes)
{
    TempDir dir;
    MessageCapture messages;
    const auto path = dir / "big.mp4";
    const uint64_t mdatSize = 6ull << 30; // 6 GB, sparse on disk
    {
        std::ofstream out(path, std::ios::binary);
        // 6 GB does not fit a 32-bit size, so the size field holds 1 and the real size follows the
        // type as 64 bits.
        const std::string head = ftyp() + be32(1) + "mdat" + be64(mdatSize);
        out << head;
        // mdatSize includes the 16 header bytes, so the next box starts at ftyp size + mdatSize.
        // Seeking there without writing leaves a hole in the file. The enclosing block closes the
        // stream, so the data is on file before the reader opens it.
        out.seekp(static_cast<std::streamoff>(ftyp().size() + mdatSize));
        out << box("moov", mvhd(3600000000u) + trak() + trak() + uuidBox(mtdt({mtdtEntry(11, 540)})));
    }
    ASSERT_GT(std::filesystem::file_size(path), mdatSize);
    RecordingTimeReader decoder(path.string());
    const long long before = bytesReadByProcess();
    ASSERT_TRUE(decoder.ParseMovie());
    const long long after = bytesReadByProcess();
    EXPECT_EQ(decoder.TimeZoneMinutes(), 540);
    EXPECT_LT(decoder.BytesRequested(), 1024u);
    // Skipped where the process counter is not available.
    if (before >= 0) {
        // Everything the file system delivered, buffering included.
        EXPECT_LT(after - before, 16 * 1024);
        std::printf("box walk of a %llu-byte movie: %llu bytes requested, %lld bytes read from the file system\n",
                    static_cast<unsigned long long>(std::filesystem::file_size(path)),
                    static_cast<unsigned long long>(decoder.BytesRequested()), after - before);
    }
}

TEST(RecordingTimeReader, RealFilesAnswerWithoutCrashing)
{
    const auto data = testsupport::sharedDataDir();
    if (data.empty())
        GTEST_SKIP() << "no shared data";
    MessageCapture messages;
    for (const char* name :
         {"sample.mp4", "video_rotation_90.mp4", "chunk_out_of_range.mp4", "zero_empty_stsc.mp4", "no_timescale.mp4"}) {
        RecordingTimeReader decoder((data / "mp4" / name).string());
        const bool parsed = decoder.ParseMovie();
        double seconds = 0;
        decoder.TimeIntervalSince1970(&seconds);
        // For the damaged samples no parse result is demanded; the walk just has to end after a
        // modest amount of reading.
        EXPECT_LT(decoder.BytesRequested(), 64u * 1024) << name;
        if (std::string(name) == "sample.mp4") {
            EXPECT_TRUE(parsed);
        }
    }
}
