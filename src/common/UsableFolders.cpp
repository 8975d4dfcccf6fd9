/*
 * Tests folders by making and writing something in them, and turns the outcomes into verdicts,
 * replacements and localized sentences. checkAtStart reads the environment, check runs one
 * function per role, and these all rest on probe. A replacement found for the temporary or runtime
 * folder is then written back to the environment. sentence and sentences build their texts
 * afterwards from the stored FolderCheck values alone.
 */
#include "common/UsableFolders.h"

#include "common/Localization.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace orbalo {

namespace fs = std::filesystem;

namespace usablefolders {
namespace {

// A private folder can be made in the folder, and a file written in that.
bool canWriteIn(const std::string& folder)
{
    // mkdtemp fills in the X's with a name not yet taken, so two programs checking the same folder
    // do not collide.
    std::string pattern = folder + "/.orbalo-check-XXXXXX";
    if (!mkdtemp(pattern.data())) // mode 0700
        return false;
    const std::string file = pattern + "/probe";
    const int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    bool written = false;
    if (fd >= 0) {
        written = write(fd, "x", 1) == 1;
        // close stands first so that it runs even after a failed write. Its result counts too,
        // because some file systems report a write error only on closing.
        written = close(fd) == 0 && written;
        unlink(file.c_str());
    }
    // rmdir takes only an empty folder, so the probe file has to be unlinked before this.
    rmdir(pattern.c_str());
    return written;
}

std::string variable(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

// An XDG base folder: the variable when it names an absolute path, else the one under home.
std::string baseFolder(const char* name, const std::string& home, const char* underHome)
{
    // A relative value is ignored, not reported: XDG_CONFIG_HOME "conf" with HOME "/home/user"
    // gives "/home/user/.config". Without HOME the result is "/.config", which is still absolute.
    const std::string value = variable(name);
    if (!value.empty() && value[0] == '/')
        return value;
    return (home.empty() ? std::string() : home) + underHome;
}

FolderCheck checkTemporary(const Environment& env)
{
    const std::vector<std::string> candidates = temporaryCandidates(env);
    FolderCheck c;
    c.role = Role::Temporary;
    // The list has a first element even without TMPDIR, since the fixed folders are added in any
    // case; "/tmp" is then the wanted one.
    c.wanted = candidates.front();
    c.problem = probe(c.wanted);
    if (c.problem == Problem::None)
        return c;
    // The first candidate has just failed, so the search starts at the second.
    c.used = firstUsable({candidates.begin() + 1, candidates.end()});
    c.verdict = c.used.empty() ? Verdict::Unusable : Verdict::FellBack;
    return c;
}

// A runtime folder must be there already and be the user's own.
Problem probeRuntime(const std::string& path, unsigned uid)
{
    const Problem problem = probe(path, Missing::MustExist);
    struct stat st { };
    // Ownership is looked at only after the probe has passed, so a missing or unwritable folder is
    // reported as that and not as someone else's.
    if (problem == Problem::None && (stat(path.c_str(), &st) != 0 || st.st_uid != uid))
        return Problem::NotOwned;
    return problem;
}

FolderCheck checkRuntime(const Environment& env)
{
    FolderCheck c;
    c.role = Role::Runtime;
    c.wanted = env.runtime;
    // The defaults stand here: Usable with no problem, so an unset variable yields no sentence and
    // no change to the environment.
    if (env.runtime.empty())
        return c;
    c.problem = probeRuntime(env.runtime, env.uid);
    if (c.problem == Problem::None)
        return c;
    // The folder the login made for the user, where the sound server listens.
    const std::string login = "/run/user/" + std::to_string(env.uid);
    // When the variable already names the login folder, it has just failed and is not probed
    // again; used then stays empty and the verdict is Unusable.
    if (login != env.runtime && probeRuntime(login, env.uid) == Problem::None)
        c.used = login;
    c.verdict = c.used.empty() ? Verdict::Unusable : Verdict::FellBack;
    return c;
}

// These folders have no replacement, so the verdict is never FellBack, and sentenceFormat needs
// just one text for each of their roles.
FolderCheck checkHomeFolder(Role role, const std::string& folder)
{
    FolderCheck c;
    c.role = role;
    c.wanted = folder;
    c.problem = probe(folder);
    c.verdict = c.problem == Problem::None ? Verdict::Usable : Verdict::Unusable;
    return c;
}

QString problemText(Problem problem)
{
    switch (problem) {
    case Problem::None: break;
    case Problem::NotAbsolute: return localizedText("FOLDER_NOT_ABSOLUTE");
    case Problem::FileInPlace: return localizedText("FOLDER_FILE_IN_PLACE");
    case Problem::Missing: return localizedText("FOLDER_MISSING");
    case Problem::CannotCreate: return localizedText("FOLDER_CANNOT_CREATE");
    case Problem::CannotWrite: return localizedText("FOLDER_CANNOT_WRITE");
    case Problem::NotOwned: return localizedText("FOLDER_NOT_OWNED");
    }
    return {};
}

// The text of a check that could not use its folder: "%1" the folder, "%2" why, "%3" the replacement.
QString sentenceFormat(const FolderCheck& c)
{
    const bool fellBack = c.verdict == Verdict::FellBack;
    switch (c.role) {
    case Role::Temporary:
        return fellBack ? localizedText("TEMPORARY_FOLDER_REPLACED_MSG")
                        : localizedText("TEMPORARY_FOLDER_UNUSABLE_MSG");
    case Role::Runtime:
        return fellBack ? localizedText("RUNTIME_FOLDER_REPLACED_MSG") : localizedText("RUNTIME_FOLDER_UNUSABLE_MSG");
    case Role::Settings: return localizedText("SETTINGS_FOLDER_UNUSABLE_MSG");
    case Role::Cache: return localizedText("CACHE_FOLDER_UNUSABLE_MSG");
    case Role::Data: return localizedText("DATA_FOLDER_UNUSABLE_MSG");
    }
    return {};
}

} // namespace

Problem probe(const std::string& path, Missing missing)
{
    if (path.empty() || path[0] != '/')
        return Problem::NotAbsolute;
    struct stat st { };
    if (stat(path.c_str(), &st) != 0) {
        // ENOTDIR means that a parent in the path is a file, as in "/etc/hosts/sub".
        if (errno == ENOTDIR)
            return Problem::FileInPlace;
        // Every other stat error counts as missing here, a parent that may not be searched
        // included. Where making is allowed, the attempt below decides instead.
        if (missing == Missing::MustExist)
            return Problem::Missing;
        // The error_code form reports a failure without throwing, so it can be turned into a
        // Problem.
        std::error_code ec;
        fs::create_directories(path, ec);
        if (ec)
            return ec == std::errc::not_a_directory ? Problem::FileInPlace : Problem::CannotCreate;
        // The first stat failed and left no usable mode in st; the folder check below needs this
        // second look.
        if (stat(path.c_str(), &st) != 0)
            return Problem::CannotCreate;
    }
    if (!S_ISDIR(st.st_mode))
        return Problem::FileInPlace;
    return canWriteIn(path) ? Problem::None : Problem::CannotWrite;
}

std::string firstUsable(const std::vector<std::string>& candidates)
{
    // Probing may create folders. Stopping at the first success keeps the later candidates from
    // being made needlessly.
    for (const std::string& candidate : candidates)
        if (probe(candidate) == Problem::None)
            return candidate;
    return {};
}

Environment Environment::ofProcess()
{
    Environment env;
    env.tmpdir = variable("TMPDIR");
    env.runtime = variable("XDG_RUNTIME_DIR");
    env.home = variable("HOME");
    // HOME must be read before these three lines, which build their defaults on it.
    env.configHome = baseFolder("XDG_CONFIG_HOME", env.home, "/.config");
    env.cacheHome = baseFolder("XDG_CACHE_HOME", env.home, "/.cache");
    env.dataHome = baseFolder("XDG_DATA_HOME", env.home, "/.local/share");
    env.uid = geteuid();
    return env;
}

std::vector<std::string> temporaryCandidates(const Environment& env)
{
    std::vector<std::string> candidates;
    if (!env.tmpdir.empty())
        candidates.push_back(env.tmpdir);
    // TMPDIR "/tmp" gives "/tmp", "/var/tmp" and the cache one, without a repeat. Comparing with
    // the front is enough because the three fixed folders differ from each other. The comparison
    // is by text, so "/tmp/" counts as another folder.
    for (const std::string& folder :
         {std::string("/tmp"), std::string("/var/tmp"), env.cacheHome + "/orbalo-temporary"})
        if (candidates.empty() || candidates.front() != folder)
            candidates.push_back(folder);
    return candidates;
}

std::vector<FolderCheck> check(const Environment& env)
{
    // The order of this list is the order in which the sentences appear.
    return {checkTemporary(env), checkRuntime(env), checkHomeFolder(Role::Settings, env.configHome),
            checkHomeFolder(Role::Cache, env.cacheHome), checkHomeFolder(Role::Data, env.dataHome)};
}

QString sentence(const FolderCheck& c)
{
    if (c.verdict == Verdict::Usable)
        return {};
    const QString wanted = QString::fromStdString(c.wanted);
    // Passing the texts in one arg call replaces the markers in a single pass, so a "%2" inside a
    // folder name is not taken for a marker.
    if (c.verdict == Verdict::FellBack)
        return sentenceFormat(c).arg(wanted, problemText(c.problem), QString::fromStdString(c.used));
    return sentenceFormat(c).arg(wanted, problemText(c.problem));
}

QStringList sentences(const std::vector<FolderCheck>& checks)
{
    QStringList lines;
    for (const FolderCheck& c : checks)
        if (c.verdict != Verdict::Usable)
            lines << sentence(c);
    return lines;
}

const std::vector<FolderCheck>& checkAtStart()
{
    // The static's initializer runs once, even if several threads make the first call, so the
    // environment is changed a single time.
    static const std::vector<FolderCheck> checks = [] {
        std::vector<FolderCheck> result = check(Environment::ofProcess());
        for (const FolderCheck& c : result) {
            // Only these two roles have a variable to rewrite; the null name makes the home
            // folders skip both branches below.
            const char* name = c.role == Role::Temporary ? "TMPDIR"
                : c.role == Role::Runtime                ? "XDG_RUNTIME_DIR"
                                                         : nullptr;
            // A temporary folder without a replacement matches neither branch, so TMPDIR keeps its
            // value.
            if (name && c.verdict == Verdict::FellBack)
                setenv(name, c.used.c_str(), 1);
            else if (c.role == Role::Runtime && c.verdict == Verdict::Unusable)
                unsetenv(name);
        }
        return result;
    }();
    return checks;
}

} // namespace usablefolders

} // namespace orbalo
