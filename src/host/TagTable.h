#pragma once
// One folder's ".HashTable.xml": the host's table of the folder's files, their
// size, creation date and tags.
#include "host/PropertyList.h"

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace orbalo {

// Tag bits and the one tag value Orbalo writes.
inline constexpr long long kTagEditFunction = 0x8;
inline constexpr long long kTagMultiView = 0x80;
inline constexpr long long kTagGPSTrack = 0x800;
inline constexpr long long kTagExportedMultiView = 144; // 0x90

inline constexpr const char* kHashTableFileName = ".HashTable.xml";

class TagTable {
public:
    // None when the folder does not exist or is not a folder.
    static std::shared_ptr<TagTable> getHashTableForDirectory(const std::string& directory);
    explicit TagTable(const std::string& directory);
    ~TagTable(); // saves pending changes

    const std::string& hashFilePath() const { return hashFilePath_; }
    // The root dictionary, read again when it is empty in memory.
    PlistDict& hashContents();
    // The table file's modification date when last read or written; now when unknown.
    std::optional<QDateTime> knownModificationDate() const { return modificationDate_; }
    // The table file's modification time in nanoseconds when last read or
    // written (0 when there was no file): the cache compares it exactly.
    int64_t modificationNs() const { return modificationDate_ ? modificationNs_ : 0; }
    bool saved() const { return saved_; }
    // True when the file existed but could not be read as a property list: such
    // a table is never written over.
    bool damaged() const { return damaged_; }

    std::optional<std::vector<long long>> getHashTableTagForFile(const std::string& path);
    void addTag(long long tag, const std::string& path);
    // Writes the table when it has changes (through a temporary file renamed
    // over the old one). False when writing failed.
    bool save();

private:
    void load();
    const QString* findEntryKey(const QString& name);

    std::string hashFilePath_;
    PlistDict contents_;
    std::optional<QDateTime> modificationDate_;
    int64_t modificationNs_ = 0;
    bool saved_ = true;
    bool damaged_ = false;
};

} // namespace orbalo
