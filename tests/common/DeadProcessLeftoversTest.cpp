// What killed processes left: only entries named for a process that is gone,
// of the kind looked for and of this user, are removed; links are never
// followed nor removed.
#include "common/DeadProcessLeftovers.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/file.h>
#include <unistd.h>

using namespace orbalo;

namespace fs = std::filesystem;
using testsupport::TempDir;
using testsupport::writeFile;

namespace {

// "left-<pid>": the leftovers of these tests; 0 for every other name.
pid_t processOfTestName(const std::string& name)
{
    // rfind with position 0 can match only at the very start, so this is a prefix test. What
    // follows the prefix is passed on unchecked: processIdOfDigits has to turn away an empty text,
    // a leading zero and letters, and the cases below depend on that.
    const std::string head = "left-";
    return name.rfind(head, 0) == 0 ? leftovers::processIdOfDigits(name.substr(head.size())) : 0;
}

// What is put on disk under the tested name. Both link kinds point into "elsewhere", outside the
// folder that is searched.
enum class Entry { File, Folder, LinkToFile, LinkToFolder };

// The entry is what lies on disk, while the kind is what the removal is asked to look for. They
// vary separately because a matching name must not be enough when the two disagree.
struct Case {
    const char* what;
    std::string name;
    Entry entry;
    leftovers::Kind kind;
    bool removed;
};

} // namespace

TEST(DeadProcessLeftovers, OnlyWhatAProcessThatIsGoneLeftIsRemoved)
{
    const std::string gone = std::to_string(testsupport::goneProcessId());
    // The parent stands for a living process other than this one. Its id and this process's own
    // are tested apart, as both must be spared.
    const std::string alive = std::to_string(getppid());
    const std::string self = std::to_string(getpid());
    using K = leftovers::Kind;
    const Case cases[] = {
        {"a file of a process that is gone", "left-" + gone, Entry::File, K::File, true},
        {"a folder of a process that is gone", "left-" + gone, Entry::Folder, K::Folder, true},
        {"a file of a living process", "left-" + alive, Entry::File, K::File, false},
        {"a folder of a living process", "left-" + alive, Entry::Folder, K::Folder, false},
        {"this process's own file", "left-" + self, Entry::File, K::File, false},
        {"a folder where files are looked for", "left-" + gone, Entry::Folder, K::File, false},
        {"a file where folders are looked for", "left-" + gone, Entry::File, K::Folder, false},
        {"a link to a file, named like a leftover", "left-" + gone, Entry::LinkToFile, K::File, false},
        {"a link to a folder, named like a leftover", "left-" + gone, Entry::LinkToFolder, K::Folder, false},
        {"a foreign name", "kept-" + gone, Entry::File, K::File, false},
        {"a leading zero", "left-0" + gone, Entry::File, K::File, false},
        {"no process id", "left-", Entry::File, K::File, false},
        {"letters in the id", "left-" + gone + "x", Entry::File, K::File, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        // Known contents outside the searched folder: if a link were followed during removal, the
        // checks at the end of the round would find them gone or changed.
        fs::create_directories(dir / "elsewhere" / "folder");
        writeFile(dir / "elsewhere" / "file", "not a leftover");
        writeFile(dir / "elsewhere" / "folder" / "inside", "not a leftover");
        // This is the only entry in "work", so the returned count can only be 0 or 1.
        const fs::path entry = dir / "work" / c.name;
        fs::create_directories(dir / "work");
        switch (c.entry) {
        case Entry::File: writeFile(entry, "left behind"); break;
        case Entry::Folder:
            // The folder is given nested contents because an empty one would not show whether the
            // removal goes down into it; a plain remove fails on a folder that is not empty.
            fs::create_directories(entry / "ZentraExportSound");
            writeFile(entry / "ZentraExportSound" / "sound.wav", "left behind");
            break;
        case Entry::LinkToFile: fs::create_symlink(dir / "elsewhere" / "file", entry); break;
        case Entry::LinkToFolder: fs::create_directory_symlink(dir / "elsewhere" / "folder", entry); break;
        }

        EXPECT_EQ(leftovers::removeLeftovers((dir / "work").string(), c.kind, processOfTestName), c.removed ? 1 : 0);
        // symlink_status looks at the entry itself. A plain exists would follow a link and report
        // on its target instead.
        EXPECT_EQ(fs::exists(fs::symlink_status(entry)), !c.removed);
        // What a link points to is never touched.
        EXPECT_EQ(testsupport::readFile(dir / "elsewhere" / "file"), "not a leftover");
        EXPECT_EQ(testsupport::readFile(dir / "elsewhere" / "folder" / "inside"), "not a leftover");
    }
}

TEST(DeadProcessLeftovers, AnEntryHeldLockedIsLeftAlone)
{
    TempDir dir;
    const fs::path entry = dir / ("left-" + std::to_string(testsupport::goneProcessId()));
    writeFile(entry, "in use");
    const int fd = ::open(entry.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    // A flock lock belongs to this one opening of the file. Any other opening conflicts with it,
    // even within the same process, so the test can play the part of another process that still
    // uses the file.
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);
    EXPECT_EQ(leftovers::removeLeftovers(dir.path().string(), leftovers::Kind::File, processOfTestName), 0);
    EXPECT_TRUE(fs::exists(entry));
    ::close(fd);
    // Nothing but the lock has changed since the refused attempt: closing the only descriptor
    // released it, and the same call now removes the file.
    EXPECT_EQ(leftovers::removeLeftovers(dir.path().string(), leftovers::Kind::File, processOfTestName), 1);
    EXPECT_FALSE(fs::exists(entry));
}

TEST(DeadProcessLeftovers, OnlyAProcessThatIsGoneCountsAsGone)
{
    EXPECT_TRUE(leftovers::processIsGone(testsupport::goneProcessId()));
    EXPECT_FALSE(leftovers::processIsGone(getpid()));
    EXPECT_FALSE(leftovers::processIsGone(1)); // alive, even when it is not ours to signal
    // Neither 0 nor -1 names a single process: kill() takes them as the caller's group and as all
    // processes it may signal. 0 is also the answer for a foreign name in these tests, so it must
    // not count as gone.
    EXPECT_FALSE(leftovers::processIsGone(0));
    EXPECT_FALSE(leftovers::processIsGone(-1));
}
