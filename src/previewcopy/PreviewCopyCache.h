#pragma once
// The folder of preview copies. A copy is named after its movie as it is now (the
// movie's absolute path, size and modification time: a changed movie gets a new
// copy) and the box it was made for. A copy is written through a hidden working
// file (".NAME.part") in the same folder and renamed when complete, so a name that
// looks complete always is. A copy's modification time is its last use.
//
//   PreviewCopyCache cache;                      // the user's cache folder
//   if (auto copy = cache.find(movie, {960, 540})) ... play *copy ...
//   cache.trim(previewCopyCacheLimit(), copiesInUse);
#include "media/PreviewCopyWriter.h"

#include <QSize>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace orbalo {

class PreviewCopyCache {
public:
    // "<the user's cache folder>/Orbalo/Orbalo/Preview Copies", for the window and the command line alike.
    static std::string defaultFolder();

    // Makes the folder when needed and removes the working files left there for a day
    // or longer (by programs that stopped while making a copy).
    explicit PreviewCopyCache(std::string folder = defaultFolder());

    const std::string& folder() const { return folder_; }

    // Where the copy of the movie, as it is now, for the box lives; none when the movie
    // cannot be read.
    std::optional<std::string> copyPath(const std::string& movie, QSize box) const;
    // The working file that copy is written to.
    std::optional<std::string> workingPath(const std::string& movie, QSize box) const;
    // The complete copy, marked as just used; none when there is none.
    std::optional<std::string> find(const std::string& movie, QSize box) const;
    // The smallest complete copy of the movie as it is now made for a box at
    // least as large as this one either way (a copy is never larger than its
    // movie, so it shows the movie as well as one made for this box would),
    // marked as just used; none when there is none.
    std::optional<std::string> findCovering(const std::string& movie, QSize box) const;
    // Makes the copy of the movie for the box through its working file; the
    // copy's path when it is complete (result says why not otherwise).
    std::optional<std::string> make(const std::string& movie, QSize box, media::PreviewCopyOptions options,
                                    media::PreviewCopyControl& control, media::PreviewCopyResult* result) const;

    // Removes the least recently used copies until all copies together take at most
    // limitBytes; never the copies in keep (those in use).
    void trim(int64_t limitBytes, const std::vector<std::string>& keep) const;
    // Bytes taken by the complete copies.
    int64_t totalBytes() const;
    // Removes the working files not written to for at least that long.
    void removeStaleWorkingFiles(std::chrono::seconds age) const;

private:
    std::optional<std::string> fileName(const std::string& movie, QSize box) const;
    std::string folder_;
};

} // namespace orbalo
