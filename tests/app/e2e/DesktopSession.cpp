/*
 * Starts, watches and stops the processes that an end-to-end test runs beside itself. Child forks
 * a program with its output in a log; running() reaps it and stores its status, and wait() and
 * stop() poll through running(). VirtualDisplay forks Xvfb itself and learns the display number
 * over a pipe. AccessibilityBus uses two Child objects, the bus daemon first, because the launcher
 * is given that bus's address.
 */
#include "DesktopSession.h"

#include "TestSupport.h"

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace orbalo {

namespace e2e {

namespace {

void sleepMs(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

} // namespace

Child::~Child()
{
    stop();
}

// True means that the fork worked, not that the program could be run.
bool Child::start(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
                  const std::filesystem::path& errorLog)
{
    const pid_t pid = fork();
    if (pid < 0)
        return false;
    if (pid == 0) {
        for (const auto& [k, v] : env) {
            if (v.empty())
                unsetenv(k.c_str());
            else
                setenv(k.c_str(), v.c_str(), 1);
        }
        const int err = open(errorLog.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int null = open("/dev/null", O_RDWR);
        if (err >= 0) {
            // Standard output joins standard error in the log, so waitForLine sees what is written
            // to either.
            dup2(err, 2);
            dup2(err, 1);
        }
        if (null >= 0)
            dup2(null, 0);
        testsupport::execArguments(argv);
    }
    pid_ = pid;
    status_.reset();
    return true;
}

bool Child::running()
{
    if (pid_ < 0 || status_)
        return false;
    int status = 0;
    const pid_t r = waitpid(pid_, &status, WNOHANG);
    if (r == pid_) {
        // A child can be reaped only once, so its status is kept: exit code 3 gives 3, SIGKILL
        // gives -9.
        status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
        return false;
    }
    return true;
}

std::optional<int> Child::wait(std::chrono::seconds timeout)
{
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (running() && std::chrono::steady_clock::now() < end)
        sleepMs(50);
    return status_;
}

void Child::stop()
{
    // This also reaps a child that has already ended, so no signal goes to a process id that may
    // since belong to another process.
    if (!running())
        return;
    kill(pid_, SIGTERM);
    if (!wait(std::chrono::seconds(10))) {
        kill(pid_, SIGKILL);
        wait(std::chrono::seconds(10));
    }
}

VirtualDisplay::VirtualDisplay()
{
    int fds[2];
    if (pipe(fds) != 0)
        return;
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        dup2(fds[1], 3);
        const int null = open("/dev/null", O_RDWR);
        dup2(null, 1);
        dup2(null, 2);
        execlp("Xvfb", "Xvfb", "-displayfd", "3", "-screen", "0", "1920x1080x24", "-nolisten", "tcp", "-noreset",
               static_cast<char*>(nullptr));
        _exit(127);
    }
    // With this end still open, the read below would never see the end of the pipe if Xvfb ended
    // without writing.
    close(fds[1]);
    if (pid < 0) {
        close(fds[0]);
        return;
    }
    pid_ = pid;
    // Xvfb writes its display number when it is ready.
    std::string number;
    char c = 0;
    while (read(fds[0], &c, 1) == 1 && c != '\n')
        number += c;
    close(fds[0]);
    if (!number.empty())
        name_ = ":" + number;
}

VirtualDisplay::~VirtualDisplay()
{
    // A pid of -1 must not reach kill, which would then signal every process the user may signal.
    if (pid_ <= 0)
        return;
    kill(pid_, SIGTERM);
    int status = 0;
    for (int i = 0; i < 200 && waitpid(pid_, &status, WNOHANG) == 0; ++i)
        sleepMs(50);
    // If the loop has reaped Xvfb, waitpid answers -1 here, not 0, and no SIGKILL follows.
    if (waitpid(pid_, &status, WNOHANG) == 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, &status, 0);
    }
}

namespace {

constexpr const char* kBusLauncher = "/usr/libexec/at-spi-bus-launcher";

} // namespace

bool AccessibilityBus::available()
{
    return testsupport::runCommand({"sh", "-c", "command -v dbus-daemon"}).exitCode == 0 &&
        access(kBusLauncher, X_OK) == 0 && testsupport::runCommand({"/usr/bin/python3", "-c", "import pyatspi"}).exitCode == 0;
}

AccessibilityBus::AccessibilityBus(const std::filesystem::path& folder)
{
    const std::filesystem::path socket = folder / "session-bus";
    address_ = "unix:path=" + socket.string();
    if (!bus_.start({"dbus-daemon", "--session", "--nofork", "--nopidfile", "--address=" + address_}, {},
                    folder / "session-bus.log"))
        return;
    // The daemon creates the socket when it starts to listen. After about 10 s (200 times 50 ms)
    // without it, ok_ stays false.
    for (int i = 0; i < 200 && !std::filesystem::exists(socket); ++i)
        sleepMs(50);
    if (!std::filesystem::exists(socket))
        return;
    ok_ = launcher_.start({kBusLauncher, "--launch-immediately"}, {{"DBUS_SESSION_BUS_ADDRESS", address_}},
                          folder / "accessibility-bus.log");
}

// Reads the file from its start each time, so a line written before the call counts, and a file
// that does not exist yet just holds no lines.
bool waitForLine(const std::filesystem::path& file, const std::string& text, std::chrono::seconds timeout, Child* child)
{
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < end) {
        std::ifstream in(file);
        for (std::string line; std::getline(in, line);)
            if (line.find(text) != std::string::npos)
                return true;
        if (child && !child->running())
            return false;
        sleepMs(100);
    }
    return false;
}

} // namespace e2e

} // namespace orbalo
