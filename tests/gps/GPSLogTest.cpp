/*
 * Checks how log text is cut into blocks keyed by recording time, and how a folder of such logs is
 * searched. GPSLog turns a header line into a date key and stores the lines up to the next usable
 * header under it; the text comes from memory or from a file. GPSLogScanner loads the logs of one
 * folder, and a lookup by date then returns the log holding that key.
 */
#include "gps/GPSLog.h"
#include "gps/GPSLogScanner.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace orbalo;

using testsupport::TempDir;
using testsupport::writeFile;

// The key is made from the first 14 characters of the third part after the tag, cut 4-2-2-2-2-2.
// What follows them is ignored; 13 characters or a missing part give no key.
TEST(GPSLog, HeaderKeys)
{
    EXPECT_EQ(GPSLog::parseHeaderString("@Vixogps/a/b/20140301102030"), "2014:03:01 10:20:30");
    EXPECT_EQ(GPSLog::parseHeaderString("@Vixogps/a/b/20140301102030XYZ/more"), "2014:03:01 10:20:30");
    // Not required to be digits.
    EXPECT_EQ(GPSLog::parseHeaderString("@Vixogps/a/b/abcdefghijklmn"), "abcd:ef:gh ij:kl:mn");
    EXPECT_EQ(GPSLog::parseHeaderString("@Vixogps/a/b/2014030110203"), std::nullopt);
    EXPECT_EQ(GPSLog::parseHeaderString("@Vixogps/a/20140301102030"), std::nullopt);
    EXPECT_EQ(GPSLog::parseHeaderString(""), std::nullopt);
}

TEST(GPSLog, SplitsBlocksByHeader)
{
    const std::string text = "stray line before any header\n"
                             "@Vixogps/x/y/short\n"
                             "lost with the unparseable header\n"
                             "@Vixogps/x/y/20140301102030\n"
                             "$GPRMC,first\n"
                             "@Vixogps/x/y/bad\n"
                             "joins the previous block\n"
                             "bad \xC3\x28 utf8\n"
                             "@Vixogps/x/y/20140301110000/z\r\n"
                             "$GPRMC,second\r\n"
                             "@Vixogps/x/y/20140301102030\n"
                             "$GPRMC,replaced\n";
    // Of the five header lines two have no key and two share one, which leaves two blocks.
    auto log = GPSLog::logWithText("mem.LOG", text);
    ASSERT_EQ(log->gpsDataList().size(), 2u);
    EXPECT_EQ(log->logPath(), "mem.LOG");
    // The duplicate header keeps the later block; the file's final line feed
    // leaves the block ending in "\n".
    EXPECT_EQ(log->blockForKey("2014:03:01 10:20:30"), "@Vixogps/x/y/20140301102030\n$GPRMC,replaced\n");
    // The line feed before the next header is not part of the block, but the carriage return ahead
    // of it is.
    EXPECT_EQ(log->blockForKey("2014:03:01 11:00:00"), "@Vixogps/x/y/20140301110000/z\r\n$GPRMC,second\r");
    EXPECT_EQ(log->blockForKey("2014:03:01 10:20:31"), std::nullopt);
}

TEST(GPSLog, UnparseableHeaderLinesJoinThePreviousBlock)
{
    auto log = GPSLog::logWithText("m", "@Vixogps/x/y/20140301102030\nA\n@Vixogps/x/y/bad\nB\xFF\nC");
    // The unusable header line is itself left out, and so is the line with the byte FF, which is
    // not valid UTF-8. A and C are kept on either side.
    EXPECT_EQ(log->blockForKey("2014:03:01 10:20:30"), "@Vixogps/x/y/20140301102030\nA\nC");
}

TEST(GPSLog, FilesOnDisk)
{
    TempDir dir;
    EXPECT_EQ(GPSLog::logWithGPSLogFile((dir / "missing.LOG").string()), nullptr);
    EXPECT_EQ(GPSLog::logWithGPSLogFile(dir.path().string()), nullptr);
    writeFile(dir / "a.LOG", "@Vixogps/1/2/20140301102030\n$GPRMC");
    auto log = GPSLog::logWithGPSLogFile((dir / "a.LOG").string());
    ASSERT_NE(log, nullptr);
    EXPECT_EQ(log->blockForKey("2014:03:01 10:20:30"), "@Vixogps/1/2/20140301102030\n$GPRMC");
    writeFile(dir / "empty.log", "");
    // An empty file gives a log without blocks, unlike a missing path or a folder, which give
    // null.
    auto empty = GPSLog::logWithGPSLogFile((dir / "empty.log").string());
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(empty->gpsDataList().empty());
}

TEST(GPSLogScanner, ScansEveryLogOfTheFirstExistingFolder)
{
    TempDir dir;
    writeFile(dir / "b.Log", "@Vixogps/1/2/20140301102030\nfrom b");
    writeFile(dir / "a.log", "@Vixogps/1/2/20140301102030\nfrom a");
    writeFile(dir / "c.LOG", "@Vixogps/1/2/20150101000000\nfrom c");
    writeFile(dir / "d.txt", "@Vixogps/1/2/20160101000000\nnot a log");
    std::filesystem::create_directory(dir / "e.log"); // a folder is not read

    auto& parser = GPSLogScanner::getParser();
    EXPECT_FALSE(parser.beginFindGPSLogFromDirectories({}));
    EXPECT_FALSE(parser.beginFindGPSLogFromDirectories({(dir / "nope").string()}));
    // The missing folder is passed over and the next one is read; the extension matches in upper,
    // lower or mixed case.
    ASSERT_TRUE(parser.beginFindGPSLogFromDirectories({(dir / "nope").string(), dir.path().string()}));
    EXPECT_EQ(parser.gpsLogList().size(), 3u);
    auto found = parser.getGpsLogForContentWithDateTaken("2014:03:01 10:20:30");
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(std::filesystem::path(found->logPath()).filename(), "a.log"); // name order decides
    auto other = parser.getGpsLogForContentWithDateTaken("2015:01:01 00:00:00");
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(std::filesystem::path(other->logPath()).filename(), "c.LOG");
    EXPECT_EQ(parser.getGpsLogForContentWithDateTaken("2016:01:01 00:00:00"), nullptr);

    TempDir emptyDir;
    // A new scan replaces the earlier result, so a folder without logs leaves the list empty.
    EXPECT_FALSE(parser.beginFindGPSLogFromDirectories({emptyDir.path().string()}));
    EXPECT_TRUE(parser.gpsLogList().empty());
}
