#pragma once
// Private to the media layer: what tells one state of a file from another. A
// file is the same while its device, inode, size and modification time are.
#include <sys/stat.h>

#include <optional>
#include <string>

namespace orbalo {

namespace media {

struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    bool operator==(const FileIdentity& o) const
    {
        return device == o.device && inode == o.inode && size == o.size && modified.tv_sec == o.modified.tv_sec &&
            modified.tv_nsec == o.modified.tv_nsec;
    }
};

// None when the path is not a regular file.
inline std::optional<FileIdentity> fileIdentity(const std::string& path)
{
    struct stat s { };
    if (::stat(path.c_str(), &s) != 0 || !S_ISREG(s.st_mode))
        return std::nullopt;
    return FileIdentity{s.st_dev, s.st_ino, s.st_size, s.st_mtim};
}

} // namespace media

} // namespace orbalo
