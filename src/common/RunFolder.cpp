/*
 * Makes a uniquely named folder that carries the process id in its name, holds a lock on it, and
 * deletes it on destruction. The static clean-up reads the id back out of such names and leaves
 * the search and removal to the leftovers helper.
 */
#include "common/RunFolder.h"

#include "common/DeadProcessLeftovers.h"

#include <cstdlib>
#include <filesystem>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orbalo {

namespace fs = std::filesystem;

namespace {

// The process id in "<prefix>-<pid>-XXXXXX"; 0 when the name is not of that form.
pid_t processOfName(const std::string& name, const std::string& prefix)
{
    const std::string head = prefix + "-";
    if (name.rfind(head, 0) != 0)
        return 0;
    // For "orbalo-cli-4711-a1B2c3" the head is 11 long, the dash stands at 15, and 15 + 7 = 22 is
    // the full length.
    const size_t dash = name.find('-', head.size());
    if (dash == std::string::npos || name.size() != dash + 7)
        return 0;
    return leftovers::processIdOfDigits(name.substr(head.size(), dash - head.size()));
}

} // namespace

RunFolder::RunFolder(const std::string& base, const std::string& prefix)
{
    std::string pattern = base + "/" + prefix + "-" + std::to_string(getpid()) + "-XXXXXX";
    // On failure path_ stays empty, so the destructor removes nothing.
    if (!mkdtemp(pattern.data()))
        return;
    path_ = pattern;
    lockFd_ = open(path_.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (lockFd_ >= 0)
        flock(lockFd_, LOCK_EX | LOCK_NB); // just made: nobody else can hold it
}

RunFolder::~RunFolder()
{
    if (!path_.empty()) {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    if (lockFd_ >= 0)
        close(lockFd_);
}

int RunFolder::removeAbandoned(const std::string& base, const std::string& prefix)
{
    return leftovers::removeLeftovers(base, leftovers::Kind::Folder,
                                      [&prefix](const std::string& name) { return processOfName(name, prefix); });
}

} // namespace orbalo
