#pragma once
// The reader side of the export: walks the timeline and fills one frame with
// every movie's picture per output frame.
#include "render/PictureSource.h"
#include "render/OutputFrame.h"
#include "render/TimelineWalk.h"

#include <string>
#include <vector>

namespace orbalo {

class ExportFrameReader {
public:
    struct Movie {
        PictureSource* source = nullptr;
        double startTime = 0; // the movie's own time at timeline time 0
    };

    enum class Step {
        Frame,        // a frame was filled
        Completed,    // some movie's reader has nothing left: the frame is not written
        StoppedEarly, // a movie stopped before its end (cut or damaged): the frame is not written
        Failed,       // a movie's reader failed: the frame filled so far is still delivered
    };

    // frameRate: output frames per second x 100; timelineSeconds: the timeline's
    // length (infinite: the segments are not clipped). At most four movies are used.
    ExportFrameReader(std::vector<Movie> movies, const std::vector<Segment>& segments, double timelineSeconds,
                      float frameRate);

    // False when a movie has no usable frame rate (the export cannot start).
    bool isValid() const;
    // Fills the next output frame and moves the walk on.
    Step next(OutputFrame& frame);
    // The source timeline time of the frame that the last next() filled.
    double lastTime() const { return lastTime_; }
    // After Step::StoppedEarly or Step::Failed: which movie could not be read, and where.
    const std::string& failureReason() const { return failureReason_; }
    void cancelAll();

private:
    Step fail(PictureSource& source, Step step);

    std::vector<Movie> movies_;
    std::vector<double> rates_;
    TimelineWalk walk_;
    float frameRate_;
    double lastTime_ = 0;
    std::string failureReason_;
};

} // namespace orbalo
