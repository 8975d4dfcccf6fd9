#pragma once
// Size, creation and modification times of a file, read with one call.
#include <QDateTime>

#include <cstdint>
#include <optional>
#include <string>

namespace orbalo {

struct FileAttributes {
    uint64_t size = 0;
    QDateTime creationDate;     // whole seconds, UTC
    int64_t modificationNs = 0; // nanoseconds since the epoch
};

// None when the path cannot be read. The creation date is the file system's
// birth time (statx) where it keeps one; otherwise the last modification time.
std::optional<FileAttributes> readFileAttributes(const std::string& path);

} // namespace orbalo
