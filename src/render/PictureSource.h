#pragma once
// One movie as the export's reader sees it: a sequential reader over the
// movie's exported range and a picture-by-time generator for reverse passes.
#include "render/MoviePicture.h"

#include <optional>
#include <string>

namespace orbalo {

class PictureSource {
public:
    enum class ReadStatus {
        Picture,      // a picture was read (and delivered when asked for)
        Completed,    // nothing left in the range
        StoppedEarly, // nothing left, but the movie's pictures stopped before its end: cut or damaged
        Failed,       // the reader is neither reading nor completed
    };

    virtual ~PictureSource() = default;
    // Reads the next picture of the range. With picture null the picture is
    // read and dropped (no conversion is needed). A picture that cannot be
    // converted still counts as read and leaves *picture null.
    virtual ReadStatus readNext(MoviePicture* picture) = 0;
    // When the next picture readNext() would take is shown, in seconds from the
    // start of the movie's range; after the last picture, the time its showing
    // ends. Minus infinity when reading has failed or stopped early (readNext
    // says so at once).
    virtual double nextPictureTime() = 0;
    // The picture at exactly this time of the movie (seconds), or none: at the
    // movie's end, or when it cannot be read there (then hasFailed() is true).
    virtual std::optional<MoviePicture> pictureAt(double seconds) = 0;
    // The video track's nominal frame rate (frames per second), 0 when unknown.
    virtual double nominalFrameRate() const = 0;
    // Stops the reader; nothing is read afterwards.
    virtual void cancel() { }
    // Whether and why the movie could not be read (the movie's name and where).
    virtual bool hasFailed() const { return false; }
    virtual std::string errorString() const { return {}; }
};

} // namespace orbalo
