/*
 * Answers how much space a folder's volume has left and whether files can be created in it, from
 * the system or from a replacement function set for the whole process. One mutex guards both
 * replacements. Each query copies its replacement under the lock and calls it after the lock is
 * released, so a slow replacement holds up no other thread and may itself call back into this
 * class.
 */
#include "media/VolumeInfo.h"

#include <cstdlib>
#include <mutex>
#include <sys/statvfs.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orbalo {

namespace media {

namespace {

std::mutex& queryMutex()
{
    static std::mutex m;
    return m;
}

VolumeInfo::FreeSpaceQuery& overrideQuery()
{
    static VolumeInfo::FreeSpaceQuery q;
    return q;
}

VolumeInfo::WritableQuery& overrideWritable()
{
    static VolumeInfo::WritableQuery q;
    return q;
}

std::optional<uint64_t> systemFreeSpace(const std::string& folder)
{
    struct statvfs info { };
    if (folder.empty() || statvfs(folder.c_str(), &info) != 0)
        return std::nullopt;
    // f_bavail counts blocks in units of f_frsize, not f_bsize. Both are widened before the
    // multiplication so that a large volume cannot overflow a narrower type.
    return static_cast<uint64_t>(info.f_bavail) * static_cast<uint64_t>(info.f_frsize);
}

} // namespace

std::optional<uint64_t> VolumeInfo::freeSpaceForPath(const std::string& folder)
{
    FreeSpaceQuery query;
    {
        std::lock_guard lock(queryMutex());
        query = overrideQuery();
    }
    return query ? query(folder) : systemFreeSpace(folder);
}

bool VolumeInfo::isWritableDirectory(const std::string& folder)
{
    WritableQuery query;
    {
        std::lock_guard lock(queryMutex());
        query = overrideWritable();
    }
    if (query)
        return query(folder);
    struct stat st { };
    if (folder.empty() || stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return false;
    // Creating an entry in a folder takes search permission as well as write permission.
    if (access(folder.c_str(), W_OK | X_OK) != 0)
        return false;
    // Permission bits do not tell everything (read-only mounts, a privileged user):
    // try creating a file.
    std::string probe = folder + "/.orbalo-write-test-XXXXXX";
    // mkstemp replaces the X characters in place, so probe afterwards holds the real name that
    // unlink needs.
    int fd = mkstemp(probe.data());
    if (fd < 0)
        return false;
    close(fd);
    unlink(probe.c_str());
    return true;
}

void VolumeInfo::setFreeSpaceQuery(FreeSpaceQuery query)
{
    std::lock_guard lock(queryMutex());
    overrideQuery() = std::move(query);
}

void VolumeInfo::setWritableQuery(WritableQuery query)
{
    std::lock_guard lock(queryMutex());
    overrideWritable() = std::move(query);
}

} // namespace media

} // namespace orbalo
