/*
 * Checks a working folder that lives as long as the object that made it, and the sweep for folders
 * whose run was killed before it could delete them. The folder's name links the two: it holds the
 * tool, the process id and a suffix, and the sweep uses the id to tell ended runs from running
 * ones.
 */
#include "common/RunFolder.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

using namespace orbalo;

namespace fs = std::filesystem;
using testsupport::TempDir;
using testsupport::writeFile;

TEST(RunFolder, LivesAsLongAsItsObjectAndNamesItsProcess)
{
    TempDir base;
    std::string path;
    {
        RunFolder folder(base.path().string(), "tool");
        path = folder.path();
        ASSERT_FALSE(path.empty());
        // Only the start of the name is compared, since the suffix after the last dash is not
        // known in advance.
        EXPECT_EQ(fs::path(path).filename().string().rfind("tool-" + std::to_string(getpid()) + "-", 0), 0u);
        writeFile(fs::path(path) / "sound.wav", "x");
        // A running run's folder is never taken for an abandoned one.
        EXPECT_EQ(RunFolder::removeAbandoned(base.path().string(), "tool"), 0);
        EXPECT_TRUE(fs::exists(fs::path(path) / "sound.wav"));
    }
    EXPECT_FALSE(fs::exists(path));
}

TEST(RunFolder, OnlyFoldersOfEndedRunsAreRemoved)
{
    TempDir base;
    const std::string gone = std::to_string(testsupport::goneProcessId());
    const fs::path abandoned = base / ("tool-" + gone + "-Ab3dEf");
    fs::create_directories(abandoned / "inner");
    writeFile(abandoned / "inner" / "sound.wav", "left by a killed run");
    // Not ours to remove: another tool's, a living process's, a file, a link, odd names.
    fs::create_directories(base / ("other-" + gone + "-Ab3dEf"));
    fs::create_directories(base / ("tool-" + std::to_string(getppid()) + "-Ab3dEf"));
    writeFile(base / ("tool-" + gone + "-file01"), "a file");
    fs::create_directories(base / "target");
    fs::create_symlink(base / "target", base / ("tool-" + gone + "-link01"));
    // The two odd names differ from the abandoned folder in one part each: a suffix longer than
    // six characters, and a process id with a letter in it.
    fs::create_directories(base / ("tool-" + gone + "-toolongname"));
    fs::create_directories(base / "tool-12x4-Ab3dEf");

    EXPECT_EQ(RunFolder::removeAbandoned(base.path().string(), "tool"), 1);
    EXPECT_FALSE(fs::exists(abandoned));
    int left = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(base.path()))
        ++left;
    // Left are the other tool's folder, the living process's, the file, the link, its target and
    // the two odd names.
    EXPECT_EQ(left, 7);
    EXPECT_TRUE(fs::exists(base / "target"));
}
