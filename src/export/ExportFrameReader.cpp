/*
 * Fills output frames one by one with a picture from the movies in turn, following the timeline
 * walk. Where the walk reads forward, pictures are taken in sequence for as long as
 * frameNeedsNextPicture() asks for more; elsewhere a picture is fetched by its time. The outcome
 * of the reads becomes the step value, and the walk moves on only after a full frame or a failed
 * sequential read.
 */
#include "export/ExportFrameReader.h"

#include "render/FrameChoice.h"

namespace orbalo {

ExportFrameReader::ExportFrameReader(std::vector<Movie> movies, const std::vector<Segment>& segments,
                                     double timelineSeconds, float frameRate)
    : movies_(std::move(movies)), walk_(segments, timelineSeconds, double(frameRate) / 100.0), frameRate_(frameRate)
{
    // Cut before rates_ is filled, so that both vectors keep the same length and order.
    if (movies_.size() > OutputFrame::kSlots)
        movies_.resize(OutputFrame::kSlots);
    for (const auto& m : movies_)
        rates_.push_back(m.source ? m.source->nominalFrameRate() : 0.0);
}

bool ExportFrameReader::isValid() const
{
    if (movies_.empty() || frameRate_ <= 0)
        return false;
    for (size_t i = 0; i < movies_.size(); ++i) {
        // Written as !(rate > 0) so that a NaN rate is refused as well.
        if (!movies_[i].source || !(rates_[i] > 0))
            return false;
    }
    return true;
}

ExportFrameReader::Step ExportFrameReader::fail(PictureSource& source, Step step)
{
    failureReason_ = source.errorString();
    if (failureReason_.empty())
        failureReason_ = "a movie could not be read";
    return step;
}

// Needs isValid() to have answered true: the source pointers are used here without a null check.
ExportFrameReader::Step ExportFrameReader::next(OutputFrame& frame)
{
    const double t = walk_.beginFrame();
    lastTime_ = t;
    for (size_t i = 0; i < movies_.size(); ++i) {
        PictureSource& source = *movies_[i].source;
        if (walk_.readsForward()) {
            while (frameNeedsNextPicture(t, source.nextPictureTime())) {
                // Only the first picture taken for this frame is kept; the
                // others are read and dropped (fast motion).
                MoviePicture picture;
                const bool keep = !frame.getReference(i).has_value();
                const auto status = source.readNext(keep ? &picture : nullptr);
                if (status == PictureSource::ReadStatus::Completed)
                    return Step::Completed;
                if (status == PictureSource::ReadStatus::StoppedEarly)
                    return fail(source, Step::StoppedEarly);
                if (status == PictureSource::ReadStatus::Failed) {
                    walk_.advance();
                    return fail(source, Step::Failed);
                }
                if (keep && !picture.isNull())
                    frame.addReference(std::move(picture), i);
            }
        } else {
            const double when = passPictureTime(
                reversePassSourceTime(movies_[i].startTime, walk_.position(), frameRate_), walk_.rate() < 0);
            // A missing picture alone is no failure: the slot stays empty for this frame unless
            // the source says that it has failed.
            if (auto picture = source.pictureAt(when)) {
                frame.addReference(std::move(*picture), i);
            } else if (source.hasFailed()) {
                return fail(source, Step::StoppedEarly);
            }
        }
    }
    walk_.advance();
    return Step::Frame;
}

void ExportFrameReader::cancelAll()
{
    for (auto& m : movies_) {
        if (m.source)
            m.source->cancel();
    }
}

} // namespace orbalo
