/*
 * Keeps preview copies in one folder, with the file system as the only record: the name says which
 * movie state and box a copy belongs to, and the modification time says when it was last used.
 * Lookups start in fileName, which derives the name from the movie on disk; copyPath and
 * workingPath put the folder and the hidden-file form around it. find and findCovering renew the
 * time of the copy they return, and trim deletes in the order of those times, so a copy just
 * looked up is among the last to go.
 */
#include "previewcopy/PreviewCopyCache.h"

#include <QCryptographicHash>
#include <QStandardPaths>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <system_error>

namespace orbalo {

namespace fs = std::filesystem;

namespace {

// Changes whenever copies made before would no longer do (their format or content).
constexpr const char* kCopyKind = "preview-copy-1";
constexpr const char* kCopySuffix = ".mov";
constexpr const char* kWorkingSuffix = ".part";
constexpr auto kStaleAfter = std::chrono::hours(24);

// The length test keeps the subtraction from wrapping and asks for something before the suffix:
// "a.mov" passes, ".mov" does not.
bool isCopyName(const std::string& name)
{
    return !name.empty() && name[0] != '.' && name.size() > 4 && name.compare(name.size() - 4, 4, kCopySuffix) == 0;
}

// The shortest name that passes has seven characters, such as ".a.part": the dot, one character
// and the suffix.
bool isWorkingName(const std::string& name)
{
    return name.size() > 6 && name[0] == '.' && name.compare(name.size() - 5, 5, kWorkingSuffix) == 0;
}

} // namespace

std::string PreviewCopyCache::defaultFolder()
{
    // The window's folder, whichever program asks: the command line's drafts
    // use the copies the window made and the other way round.
    return (QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + "/Orbalo/Orbalo/Preview Copies")
        .toStdString();
}

PreviewCopyCache::PreviewCopyCache(std::string folder) : folder_(std::move(folder))
{
    std::error_code ec;
    fs::create_directories(folder_, ec);
    // A young working file may still be in use by another program, so age decides which ones go.
    removeStaleWorkingFiles(std::chrono::duration_cast<std::chrono::seconds>(kStaleAfter));
}

std::optional<std::string> PreviewCopyCache::fileName(const std::string& movie, QSize box) const
{
    std::error_code ec;
    const fs::path absolute = fs::absolute(movie, ec);
    if (ec)
        return std::nullopt;
    const auto size = fs::file_size(absolute, ec);
    if (ec)
        return std::nullopt;
    const auto modified = fs::last_write_time(absolute, ec);
    if (ec)
        return std::nullopt;
    // The line breaks keep neighbouring fields from running together. Normalizing makes
    // "/a/./m.mov" and "/a/m.mov" share a copy, but links are not resolved. A new kCopyKind
    // changes every name, so older copies are no longer found and stay until trim removes them.
    const std::string identity = std::string(kCopyKind) + '\n' + absolute.lexically_normal().string() + '\n' +
        std::to_string(size) + '\n' + std::to_string(modified.time_since_epoch().count());
    // For a 960 by 540 box the name is 32 hex digits followed by "-960x540.mov".
    const QByteArray hash =
        QCryptographicHash::hash(QByteArray::fromStdString(identity), QCryptographicHash::Sha256).toHex().left(32);
    return hash.toStdString() + '-' + std::to_string(box.width()) + 'x' + std::to_string(box.height()) + kCopySuffix;
}

std::optional<std::string> PreviewCopyCache::copyPath(const std::string& movie, QSize box) const
{
    auto name = fileName(movie, box);
    if (!name)
        return std::nullopt;
    return (fs::path(folder_) / *name).string();
}

std::optional<std::string> PreviewCopyCache::workingPath(const std::string& movie, QSize box) const
{
    auto name = fileName(movie, box);
    if (!name)
        return std::nullopt;
    return (fs::path(folder_) / ("." + *name + kWorkingSuffix)).string();
}

std::optional<std::string> PreviewCopyCache::find(const std::string& movie, QSize box) const
{
    auto path = copyPath(movie, box);
    std::error_code ec;
    if (!path || !fs::is_regular_file(*path, ec) || fs::file_size(*path, ec) == 0)
        return std::nullopt;
    // This renews the place in trim's order; if it fails, the copy is still returned.
    fs::last_write_time(*path, fs::file_time_type::clock::now(), ec);
    return path;
}

std::optional<std::string> PreviewCopyCache::findCovering(const std::string& movie, QSize box) const
{
    const auto name = fileName(movie, box);
    if (!name)
        return std::nullopt;
    // "<identity>-<W>x<H>.mov": the same identity, any box.
    const std::string identity = name->substr(0, name->rfind('-') + 1);
    std::optional<fs::path> best;
    int64_t bestArea = 0;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder_, ec)) {
        const std::string file = entry.path().filename().string();
        if (!isCopyName(file) || file.compare(0, identity.size(), identity) != 0)
            continue;
        int w = 0, h = 0;
        char x = 0;
        // What is left of the name is like "1280x720.mov"; reading the second number stops at the
        // dot.
        std::istringstream size(file.substr(identity.size()));
        if (!(size >> w >> x >> h) || x != 'x' || w < box.width() || h < box.height())
            continue;
        std::error_code fileError;
        if (!entry.is_regular_file(fileError) || entry.file_size(fileError) == 0 || fileError)
            continue;
        // Widened before multiplying so that large boxes cannot overflow int. For a 960 by 540
        // box, 1280x720 (921600) wins over 1920x1080 (2073600), while 640x360 was already skipped.
        const int64_t area = int64_t(w) * h;
        if (!best || area < bestArea) {
            best = entry.path();
            bestArea = area;
        }
    }
    if (!best)
        return std::nullopt;
    fs::last_write_time(*best, fs::file_time_type::clock::now(), ec);
    return best->string();
}

std::optional<std::string> PreviewCopyCache::make(const std::string& movie, QSize box,
                                                  media::PreviewCopyOptions options,
                                                  media::PreviewCopyControl& control,
                                                  media::PreviewCopyResult* result) const
{
    // The caller must pass a valid result, since it is written on success and failure alike.
    const auto copy = copyPath(movie, box);
    const auto working = workingPath(movie, box);
    if (!copy || !working) {
        *result = {};
        result->error = "cannot read " + movie;
        return std::nullopt;
    }
    // options is this function's own copy, so any box or working path the caller had set is
    // replaced without the caller seeing it.
    options.box = box;
    options.workingPath = *working;
    *result = media::makePreviewCopy(movie, *copy, options, control);
    if (!result->ok)
        return std::nullopt;
    return copy;
}

namespace {

struct CopyFile {
    fs::path path;
    fs::file_time_type used;
    int64_t bytes = 0;
};

std::vector<CopyFile> listCopies(const std::string& folder)
{
    std::vector<CopyFile> copies;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        std::error_code fileError;
        if (!isCopyName(entry.path().filename().string()) || !entry.is_regular_file(fileError))
            continue;
        CopyFile c{entry.path(), entry.last_write_time(fileError), static_cast<int64_t>(entry.file_size(fileError))};
        if (!fileError)
            copies.push_back(std::move(c));
    }
    return copies;
}

} // namespace

void PreviewCopyCache::trim(int64_t limitBytes, const std::vector<std::string>& keep) const
{
    auto copies = listCopies(folder_);
    int64_t total = 0;
    for (const auto& c : copies)
        total += c.bytes;
    std::sort(copies.begin(), copies.end(), [](const CopyFile& a, const CopyFile& b) { return a.used < b.used; });
    // Comparing the paths as text settles the plain case; equivalent also recognizes the same file
    // under another spelling, such as through a link.
    auto kept = [&](const fs::path& p) {
        std::error_code ec;
        return std::any_of(keep.begin(), keep.end(), [&](const std::string& k) {
            return fs::path(k).lexically_normal() == p.lexically_normal() || fs::equivalent(k, p, ec);
        });
    };
    // Oldest first: with sizes 50, 40 and 30 and a limit of 100, removing the 50 leaves 70 and the
    // loop stops. Kept copies count towards the total, so it can stay above the limit.
    for (const auto& c : copies) {
        if (total <= limitBytes)
            break;
        if (kept(c.path))
            continue;
        std::error_code ec;
        // Only a removal that worked lowers the total; otherwise the next oldest copy is tried.
        if (fs::remove(c.path, ec))
            total -= c.bytes;
    }
}

int64_t PreviewCopyCache::totalBytes() const
{
    int64_t total = 0;
    for (const auto& c : listCopies(folder_))
        total += c.bytes;
    return total;
}

void PreviewCopyCache::removeStaleWorkingFiles(std::chrono::seconds age) const
{
    const auto before = fs::file_time_type::clock::now() - age;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder_, ec)) {
        std::error_code fileError;
        if (!isWorkingName(entry.path().filename().string()) || !entry.is_regular_file(fileError))
            continue;
        // On failure last_write_time gives the earliest possible time, which would look stale, so
        // the error has to be checked after the call.
        if (entry.last_write_time(fileError) <= before && !fileError)
            fs::remove(entry.path(), fileError);
    }
}

} // namespace orbalo
