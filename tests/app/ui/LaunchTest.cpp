// The scan of the command line and the application's temporary files.
#include "app/launch/AppTemporaryFiles.h"
#include "app/launch/LaunchArguments.h"
#include "session/MovieFiles.h"
#include "common/CommonUtility.h"

#include "TestSupport.h"

#include <QStringList>

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace orbalo;

namespace fs = std::filesystem;
using testsupport::TempDir;

// Checks how the command line is turned into movies, problems and queries, and how the private
// temporary folder is chosen, narrowed and emptied at quit. The scan tests work on real files in a
// temporary directory, because whether a path exists or is a folder decides what becomes of it.
// The folder tests point XDG_RUNTIME_DIR at a directory of their own before they ask for the
// folder, and the variable is put back when the test ends. Links to a directory outside show that
// the removal stays within the folder.
TEST(LaunchArguments, HostPairsAndPlainPaths)
{
    TempDir dir;
    const std::string a = (dir / "A.MP4").string(), b = (dir / "b.mov").string(), text = (dir / "notes.txt").string();
    const std::string project = (dir / "ride.Orbalo").string();
    for (const auto& p : {a, b, text, project})
        testsupport::writeFile(p, "x");
    // The missing path is deliberately not written, and the folder is the temporary directory
    // itself, so it exists but is no file.
    const std::string missing = (dir / "missing.MP4").string(), folder = dir.path().string();
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::vector<std::string> movies;
        bool host;
    };
    // The first argument is the program name and is never taken as a movie. One --f is enough for
    // the host style, even when its path is missing: in "--f missing a" the missing path is used
    // up by --f, and a is then taken as a plain path.
    const Case cases[] = {
        {"existing, missing and a trailing --f", {"orbalo", "--f", a, "--f", missing, "--f"}, {a}, true},
        {"a folder is skipped and the scan goes on", {"orbalo", "--f", folder, "--f", b}, {b}, true},
        {"the path after --f is consumed even when missing", {"orbalo", "--f", missing, a}, {a}, true},
        {"order and duplicates kept", {"orbalo", "--f", b, "--f", a, "--f", b}, {b, a, b}, true},
        {"only missing files", {"orbalo", "--f", missing}, {}, true},
        {"plain movie paths", {"orbalo", a, b}, {a, b}, false},
        {"plain paths need a movie extension", {"orbalo", text, missing}, {}, false},
        {"--f takes any existing file", {"orbalo", "--f", text}, {text}, true},
        {"options are passed over", {"orbalo", "-style", "fusion", a}, {a}, false},
        {"no arguments", {"orbalo"}, {}, false},
        {"a project file, as a file manager passes it", {"orbalo", project}, {project}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const LaunchArguments r = scanLaunchArguments(c.args);
        EXPECT_EQ(r.movies, c.movies);
        EXPECT_EQ(r.hostStyle, c.host);
        EXPECT_EQ(r.anyArgument, c.args.size() > 1);
    }
    // What was named but cannot be opened, with the reason.
    const LaunchArguments odd = scanLaunchArguments({"orbalo", "--f", missing, "--f", folder, a, "/gone.mov", "--f"});
    EXPECT_EQ(odd.movies, std::vector<std::string>{a});
    EXPECT_EQ(odd.unusable, (std::vector<std::string>{missing, folder, "/gone.mov"}));
    EXPECT_TRUE(odd.pathMissing);
    const QStringList reasons = launchProblems(odd).split(QLatin1Char('\n'));
    // Three unusable paths and the dangling --f give one line each. The size is asserted first
    // because the lines below are read by index.
    ASSERT_EQ(reasons.size(), 4);
    EXPECT_EQ(reasons[0], QString::fromStdString("The movie \"" + missing +
                                                 "\" cannot be found. It may have been moved, renamed or deleted."));
    EXPECT_EQ(reasons[1], QString::fromStdString("\"" + folder + "\" is a folder, not a movie."));
    EXPECT_TRUE(reasons[2].contains("\"/gone.mov\" cannot be found"));
    EXPECT_EQ(reasons[3], "The last \"--f\" is not followed by a movie.");
    EXPECT_TRUE(launchProblems(scanLaunchArguments({"orbalo", "--f", a, b})).isEmpty());
    EXPECT_TRUE(launchProblems(scanLaunchArguments({"orbalo", text, "-x"})).isEmpty()); // not named as movies

    // The suffix is compared without regard to case, and only the last one counts, so "x.mp4.txt"
    // is not a movie.
    EXPECT_TRUE(moviefiles::hasMovieSuffix("x.mP4"));
    EXPECT_TRUE(moviefiles::hasMovieSuffix("/a/b.MOV"));
    EXPECT_FALSE(moviefiles::hasMovieSuffix("x.mp4.txt"));
    EXPECT_TRUE(moviefiles::hasProjectSuffix("/a/ride.ORBALO"));
    EXPECT_FALSE(moviefiles::hasProjectSuffix("ride.orbalo.bad"));
}

TEST(LaunchArguments, HelpAndVersionOnlyAsTheFirstArgument)
{
    struct Case {
        std::vector<std::string> args;
        LaunchQuery query;
    };
    // Only the place directly after the program name is looked at; the same words further on leave
    // the query at None.
    const Case cases[] = {
        {{"orbalo", "--help"}, LaunchQuery::Help},
        {{"orbalo", "-h"}, LaunchQuery::Help},
        {{"orbalo", "--version"}, LaunchQuery::Version},
        {{"orbalo"}, LaunchQuery::None},
        {{"orbalo", "ride.MP4", "--help"}, LaunchQuery::None}, // a movie may be named so; the window opens
        {{"orbalo", "--f", "--version"}, LaunchQuery::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.back());
        EXPECT_EQ(launchQuery(c.args), c.query);
    }
    const std::string usage = launchUsage();
    for (const char* part : {"Usage: orbalo ", "--f MOVIE", "--help", "--version", "Example:\n  orbalo "})
        EXPECT_NE(usage.find(part), std::string::npos) << part;
}

namespace {

// lstat describes a link itself and not its target, so a link cannot pass for a private folder.
// The mask keeps the nine permission bits. If the call fails, the zeroed struct gives 0, which
// does not match the 0700 the tests expect.
int modeOf(const fs::path& p)
{
    struct stat st { };
    lstat(p.c_str(), &st);
    return int(st.st_mode & 0777);
}

// Sets a variable for the length of a scope and puts the old state back at its end. The optional
// keeps a variable that was unset apart from one that was empty, so the first is removed again and
// the second restored as empty. Only the pointer to the name is kept, so the name has to outlive
// the object; the tests pass literals.
class EnvironmentVariable {
public:
    EnvironmentVariable(const char* name, const std::string& value) : name_(name)
    {
        if (const char* old = getenv(name))
            old_ = old;
        setenv(name, value.c_str(), 1);
    }
    ~EnvironmentVariable()
    {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

} // namespace

TEST(TemporaryFolder, IsPrivateToTheUserAndPrefersTheRuntimeFolder)
{
    TempDir runtime;
    // A runtime folder is meant to be open to its user alone, so the test sets that mode itself
    // and does not depend on the umask.
    fs::permissions(runtime.path(), fs::perms::owner_all, fs::perm_options::replace);
    // Declared after the directory and so destroyed before it: the variable never names a
    // directory that is already gone.
    EnvironmentVariable xdg("XDG_RUNTIME_DIR", runtime.path().string());
    const std::string temp = CommonUtility::temporaryDirectory();
    EXPECT_EQ(temp, (runtime / "TIL").string());
    EXPECT_EQ(modeOf(temp), 0700);
    // A folder left wider open is narrowed.
    fs::permissions(temp, fs::perms::all, fs::perm_options::replace);
    // The second call finds the folder at 0777 and must return the same path with the mode back at
    // 0700.
    EXPECT_EQ(CommonUtility::temporaryDirectory(), temp);
    EXPECT_EQ(modeOf(temp), 0700);
}

TEST(TemporaryFolder, ALinkInItsPlaceIsNotUsed)
{
    TempDir runtime, elsewhere;
    fs::permissions(runtime.path(), fs::perms::owner_all, fs::perm_options::replace);
    // The link leads to a real directory, so a check that follows links would accept it.
    fs::create_directory_symlink(elsewhere.path(), runtime / "TIL");
    EnvironmentVariable xdg("XDG_RUNTIME_DIR", runtime.path().string());
    const std::string temp = CommonUtility::temporaryDirectory();
    EXPECT_NE(temp, (runtime / "TIL").string());
    EXPECT_FALSE(fs::is_symlink(temp));
    EXPECT_EQ(modeOf(temp), 0700);
    // The fallback lies directly in the system's temporary directory. equivalent compares the
    // directories themselves, so a different spelling of the path does no harm.
    EXPECT_TRUE(fs::equivalent(fs::path(temp).parent_path(), fs::temp_directory_path()));
}

TEST(TemporaryFolder, QuitRemovesTheRunFilesWithoutFollowingLinks)
{
    TempDir runtime, outside;
    fs::permissions(runtime.path(), fs::perms::owner_all, fs::perm_options::replace);
    EnvironmentVariable xdg("XDG_RUNTIME_DIR", runtime.path().string());
    const fs::path temp = CommonUtility::temporaryDirectory();
    testsupport::writeFile(outside / "keep.txt", "precious");
    fs::create_directories(temp / "Converted_TempFiles" / "inner");
    testsupport::writeFile(temp / "Converted_TempFiles" / "inner" / "a.wav", "x");
    // A removal that went through this link would delete keep.txt, which is read again below.
    fs::create_directory_symlink(outside.path(), temp / "Converted_TempFiles" / "link");
    // Left empty, so that it has to go as well before the folder around it can be removed.
    fs::create_directories(temp / "ZentraExtractAudio");
    apptemp::removeRunFiles();
    EXPECT_FALSE(fs::exists(temp / "Converted_TempFiles"));
    EXPECT_FALSE(fs::exists(temp)); // empty afterwards, so removed too
    EXPECT_EQ(testsupport::readFile(outside / "keep.txt"), "precious");

    // A link standing for the whole folder is removed as a link.
    fs::create_directories(temp);
    fs::create_directory_symlink(outside.path(), temp / "Converted_TempFiles");
    apptemp::removeRunFiles();
    // symlink_status looks at the link itself; exists on the plain path would follow it and also
    // say no for a link left dangling.
    EXPECT_FALSE(fs::exists(fs::symlink_status(temp / "Converted_TempFiles")));
    EXPECT_EQ(testsupport::readFile(outside / "keep.txt"), "precious");

    // Files of others in the folder stay, and so does the folder.
    fs::create_directories(temp / "ZentraExtractAudio");
    // One remaining file keeps its subfolder from being empty, and with it the folder above.
    testsupport::writeFile(temp / "ZentraExtractAudio" / "other.wav", "x");
    apptemp::removeRunFiles();
    EXPECT_TRUE(fs::exists(temp / "ZentraExtractAudio" / "other.wav"));
}
