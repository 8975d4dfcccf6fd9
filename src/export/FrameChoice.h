#pragma once
// The rules by which the export's reader picks each movie's picture for an
// output frame.
#include <cmath>
#include <cstdint>

// Forward play: the reader of a movie takes its next picture while the frame's
// source time t has reached the start of that picture (n pictures read so far,
// f the track's nominal frame rate). Only the first picture taken for a frame
// is shown; a reader already ahead of t leaves the movie's slot empty.
inline bool frameNeedsNextPicture(double t, int64_t picturesRead, double trackFrameRate)
{
    return t >= double(picturesRead) / trackFrameRate;
}

// Backward and third passes of a reverse segment: the movie's own time of the
// picture fetched by time, the walk position counted in hundredths of an output
// frame over the output frame rate (x 100).
inline double reversePassSourceTime(double movieStartTime, float position, float frameRate)
{
    return movieStartTime + std::floor(100.0 * double(position)) / double(frameRate);
}

// Presentation time of output frame k, in seconds: k x 100 / floor(frameRate).
inline double presentationSeconds(int64_t k, float frameRate)
{
    return double(k) * 100.0 / std::floor(double(frameRate));
}
