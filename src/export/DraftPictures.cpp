/*
 * Points a draft export at preview copies of its movies in three passes: look up a covering copy
 * for each movie, make those that are lacking, then open them all and attach them to the job.
 * Lookup and making use the same box size, taken from the movie's place in the output picture.
 */
#include "export/DraftPictures.h"

#include "media/MediaAsset.h"
#include "previewcopy/PreviewCopyCache.h"
#include "render/FrameComposer.h"

#include <cmath>
#include <optional>

namespace orbalo {

QSize draftCopyBox(const Rect& box)
{
    // The tiny slack keeps rounding noise from adding two pixels: 1280.0000000001 stays 1280,
    // while 641 becomes 642. An empty side becomes 2.
    auto even = [](double side) { return std::max(2, 2 * int(std::ceil(side / 2.0 - 1e-9))); };
    return {even(box.width), even(box.height)};
}

bool readPicturesFromCopies(ExportJobDescription& job, Size output, const PreviewCopyCache& cache,
                            const DraftPictureProgress& control, std::string* error)
{
    const std::vector<Rect> boxes = FrameComposer::referenceBoxesForJob(job, output);
    std::vector<std::optional<std::string>> copies(job.movies.size());
    std::vector<size_t> toMake;
    for (size_t i = 0; i < job.movies.size() && i < boxes.size(); ++i) {
        copies[i] = cache.findCovering(job.movies[i].path, draftCopyBox(boxes[i]));
        // Collected first, so that the number of copies to make is known before any progress is
        // reported.
        if (!copies[i])
            toMake.push_back(i);
    }
    for (size_t n = 0; n < toMake.size(); ++n) {
        const size_t i = toMake[n];
        media::PreviewCopyControl making;
        // A stop request is noticed only when the maker reports progress. Halfway through the
        // second of four copies the caller sees 0.375.
        making.progress = [&](double fraction) {
            if (control.stopped && control.stopped())
                making.cancel = true;
            if (control.progress)
                control.progress((double(n) + fraction) / double(toMake.size()));
        };
        media::PreviewCopyResult result;
        copies[i] = cache.make(job.movies[i].path, draftCopyBox(boxes[i]), {}, making, &result);
        // The empty text is how the caller tells a stop from a failure; error must not be null.
        if (!copies[i]) {
            *error = result.cancelled ? std::string()
                                      : "cannot make the preview copy of " + job.movies[i].path +
                    (result.error.empty() ? "" : ": " + result.error);
            return false;
        }
    }
    // Nothing in the job is changed until every copy exists. A copy that cannot be opened here
    // leaves the movies before it already switched.
    for (size_t i = 0; i < job.movies.size() && i < boxes.size(); ++i) {
        auto asset = media::MediaAsset::assetWithPath(*copies[i]);
        if (!asset || !asset->firstTrack(media::MediaType::Video)) {
            *error = "cannot read the preview copy of " + job.movies[i].path;
            return false;
        }
        job.movies[i].pictures = std::move(asset);
    }
    return true;
}

} // namespace orbalo
