// The start-up check of the temporary, runtime, settings, cache and data folders.
#include "common/UsableFolders.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

using namespace orbalo;

namespace fs = std::filesystem;
using testsupport::TempDir;
using namespace usablefolders;

namespace {

// A folder nobody may make anything in, not even the super-user.
constexpr const char* kCannotBeCreated = "/proc/self/orbalo-no-such-folder";

// Every folder of the environment in the test's own folder, usable.
Environment usableEnvironment(const TempDir& dir)
{
    // The environment is filled by hand, so the checks do not depend on the real variables of
    // whoever runs the tests.
    Environment env;
    env.tmpdir = (dir / "tmp").string();
    env.runtime = (dir / "runtime").string();
    env.home = (dir / "home").string();
    env.configHome = (dir / "home/.config").string();
    env.cacheHome = (dir / "home/.cache").string();
    env.dataHome = (dir / "home/.local/share").string();
    env.uid = geteuid();
    // Only the runtime folder is made beforehand, because a missing one is reported and not
    // created. The others may be absent, as the check makes them itself.
    fs::create_directories(env.runtime);
    // Sets access for the owner alone, whatever the umask left, as is required of a runtime
    // folder.
    fs::permissions(env.runtime, fs::perms::owner_all, fs::perm_options::replace);
    return env;
}

// The reference points into the given vector, which must therefore outlive its use. A temporary
// vector will do only when the result is read within the same expression.
const FolderCheck& checkOf(const std::vector<FolderCheck>& checks, Role role)
{
    for (const FolderCheck& c : checks)
        if (c.role == role)
            return c;
    throw std::logic_error("no check of that folder");
}

} // namespace

TEST(UsableFolders, ProbeTellsWhyAFolderCannotBeUsed)
{
    TempDir dir;
    testsupport::writeFile(dir / "file", "x");
    fs::create_directories(dir / "folder");
    struct Case {
        const char* name;
        std::string path;
        Missing missing;
        Problem expected;
        // Tells whether a folder is at the path after the probe. It shows that a missing one was
        // really made, or was left unmade where it must already exist.
        bool existsAfter;
    };
    // A file anywhere along the path is reported as such and not as a plain failure to create. An
    // empty path counts as not absolute, and "new/deeper" needs two levels to be made.
    const Case cases[] = {
        {"a usable folder", (dir / "folder").string(), Missing::Make, Problem::None, true},
        {"a file in its place", (dir / "file").string(), Missing::Make, Problem::FileInPlace, false},
        {"a file in its path", (dir / "file/sub").string(), Missing::Make, Problem::FileInPlace, false},
        {"missing, with parents that can be made", (dir / "new/deeper").string(), Missing::Make, Problem::None, true},
        {"missing, and must not be made", (dir / "absent").string(), Missing::MustExist, Problem::Missing, false},
        {"missing, and cannot be made", kCannotBeCreated, Missing::Make, Problem::CannotCreate, false},
        {"a relative path", "relative/folder", Missing::Make, Problem::NotAbsolute, false},
        {"not set", "", Missing::Make, Problem::NotAbsolute, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(probe(c.path, c.missing), c.expected);
        EXPECT_EQ(fs::is_directory(c.path), c.existsAfter);
    }
    // The look leaves nothing behind in the folders it looked in.
    EXPECT_TRUE(fs::is_empty(dir / "folder"));
    EXPECT_TRUE(fs::is_empty(dir / "new/deeper"));
}

TEST(UsableFolders, ProbeRefusesAFolderThatCannotBeWritten)
{
    // Permission bits do not hold back the super-user, so the locked folder would pass as usable
    // and the test would fail for no reason.
    if (geteuid() == 0)
        GTEST_SKIP() << "the super-user writes in any folder";
    TempDir dir;
    fs::create_directories(dir / "locked");
    // Read and execute let the owner list and enter the folder but make nothing in it. The folder
    // itself then cannot be written, while one inside it cannot be created.
    fs::permissions(dir / "locked", fs::perms::owner_read | fs::perms::owner_exec, fs::perm_options::replace);
    EXPECT_EQ(probe((dir / "locked").string()), Problem::CannotWrite);
    EXPECT_EQ(probe((dir / "locked/inner").string()), Problem::CannotCreate);
}

TEST(UsableFolders, TheFirstUsableCandidateIsChosen)
{
    TempDir dir;
    testsupport::writeFile(dir / "file", "x");
    fs::create_directories(dir / "first");
    fs::create_directories(dir / "second");
    const std::string file = (dir / "file").string(), first = (dir / "first").string(),
                      second = (dir / "second").string();
    // The order of the list decides, not the names: a usable folder wins over later usable ones,
    // and unusable ones before it are skipped. If none is left, the answer is an empty path.
    EXPECT_EQ(firstUsable({file, kCannotBeCreated, first, second}), first);
    EXPECT_EQ(firstUsable({second, first}), second);
    EXPECT_EQ(firstUsable({file, kCannotBeCreated}), "");
    EXPECT_EQ(firstUsable({}), "");
}

TEST(UsableFolders, TemporaryCandidatesGoFromTmpdirToTheCacheFolder)
{
    Environment env;
    env.cacheHome = "/home/u/.cache";
    env.tmpdir = "/scratch";
    EXPECT_EQ(temporaryCandidates(env),
              (std::vector<std::string>{"/scratch", "/tmp", "/var/tmp", "/home/u/.cache/orbalo-temporary"}));
    // A TMPDIR that is already one of the fixed candidates is listed once, not twice, and an unset
    // one adds no blank entry.
    env.tmpdir = "/tmp";
    EXPECT_EQ(temporaryCandidates(env),
              (std::vector<std::string>{"/tmp", "/var/tmp", "/home/u/.cache/orbalo-temporary"}));
    env.tmpdir.clear();
    EXPECT_EQ(temporaryCandidates(env),
              (std::vector<std::string>{"/tmp", "/var/tmp", "/home/u/.cache/orbalo-temporary"}));
}

TEST(UsableFolders, UsableFoldersSayNothing)
{
    TempDir dir;
    const auto checks = check(usableEnvironment(dir));
    // One check for each of the temporary, runtime, settings, cache and data folders, whether or
    // not there is anything to report.
    ASSERT_EQ(checks.size(), 5u);
    for (const FolderCheck& c : checks) {
        EXPECT_EQ(c.verdict, Verdict::Usable) << c.wanted;
        EXPECT_TRUE(sentence(c).isEmpty());
    }
    EXPECT_TRUE(sentences(checks).isEmpty());
    // A runtime folder that is not set is left to Qt and the sound server.
    Environment unset = usableEnvironment(dir);
    // An empty path given to probe() is a problem, but here it must not become one, so check() has
    // to treat an unset runtime folder apart.
    unset.runtime.clear();
    EXPECT_EQ(checkOf(check(unset), Role::Runtime).verdict, Verdict::Usable);
}

TEST(UsableFolders, EachUnusableFolderIsNamedWithWhatItCosts)
{
    TempDir dir;
    testsupport::writeFile(dir / "file", "x");
    const std::string file = (dir / "file").string();
    struct Case {
        const char* name;
        Role role;
        // Spoils one setting of an otherwise usable environment. It is a plain function pointer,
        // so the lambdas cannot capture anything, and the path of the file is handed in as a
        // parameter.
        void (*spoil)(Environment&, const std::string& file);
        Verdict verdict;
        Problem problem;
        const char* cost; // words of what it costs, or of the replacement
    };
    // Only the temporary folder falls back in these cases, since it has further candidates to try.
    // For the foreign runtime folder the expected user id is changed and not the folder's owner,
    // because changing an owner needs special rights.
    const Case cases[] = {
        {"temporary folder naming a file", Role::Temporary, [](Environment& e, const std::string& f) { e.tmpdir = f; },
         Verdict::FellBack, Problem::FileInPlace, "instead"},
        {"runtime folder naming a file", Role::Runtime, [](Environment& e, const std::string& f) { e.runtime = f; },
         Verdict::Unusable, Problem::FileInPlace, "without sound"},
        {"runtime folder missing", Role::Runtime,
         [](Environment& e, const std::string& f) { e.runtime = f + "-absent"; }, Verdict::Unusable, Problem::Missing,
         "without sound"},
        {"runtime folder of another user", Role::Runtime, [](Environment& e, const std::string&) { e.uid += 1; },
         Verdict::Unusable, Problem::NotOwned, "without sound"},
        {"settings under a file", Role::Settings,
         [](Environment& e, const std::string& f) { e.configHome = f + "/.config"; }, Verdict::Unusable,
         Problem::FileInPlace, "kept only until"},
        {"cache that cannot be made", Role::Cache,
         [](Environment& e, const std::string&) { e.cacheHome = kCannotBeCreated; }, Verdict::Unusable,
         Problem::CannotCreate, "preview copies"},
        {"data folder naming a file", Role::Data, [](Environment& e, const std::string& f) { e.dataHome = f; },
         Verdict::Unusable, Problem::FileInPlace, "log"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Built anew in each round, so that a setting spoilt by one case does not carry over into
        // the next. Folders left from earlier rounds do no harm.
        Environment env = usableEnvironment(dir);
        c.spoil(env, file);
        // Kept in a variable because the check found below is a reference into it.
        const auto checks = check(env);
        const FolderCheck& found = checkOf(checks, c.role);
        EXPECT_EQ(found.verdict, c.verdict);
        EXPECT_EQ(found.problem, c.problem);
        const QString text = sentence(found);
        EXPECT_TRUE(text.contains(QString::fromStdString(found.wanted))) << text.toStdString();
        EXPECT_TRUE(text.contains(QLatin1String(c.cost))) << text.toStdString();
        if (found.verdict == Verdict::FellBack) {
            // The replacement has to pass the same probe as any other folder, and the sentence
            // must name it next to the path that was wanted.
            EXPECT_EQ(probe(found.used), Problem::None);
            EXPECT_TRUE(text.contains(QString::fromStdString(found.used))) << text.toStdString();
        }
        // Only the spoilt folder is told of, once.
        EXPECT_EQ(sentences(checks), QStringList{text});
    }
}

TEST(UsableFolders, FolderWithoutReplacementSaysWhatIsLost)
{
    struct Case {
        // Filled in directly with role, wanted path, verdict, problem and used path. This covers
        // states that are hard to bring about on a real machine, such as a temporary folder with
        // no replacement at all, and the named folders need not exist.
        FolderCheck check;
        const char* words;
    };
    const Case cases[] = {
        {{Role::Temporary, "/scratch", Verdict::Unusable, Problem::CannotWrite, ""}, "without sound"},
        {{Role::Temporary, "/scratch", Verdict::FellBack, Problem::Missing, "/var/tmp"}, "\"/var/tmp\" instead"},
        {{Role::Runtime, "/run/x", Verdict::FellBack, Problem::NotOwned, "/run/user/7"}, "\"/run/user/7\" instead"},
    };
    for (const Case& c : cases) {
        const QString text = sentence(c.check);
        EXPECT_TRUE(text.contains(QString::fromStdString(c.check.wanted))) << text.toStdString();
        EXPECT_TRUE(text.contains(QLatin1String(c.words))) << text.toStdString();
        // None of the paths or words contains a percent sign, so one in the result would be a
        // placeholder such as %1 that was given no value.
        EXPECT_FALSE(text.contains(QLatin1Char('%'))) << text.toStdString();
    }
}
