/*
 * Writes two rounds of entries through the shared export log and reads the resulting file back.
 * The base directories are redirected first, so that the log lands in a temporary folder, and the
 * absence of a log has to be checked before anything is logged.
 */
#include "common/CommonUtility.h"
#include "host/ExportLog.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace orbalo;

namespace fs = std::filesystem;

TEST(ExportLog, NothingIsWrittenBeforeTheFirstUseThenEntriesAppendInOrder)
{
    testsupport::TempDir support, temp;
    CommonUtility::setBaseDirectoriesForTesting(support.path().string(), temp.path().string());
    const fs::path logFolder = support / "TIL Mac" / "TILLog";
    EXPECT_FALSE(fs::exists(logFolder)) << "a run that logs nothing leaves no log";

    ExportLog& log = ExportLog::getLog();
    const std::string function = "-[ORBEditMovieController startWriting]";
    // Both rounds go to one file: two entries each, hence the four lines counted below.
    for (int exportRun = 0; exportRun < 2; ++exportRun) {
        log.logFunction(function.c_str(), 868, "28/01/2018 09:30:00 - Orbalo - start exporting!");
        log.logFunction(function.c_str(), 1586, "28/01/2018 09:31:00 - Orbalo - finish exporting! \xC3\xA9");
    }
    const fs::path path = log.logFilePath();
    EXPECT_EQ(path.parent_path(), logFolder);
    const std::string name = path.filename().string();
    EXPECT_TRUE(name.starts_with("TILLog.") && name.ends_with(".txt")) << name;
    EXPECT_EQ(name.size(), std::string("TILLog.yyyy.MM.dd-HH.mm.ss.txt").size());

    const std::string text = testsupport::readFile(path);
    size_t lines = 0;
    for (char c : text)
        lines += c == '\n';
    EXPECT_EQ(lines, 4u);
    // rfind with position 0 matches only at the very start, so the first entry has to open the
    // file.
    EXPECT_EQ(text.rfind(function + " - line: 868: 28/01/2018 09:30:00 - Orbalo - start exporting!\n", 0), 0u);
    EXPECT_NE(text.find(" - line: 1586: "), std::string::npos);
    EXPECT_NE(text.find("\xC3\xA9\n"), std::string::npos);
    // The directories are shared by the whole process and must not carry over into later tests.
    CommonUtility::setBaseDirectoriesForTesting({}, {});
}
