#pragma once
// Free space and writability of folders.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace orbalo {

namespace media {

class VolumeInfo {
public:
    // Bytes available to this user on the volume holding the folder; none when it
    // cannot be read (missing folder, no such volume).
    static std::optional<uint64_t> freeSpaceForPath(const std::string& folder);
    // True when files can be created in the folder.
    static bool isWritableDirectory(const std::string& folder);

    // Replaces the free-space query for the whole process (tests simulate a full or
    // unreadable volume); an empty function restores the real query.
    using FreeSpaceQuery = std::function<std::optional<uint64_t>(const std::string& folder)>;
    static void setFreeSpaceQuery(FreeSpaceQuery query);
    // Replaces the writability test likewise (a privileged user can write anywhere).
    using WritableQuery = std::function<bool(const std::string& folder)>;
    static void setWritableQuery(WritableQuery query);
};

} // namespace media

} // namespace orbalo
