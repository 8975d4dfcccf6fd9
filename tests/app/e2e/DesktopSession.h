#pragma once
// A private X server and the real program on it, for end-to-end tests: the
// test starts both itself and stops them by their process ids.
#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

namespace orbalo {

namespace e2e {

// A child process with its standard error written to a file.
class Child {
public:
    Child() = default;
    ~Child();
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    // Starts argv with extra environment variables (an empty value unsets one).
    bool start(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
               const std::filesystem::path& errorLog);
    // Waits for the end; the exit code, or none when it did not end in time
    // (or was ended by a signal: then -signal).
    std::optional<int> wait(std::chrono::seconds timeout);
    bool running();
    void stop(); // SIGTERM, then SIGKILL after a while
    pid_t pid() const { return pid_; }

private:
    pid_t pid_ = -1;
    std::optional<int> status_;
};

// Xvfb on a free display, 1920 x 1080 x 24, no window manager.
class VirtualDisplay {
public:
    VirtualDisplay();
    ~VirtualDisplay();
    bool ok() const { return !name_.empty(); }
    const std::string& name() const { return name_; } // ":N"

private:
    pid_t pid_ = -1;
    std::string name_;
};

// A private session bus with the accessibility bus on it, for driving a
// program through its accessibility tree. Both are stopped by their ids.
class AccessibilityBus {
public:
    // Its socket and logs go into folder.
    explicit AccessibilityBus(const std::filesystem::path& folder);
    // Whether the tools are installed (dbus-daemon, the accessibility bus launcher, pyatspi).
    static bool available();
    bool ok() const { return ok_; }
    // DBUS_SESSION_BUS_ADDRESS for the program and the driver.
    const std::string& address() const { return address_; }

private:
    Child bus_, launcher_;
    std::string address_;
    bool ok_ = false;
};

// Waits until the file holds a line containing the text (or the time is up).
bool waitForLine(const std::filesystem::path& file, const std::string& text, std::chrono::seconds timeout,
                 Child* child = nullptr);

} // namespace e2e

} // namespace orbalo
