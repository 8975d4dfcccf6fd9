#pragma once
// A draft reads its pictures from the movies' preview copies: for each movie
// the copy that covers its box in the draft picture, found in the cache (the
// preview's own copies included) or made there now. The copies keep every
// picture at its own time, so segments, reverse passes and start points read
// them as they would the movies; the sound still comes from the movies.
#include "common/Geometry.h"
#include "render/ExportJobDescription.h"

#include <atomic>
#include <functional>
#include <string>

namespace orbalo {

class PreviewCopyCache;

struct DraftPictureProgress {
    // 0 ... 1 over the copies still to be made; called on the calling thread.
    std::function<void(double)> progress;
    // Asked now and then while a copy is made; true stops it.
    std::function<bool()> stopped;
};

// Sets each movie's pictures to its copy; false (the reason in error, empty
// when stopped) when a copy cannot be made. output: the draft's picture size.
bool readPicturesFromCopies(ExportJobDescription& job, Size output, const PreviewCopyCache& cache,
                            const DraftPictureProgress& control, std::string* error);

// The box a movie's copy is made for: its box in the picture, rounded up to
// even sides.
QSize draftCopyBox(const Rect& box);

} // namespace orbalo
