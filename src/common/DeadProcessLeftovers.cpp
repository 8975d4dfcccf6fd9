#include "common/DeadProcessLeftovers.h"

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orbalo {

namespace fs = std::filesystem;

namespace leftovers {
namespace {

// The entry at path is still the one open as fd (nobody put another in its place).
bool nameHoldsEntry(const std::string& path, const struct stat& opened)
{
    struct stat now { };
    return ::lstat(path.c_str(), &now) == 0 && now.st_dev == opened.st_dev && now.st_ino == opened.st_ino;
}

bool removeEntry(const std::string& path, Kind kind, int fd)
{
    struct stat st { };
    if (::fstat(fd, &st) != 0 || st.st_uid != ::geteuid())
        return false;
    if (kind == Kind::File ? !S_ISREG(st.st_mode) : !S_ISDIR(st.st_mode))
        return false;
    // A run that is still at work holds its entry locked.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || !nameHoldsEntry(path, st))
        return false;
    if (kind == Kind::File)
        return ::unlink(path.c_str()) == 0;
    std::error_code ec;
    // remove_all removes links found inside as links.
    return fs::remove_all(path, ec) > 0 && !ec;
}

} // namespace

bool processIsGone(pid_t pid)
{
    return pid > 0 && ::kill(pid, 0) != 0 && errno == ESRCH;
}

pid_t processIdOfDigits(const std::string& digits)
{
    if (digits.empty() || digits.size() > 9 || digits[0] == '0')
        return 0;
    pid_t pid = 0;
    for (char c : digits) {
        if (c < '0' || c > '9')
            return 0;
        pid = pid * 10 + (c - '0');
    }
    return pid;
}

int removeLeftovers(const std::string& folder, Kind kind, const ProcessOfName& processOf)
{
    int removed = 0;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const pid_t pid = processOf(it->path().filename().string());
        if (pid <= 0 || pid == ::getpid() || !processIsGone(pid))
            continue;
        const std::string path = it->path().string();
        const int flags = O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | (kind == Kind::Folder ? O_DIRECTORY : 0);
        const int fd = ::open(path.c_str(), flags);
        if (fd < 0)
            continue; // a link, or not of the kind looked for
        if (removeEntry(path, kind, fd))
            ++removed;
        ::close(fd);
    }
    return removed;
}

} // namespace leftovers

} // namespace orbalo
