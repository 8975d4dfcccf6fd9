/*
 * Checks that a recording date is patched into a movie in place: the four bytes of the creation
 * time change and the rest of the file stays as it was. A movie is assembled in memory, written to
 * a temporary directory, changed through the extractor, then compared with the original bytes and
 * read back with the reader. Calls that must fail are checked by the same comparison.
 */
#include "model/MP4DateTimeExtractor.h"
#include "model/RecordingTimeReader.h"

#include "BoxWriter.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

using namespace orbalo;

using namespace boxes;
using testsupport::readFile;
using testsupport::TempDir;
using testsupport::writeFile;

namespace {

QDateTime recordingAt0930InUtcPlus9()
{
    return QDateTime(QDate(2014, 7, 1), QTime(9, 30, 0), QTimeZone(9 * 3600));
}

} // namespace

TEST(MP4DateTimeExtractor, WritesTheWallClockCreationTime)
{
    TempDir dir;
    RecordingTimeReader::SetMessageStream(stderr);
    const std::string original = ftyp() + box("moov", mvhd(3000000000u, 3000000123u) + trak()) + box("mdat", "abc");
    const auto path = dir / "export.mov";
    writeFile(path, original);

    // The clock reading is kept and relabelled: 09:30 at UTC+9 becomes 09:30 UTC, which is
    // 1404207000, not the true instant of 00:30 UTC.
    const QDateTime stored = MP4DateTimeExtractor::wallClockAsUTC(recordingAt0930InUtcPlus9(), QTimeZone(9 * 3600));
    EXPECT_EQ(stored.toSecsSinceEpoch(), 1404207000);
    MP4DateTimeExtractor extractor;
    ASSERT_TRUE(extractor.setDateTaken(stored, path.string()));

    const std::string written = readFile(path);
    ASSERT_EQ(written.size(), original.size());
    // 16 skips the 8-byte headers of moov and mvhd; 4 more skip the version and flags that precede
    // the creation time.
    const size_t creation = ftyp().size() + 16 + 4;
    // 1404207000 plus the 2082844800 seconds between 1904 and 1970 is 3487051800, or CF D8 30 18
    // in big-endian order.
    EXPECT_EQ(written.substr(creation, 4), std::string("\xCF\xD8\x30\x18", 4));
    // Nothing else changed: the modification time keeps its value.
    EXPECT_EQ(written.substr(0, creation), original.substr(0, creation));
    EXPECT_EQ(written.substr(creation + 4), original.substr(creation + 4));

    RecordingTimeReader decoder(path.string());
    ASSERT_TRUE(decoder.ParseMovie());
    EXPECT_EQ(decoder.CreationTime(), 3487051800u);

    // A second run leaves the file identical.
    ASSERT_TRUE(extractor.setDateTaken(stored, path.string()));
    EXPECT_EQ(readFile(path), written);
    RecordingTimeReader::SetMessageStream(nullptr);
}

TEST(MP4DateTimeExtractor, FailuresLeaveTheFileUntouched)
{
    TempDir dir;
    RecordingTimeReader::SetMessageStream(stderr);
    MP4DateTimeExtractor extractor;
    const QDateTime date = QDateTime::fromSecsSinceEpoch(1404207000, QTimeZone::utc());

    const auto damaged = dir / "damaged.mov";
    // The mvhd payload has 30 bytes, too few for a complete movie header.
    const std::string damagedBytes = ftyp() + box("mdat", "abc") + box("moov", box("mvhd", std::string(30, '\0')));
    writeFile(damaged, damagedBytes);
    EXPECT_FALSE(extractor.setDateTaken(date, damaged.string()));
    EXPECT_EQ(readFile(damaged), damagedBytes);

    const auto good = dir / "good.mov";
    const std::string goodBytes = ftyp() + box("moov", mvhd(3000000000u) + trak());
    writeFile(good, goodBytes);
    EXPECT_FALSE(extractor.setDateTaken(std::nullopt, good.string()));
    EXPECT_FALSE(extractor.setDateTaken(QDateTime(), good.string()));
    EXPECT_EQ(readFile(good), goodBytes);
    EXPECT_FALSE(extractor.setDateTaken(date, (dir / "missing.mov").string()));
    EXPECT_FALSE(std::filesystem::exists(dir / "missing.mov"));
    RecordingTimeReader::SetMessageStream(nullptr);
}
