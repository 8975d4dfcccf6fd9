/*
 * Gives tests their surroundings and runs programs for them. PrivateRuntimeFolder changes
 * environment variables of the whole process, and children started by runCommand inherit them.
 * Both ffmpeg helpers go through runCommand, which forks, lets execArguments replace the child and
 * collects its output through a pipe. The source folder and the tool's path come from an
 * environment variable when it is set and not empty, otherwise from a compiled-in default.
 */
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace orbalo {

namespace fs = std::filesystem;

namespace testsupport {

fs::path sourceDir()
{
    if (const char* dir = std::getenv("ORBALO_SOURCE_DIR"); dir && *dir)
        return dir;
    return ORBALO_SOURCE_DIR_DEFAULT;
}

fs::path sharedDataDir()
{
    std::vector<fs::path> candidates;
    if (const char* dir = std::getenv("ORBALO_SHARED_DATA"); dir && *dir)
        candidates.emplace_back(dir);
    candidates.push_back(sourceDir() / ".." / "shared" / "data");
    candidates.emplace_back("/work/shared/data");
    for (const auto& c : candidates) {
        // With an error code, a candidate that cannot be examined is passed over instead of
        // throwing.
        std::error_code ec;
        if (fs::is_directory(c, ec))
            return fs::weakly_canonical(c, ec);
    }
    return {};
}

fs::path cliPath()
{
    if (const char* p = std::getenv("ORBALO_CLI"); p && *p)
        return p;
    return ORBALO_CLI_DEFAULT;
}

PrivateRuntimeFolder::PrivateRuntimeFolder()
{
    // Returning here leaves path_ empty, which tells the destructor that there is no folder to
    // remove.
    const char* shared = std::getenv("ORBALO_TEST_SHARED_RUNTIME");
    if (shared && std::string(shared) == "1")
        return;
    // mkdtemp replaces the six X in place, so the string must be writable and holds the real name
    // only afterwards.
    std::string pattern = (fs::temp_directory_path() / "orbalo-test-run-XXXXXX").string();
    if (!mkdtemp(pattern.data())) // mode 0700, as a runtime folder must be
        return;
    path_ = pattern;
    setenv("XDG_RUNTIME_DIR", path_.c_str(), 1);
    // Settings, caches (preview copies) and data of this program alone too.
    for (const auto& [variable, folder] : {std::pair{"HOME", "home"}, std::pair{"XDG_CONFIG_HOME", "home/.config"},
                                           std::pair{"XDG_CACHE_HOME", "home/.cache"},
                                           std::pair{"XDG_DATA_HOME", "home/.local/share"}}) {
        std::error_code ec;
        fs::create_directories(path_ / folder, ec);
        setenv(variable, (path_ / folder).c_str(), 1);
    }
}

PrivateRuntimeFolder::~PrivateRuntimeFolder()
{
    if (path_.empty())
        return;
    std::error_code ec;
    fs::remove_all(path_, ec);
}

TempDir::TempDir()
{
    std::random_device rd;
    std::mt19937_64 rng(rd());
    for (int attempt = 0; attempt < 100; ++attempt) {
        fs::path candidate = fs::temp_directory_path() / ("orbalo-test-" + std::to_string(rng()));
        std::error_code ec;
        // create_directory gives false for a folder that already exists, so a name in use leads to
        // another random number and is never shared.
        if (fs::create_directory(candidate, ec)) {
            path_ = candidate;
            return;
        }
    }
    throw std::runtime_error("cannot create a temporary folder");
}

TempDir::~TempDir()
{
    std::error_code ec;
    // Make read-only folders made by tests removable again.
    for (auto it = fs::recursive_directory_iterator(path_, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        if (it->is_directory(ec))
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    }
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path_, ec);
}

void execArguments(const std::vector<std::string>& argv)
{
    // execvp wants pointers to non-const characters and a null pointer at the end. The pointers
    // refer to the strings in argv, which must outlive the call.
    std::vector<char*> args;
    for (const auto& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    // Reached only when execvp fails. _exit skips the exit handlers and buffered output that the
    // child copied from the test program.
    _exit(127);
}

CommandResult runCommand(const std::vector<std::string>& argv)
{
    CommandResult result;
    int pipefd[2];
    // Without a command or a pipe, the result keeps its exit code of -1.
    if (argv.empty() || pipe(pipefd) != 0)
        return result;
    pid_t pid = fork();
    if (pid == 0) {
        dup2(pipefd[1], 1);
        dup2(pipefd[1], 2);
        close(pipefd[0]);
        close(pipefd[1]);
        execArguments(argv);
    }
    // The parent must close its copy of the write end, or read would never report the end of the
    // output.
    close(pipefd[1]);
    std::array<char, 4096> buf;
    ssize_t n;
    // Reading comes before waiting: a child that fills the pipe would block, and waitpid would
    // then never return.
    while ((n = read(pipefd[0], buf.data(), buf.size())) > 0)
        result.output.append(buf.data(), static_cast<size_t>(n));
    close(pipefd[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    // A child ended by a signal gets 128 plus its number, as in a shell: signal 9 gives 137.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return result;
}

bool haveFfmpeg()
{
    // The program is tried once per process and the answer kept.
    static const bool have = runCommand({"ffmpeg", "-version"}).exitCode == 0;
    return have;
}

bool ffmpeg(const std::vector<std::string>& args)
{
    std::vector<std::string> argv{"ffmpeg", "-hide_banner", "-loglevel", "error", "-nostdin", "-y"};
    argv.insert(argv.end(), args.begin(), args.end());
    CommandResult r = runCommand(argv);
    if (r.exitCode != 0) {
        ADD_FAILURE() << "ffmpeg failed (" << r.exitCode << "): " << r.output;
        return false;
    }
    return true;
}

std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void writeFile(const fs::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string lastLine(const std::string& output)
{
    std::string text = output;
    // For "a\nb\n\n" this leaves "a\nb", and the result is "b".
    while (!text.empty() && text.back() == '\n')
        text.pop_back();
    const auto nl = text.rfind('\n');
    return nl == std::string::npos ? text : text.substr(nl + 1);
}

pid_t goneProcessId()
{
    const pid_t pid = fork();
    if (pid == 0)
        _exit(0);
    // Until it is waited for, an ended child remains as a zombie and its id still counts as
    // existing.
    waitpid(pid, nullptr, 0);
    return pid;
}

} // namespace testsupport

} // namespace orbalo
