/*
 * Makes a uniquely named folder that carries the process id and holds a lock on it until the
 * object is destroyed. A later run reads the id back from the name, and removes the folder if that
 * process is gone and the lock can be taken. The kernel drops the lock when a process dies, so a
 * killed run does not block this.
 */
#include "common/RunFolder.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The process id in "<prefix>-<pid>-XXXXXX"; 0 when the name is not of that form.
pid_t processOfName(const std::string& name, const std::string& prefix)
{
    const std::string head = prefix + "-";
    if (name.rfind(head, 0) != 0)
        return 0;
    const size_t digits = head.size();
    const size_t dash = name.find('-', digits);
    // At most nine digits, so the id can't overflow, then a dash and exactly six characters. In
    // "orbalo-cli-4242-Ab12Cd" the digits start at 11, the dash is at 15 and the length is 22.
    if (dash == std::string::npos || dash == digits || dash - digits > 9 || name.size() != dash + 7)
        return 0;
    pid_t pid = 0;
    for (size_t i = digits; i < dash; ++i) {
        if (name[i] < '0' || name[i] > '9')
            return 0;
        pid = pid * 10 + (name[i] - '0');
    }
    return pid;
}

// Signal 0 only tests for the process. EPERM means that it exists but belongs to another user, so
// it counts as alive.
bool processIsAlive(pid_t pid)
{
    return kill(pid, 0) == 0 || errno == EPERM;
}

} // namespace

RunFolder::RunFolder(const std::string& base, const std::string& prefix)
{
    std::string pattern = base + "/" + prefix + "-" + std::to_string(getpid()) + "-XXXXXX";
    if (!mkdtemp(pattern.data()))
        return;
    // Set only after mkdtemp succeeded, so the destructor never removes a folder this object did
    // not make.
    path_ = pattern;
    // Close-on-exec keeps a program started from here from inheriting the descriptor and holding
    // the lock longer than this object.
    lockFd_ = open(path_.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (lockFd_ >= 0)
        flock(lockFd_, LOCK_EX | LOCK_NB); // just made: nobody else can hold it
}

RunFolder::~RunFolder()
{
    // The content goes while the lock is still held, so removeAbandoned elsewhere can't take the
    // folder halfway.
    if (!path_.empty()) {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    if (lockFd_ >= 0)
        close(lockFd_);
}

int RunFolder::removeAbandoned(const std::string& base, const std::string& prefix)
{
    int removed = 0;
    std::error_code ec;
    for (fs::directory_iterator it(base, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        const pid_t pid = processOfName(name, prefix);
        // If the system has given the id to a new process, the folder stays until a later run.
        if (pid <= 0 || pid == getpid() || processIsAlive(pid))
            continue;
        const std::string path = it->path().string();
        const int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            continue; // a link, or not a folder
        struct stat st { };
        const bool ours = fstat(fd, &st) == 0 && st.st_uid == geteuid();
        // The lock is tried without waiting; a folder that is still in use is skipped.
        if (ours && flock(fd, LOCK_EX | LOCK_NB) == 0) {
            std::error_code removeError;
            if (fs::remove_all(path, removeError) > 0 && !removeError)
                ++removed;
        }
        close(fd);
    }
    return removed;
}
