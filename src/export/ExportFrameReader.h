#pragma once
// The reader side of the export: walks the timeline and fills one frame with
// every movie's picture per output frame.
#include "export/ExportPictureSource.h"
#include "render/ORBBuffer.h"
#include "export/TimelineWalk.h"

#include <vector>

class ExportFrameReader {
public:
    struct Movie {
        ExportPictureSource* source = nullptr;
        double startTime = 0; // the movie's own time at timeline time 0
    };

    enum class Step {
        Frame,     // a frame was filled
        Completed, // some movie's reader has nothing left: the frame is not written
        Failed,    // a reader failed: the frame filled so far is still delivered
    };

    // frameRate: output frames per second x 100. At most four movies are used.
    ExportFrameReader(std::vector<Movie> movies, std::vector<WalkSegment> segments, float frameRate);

    // False when a movie has no usable frame rate (the export cannot start).
    bool isValid() const;
    // Fills the next output frame and moves the walk on.
    Step next(ORBBuffer& frame);
    // The source timeline time of the frame that the last next() filled.
    double lastTime() const { return lastTime_; }
    void cancelAll();

private:
    std::vector<Movie> movies_;
    std::vector<double> rates_;
    std::vector<int64_t> picturesRead_;
    TimelineWalk walk_;
    float frameRate_;
    double lastTime_ = 0;
};
