#pragma once
// Helpers shared by the test binaries.
#include <filesystem>
#include <string>
#include <sys/types.h>
#include <vector>

namespace orbalo {

namespace testsupport {

// The project's source folder.
std::filesystem::path sourceDir();

// The shared real-world data folder (NMEA logs, sample MP4 files), or an empty
// path when this machine does not have it. Tests that need it skip without it.
std::filesystem::path sharedDataDir();

// Path of the built orbalo-cli tool (from the ORBALO_CLI environment variable).
std::filesystem::path cliPath();

// A fresh folder under the system temp folder, removed with everything in it
// when the object goes out of scope.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

// The process's own runtime folder (XDG_RUNTIME_DIR) and home, made by every
// test program's main: the program's temporary folder ("TIL"), its settings
// and its caches lie in it, so test programs that ctest runs side by side
// never share temporary files, settings or preview copies. Children
// started with ORBALO_TEST_SHARED_RUNTIME=1 keep the runtime folder given to
// them. Removed with its content when the object goes.
class PrivateRuntimeFolder {
public:
    PrivateRuntimeFolder();
    ~PrivateRuntimeFolder();
    PrivateRuntimeFolder(const PrivateRuntimeFolder&) = delete;
    PrivateRuntimeFolder& operator=(const PrivateRuntimeFolder&) = delete;

private:
    std::filesystem::path path_;
};

struct CommandResult {
    int exitCode = -1;
    std::string output; // standard output and standard error together
};

// In a forked child: replaces the process with the program and its arguments
// (no shell); exits with 127 when it cannot be started.
[[noreturn]] void execArguments(const std::vector<std::string>& argv);

// Runs a program with arguments (no shell), capturing its output.
CommandResult runCommand(const std::vector<std::string>& argv);

// The id of a process that has ended: a child started and waited for.
pid_t goneProcessId();

// True when the ffmpeg command-line tool can be run.
bool haveFfmpeg();

// Runs the ffmpeg command line with the given arguments (quiet, overwrite).
// Fails the current test when ffmpeg reports an error.
bool ffmpeg(const std::vector<std::string>& args);

std::string readFile(const std::filesystem::path& path);
// The last line of a program's output (trailing line ends ignored).
std::string lastLine(const std::string& output);
void writeFile(const std::filesystem::path& path, const std::string& bytes);

} // namespace testsupport

} // namespace orbalo
