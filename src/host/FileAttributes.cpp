/*
 * Fills size, creation time and modification time from a single statx call.
 */
#include "host/FileAttributes.h"

#include <fcntl.h>
#include <sys/stat.h>

namespace orbalo {

std::optional<FileAttributes> readFileAttributes(const std::string& path)
{
    struct statx sx { };
    if (statx(AT_FDCWD, path.c_str(), 0, STATX_BASIC_STATS | STATX_BTIME, &sx) != 0)
        return std::nullopt;
    FileAttributes a;
    a.size = sx.stx_size;
    // The returned mask, not the requested one, tells whether a birth time was delivered.
    const int64_t created = (sx.stx_mask & STATX_BTIME) ? sx.stx_btime.tv_sec : sx.stx_mtime.tv_sec;
    a.creationDate = QDateTime::fromSecsSinceEpoch(created, Qt::UTC);
    // Widened before multiplying: 2 s and 5 ns give 2000000005.
    a.modificationNs = static_cast<int64_t>(sx.stx_mtime.tv_sec) * 1000000000 + sx.stx_mtime.tv_nsec;
    return a;
}

} // namespace orbalo
