#include "host/FolderTableLock.h"
#include "host/TagTable.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orbalo {

FolderTableLock::FolderTableLock(const std::string& folder) : path_(folder + "/" + kHashTableFileName + ".lock")
{
    // The lock file is removed by whoever held it last, so a file opened before
    // that may no longer be the one in the folder: lock, then check that the
    // name still holds the locked file, else start over.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const int fd = ::open(path_.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd < 0) {
            problem_ = "cannot open " + path_ + ": " + std::strerror(errno);
            return;
        }
        int locked;
        do {
            locked = ::flock(fd, LOCK_EX);
        } while (locked != 0 && errno == EINTR);
        struct stat byFd {
        }, byName{};
        if (locked == 0 && ::fstat(fd, &byFd) == 0 && S_ISREG(byFd.st_mode) && ::lstat(path_.c_str(), &byName) == 0 &&
            byFd.st_dev == byName.st_dev && byFd.st_ino == byName.st_ino) {
            fd_ = fd;
            return;
        }
        const bool notAFile = locked == 0 && !S_ISREG(byFd.st_mode);
        ::close(fd);
        if (locked != 0 || notAFile) {
            problem_ = "cannot lock " + path_;
            return;
        }
    }
    problem_ = "cannot lock " + path_ + ": it keeps being replaced";
}

FolderTableLock::~FolderTableLock()
{
    if (fd_ < 0)
        return;
    ::unlink(path_.c_str());
    ::close(fd_);
}

} // namespace orbalo
