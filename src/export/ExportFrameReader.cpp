#include "export/ExportFrameReader.h"

#include "export/FrameChoice.h"

ExportFrameReader::ExportFrameReader(std::vector<Movie> movies, std::vector<WalkSegment> segments, float frameRate)
    : movies_(std::move(movies))
    , walk_(std::move(segments), double(frameRate) / 100.0)
    , frameRate_(frameRate)
{
    if (movies_.size() > ORBBuffer::kSlots)
        movies_.resize(ORBBuffer::kSlots);
    for (const auto& m : movies_)
        rates_.push_back(m.source ? m.source->nominalFrameRate() : 0.0);
    picturesRead_.assign(movies_.size(), 0);
}

bool ExportFrameReader::isValid() const
{
    if (movies_.empty() || frameRate_ <= 0)
        return false;
    for (size_t i = 0; i < movies_.size(); ++i) {
        if (!movies_[i].source || !(rates_[i] > 0))
            return false;
    }
    return true;
}

ExportFrameReader::Step ExportFrameReader::next(ORBBuffer& frame)
{
    const double t = walk_.beginFrame();
    lastTime_ = t;
    bool failed = false;
    for (size_t i = 0; i < movies_.size() && !failed; ++i) {
        ExportPictureSource& source = *movies_[i].source;
        if (walk_.readsForward()) {
            while (frameNeedsNextPicture(t, picturesRead_[i], rates_[i])) {
                // Only the first picture taken for this frame is kept; the
                // others are read and dropped (fast motion).
                QImage picture;
                const bool keep = !frame.getReference(i).has_value();
                const auto status = source.readNext(keep ? &picture : nullptr);
                if (status == ExportPictureSource::ReadStatus::Completed)
                    return Step::Completed;
                if (status == ExportPictureSource::ReadStatus::Failed) {
                    failed = true;
                    break;
                }
                if (keep && !picture.isNull())
                    frame.addReference(std::move(picture), i);
                ++picturesRead_[i];
            }
        } else {
            const double when = reversePassSourceTime(movies_[i].startTime, walk_.position(), frameRate_);
            if (auto picture = source.pictureAt(when))
                frame.addReference(std::move(*picture), i);
        }
    }
    walk_.advance();
    return failed ? Step::Failed : Step::Frame;
}

void ExportFrameReader::cancelAll()
{
    for (auto& m : movies_) {
        if (m.source)
            m.source->cancel();
    }
}
