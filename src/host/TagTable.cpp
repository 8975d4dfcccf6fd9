/*
 * Holds one folder's tag table in memory and ties each entry to a file by name, size and creation
 * date. The constructor loads the table, addTag changes only the copy in memory and clears saved_,
 * and save writes it out, at the latest from the destructor. An entry whose size or date no longer
 * fits the file is treated as belonging to another file. A table that could not be parsed sets
 * damaged_, which blocks both addTag and save.
 */
#include "host/TagTable.h"
#include "host/FileAttributes.h"

#include <QFile>
#include <QSaveFile>

#include <filesystem>
#include <sys/stat.h>

namespace orbalo {

namespace {

// The key a tag value is stored under: the first of its known bits.
QString keyForTag(long long tag)
{
    // The order decides when several bits are set: 144 is 0x90, which has 0x80 but not 0x8, and so
    // goes under MultiView.
    if (tag & kTagEditFunction)
        return QStringLiteral("EditFunction");
    if (tag & kTagMultiView)
        return QStringLiteral("MultiView");
    if (tag & kTagGPSTrack)
        return QStringLiteral("GPSTrack");
    return QString();
}

const QString kFileSize = QStringLiteral("FileSize");
const QString kDateCreated = QStringLiteral("DateCreated");

bool entryMatchesFile(const PlistDict& entry, const FileAttributes& file)
{
    auto size = entry.find(kFileSize);
    auto date = entry.find(kDateCreated);
    if (size == entry.end() || date == entry.end() || !size->second.integer() || !date->second.date())
        return false;
    // Dates are compared in whole seconds, the precision the table's date format keeps.
    return static_cast<unsigned long long>(*size->second.integer()) == file.size &&
        date->second.date()->toSecsSinceEpoch() == file.creationDate.toSecsSinceEpoch();
}

std::optional<QDateTime> modificationDateOf(const std::string& path, int64_t* ns)
{
    auto attrs = readFileAttributes(path);
    if (!attrs)
        return std::nullopt;
    // Without a file ns is left untouched; modificationNs() then returns 0 because the date is
    // empty.
    if (ns)
        *ns = attrs->modificationNs;
    return QDateTime::fromMSecsSinceEpoch(attrs->modificationNs / 1000000, Qt::UTC);
}

} // namespace

std::shared_ptr<TagTable> TagTable::getHashTableForDirectory(const std::string& directory)
{
    std::error_code ec;
    if (directory.empty() || !std::filesystem::is_directory(directory, ec))
        return nullptr;
    return std::make_shared<TagTable>(directory);
}

TagTable::TagTable(const std::string& directory) : hashFilePath_(directory + "/" + kHashTableFileName)
{
    load();
}

TagTable::~TagTable()
{
    save();
}

void TagTable::load()
{
    // Taken before the contents are read: if the file changes in between, the older time no longer
    // matches it and a cache will read the table again.
    modificationDate_ = modificationDateOf(hashFilePath_, &modificationNs_);
    contents_.clear();
    damaged_ = false;
    QFile file(QString::fromStdString(hashFilePath_));
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly)) {
        damaged_ = true;
        return;
    }
    if (auto root = parsePropertyList(file.readAll()))
        contents_ = std::move(*root);
    else
        damaged_ = true; // kept as it is: nothing is ever written over it
}

PlistDict& TagTable::hashContents()
{
    // Empty contents are read again on each call, so a table file that appeared after construction
    // is still found.
    if (contents_.empty())
        load();
    return contents_;
}

// Returns the key as the table spells it, which may differ in code points from the file's name: an
// accented letter can be one character or a letter plus a mark. The pointer refers into contents_
// and ends with that entry.
const QString* TagTable::findEntryKey(const QString& name)
{
    // Canonically equivalent spellings are the same name; letter case counts.
    const QString wanted = name.normalized(QString::NormalizationForm_C);
    for (const auto& [key, value] : hashContents())
        if (key.normalized(QString::NormalizationForm_C) == wanted)
            return &key;
    return nullptr;
}

std::optional<std::vector<long long>> TagTable::getHashTableTagForFile(const std::string& path)
{
    if (path.empty())
        return std::nullopt;
    const QString name = QString::fromStdString(std::filesystem::path(path).filename().string());
    // This call also loads the table if needed, so the key must be looked up before contents_ is
    // used below.
    const QString* key = findEntryKey(name);
    auto attrs = readFileAttributes(path);
    if (!attrs || !key)
        return std::nullopt;
    const PlistDict* entry = contents_.at(*key).dict();
    if (!entry || !entryMatchesFile(*entry, *attrs))
        return std::nullopt;
    std::vector<long long> tags;
    // Tags are returned in this fixed order; an entry with none of them gives no result instead of
    // an empty list.
    for (const char* k : {"EditFunction", "MultiView", "GPSTrack"}) {
        auto it = entry->find(QString::fromLatin1(k));
        if (it != entry->end() && it->second.integer())
            tags.push_back(*it->second.integer());
    }
    if (tags.empty())
        return std::nullopt;
    return tags;
}

void TagTable::addTag(long long tag, const std::string& path)
{
    if (path.empty() || tag == 0 || damaged_)
        return;
    auto attrs = readFileAttributes(path);
    if (!attrs)
        return;
    const QString tagKey = keyForTag(tag);
    PlistDict entry;
    entry[kFileSize] = PlistValue(static_cast<long long>(attrs->size));
    entry[kDateCreated] = PlistValue(attrs->creationDate);
    entry[tagKey] = PlistValue(tag);

    const QString name = QString::fromStdString(std::filesystem::path(path).filename().string());
    const QString* found = findEntryKey(name);
    // A copy, because found points into the map and the erase below would destroy the string.
    QString key = found ? *found : name;
    if (found) {
        const PlistDict* old = contents_.at(key).dict();
        if (old && entryMatchesFile(*old, *attrs)) {
            auto same = old->find(tagKey);
            const bool alreadyTagged = same != old->end() && same->second.integer() && *same->second.integer() == tag;
            for (const char* k : {"HashValue", "EditFunction", "MultiView", "GPSTrack"}) {
                auto it = old->find(QString::fromLatin1(k));
                if (it != old->end())
                    entry[it->first] = it->second;
            }
            // Leaves before contents_ and saved_ are touched, so tagging the same file twice does
            // not rewrite the table.
            if (alreadyTagged)
                return;
        } else {
            // The name now belongs to a different file, so the old entry's tags and hash are
            // dropped and the new entry takes the spelling of the path.
            contents_.erase(key);
            key = name;
        }
    }
    contents_[key] = PlistValue(std::move(entry));
    saved_ = false;
}

// With nothing pending, or with a damaged table, this writes nothing and returns true.
bool TagTable::save()
{
    bool ok = true;
    struct stat st { };
    // lstat looks at the link itself, where stat would follow it and report a regular file.
    if (!saved_ && !damaged_ && !hashFilePath_.empty() && lstat(hashFilePath_.c_str(), &st) == 0 &&
        !S_ISREG(st.st_mode)) {
        ok = false; // a link or anything else is never written through or replaced
    } else if (!saved_ && !damaged_ && !hashFilePath_.empty()) {
        // Write beside the old table and rename over it, so a crash never
        // leaves half a table behind.
        QSaveFile file(QString::fromStdString(hashFilePath_));
        ok = file.open(QIODevice::WriteOnly) && file.write(serializePropertyList(contents_)) >= 0 && file.commit();
        // The write changed the file's time; recording the new one lets a cache keep this table as
        // current.
        if (ok)
            modificationDate_ = modificationDateOf(hashFilePath_, &modificationNs_);
    }
    saved_ = true;
    return ok;
}

} // namespace orbalo
