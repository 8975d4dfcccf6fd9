#pragma once
// The rules by which the export's reader picks each movie's picture for an
// output frame.
#include <cmath>
#include <cstdint>

namespace orbalo {

// Presentation times may be stored rounded to the millisecond: a picture due
// within this much after t counts as due at t.
constexpr double kPictureTimeSlack = 0.001;

// Forward play: the reader of a movie takes its next picture while the frame's
// source time t has reached the time that picture is shown (seconds from the
// start of the movie's range). For a movie of constant rate f that time is
// n / f after n pictures; a movie whose rate changes is followed picture by
// picture. Only the first picture taken for a frame is shown; a reader already
// ahead of t leaves the movie's slot empty.
inline bool frameNeedsNextPicture(double t, double nextPictureTime)
{
    return t + kPictureTimeSlack >= nextPictureTime;
}

// Backward and third passes of a reverse segment: the movie's own time of the
// picture fetched by time, the walk position counted in hundredths of an output
// frame over the output frame rate (x 100).
inline double reversePassSourceTime(double movieStartTime, double position, float frameRate)
{
    // The slack keeps a position computed a hair below a whole hundredth on it.
    return movieStartTime + std::floor(100.0 * position + 1e-6) / double(frameRate);
}

// The time at which a reverse pass fetches a movie's picture for source time t.
// A frame shows the source from t on in the direction of play: forwards that
// is the picture shown at t, backwards the one shown just before t (a picture
// that starts exactly at t belongs to the time after it).
inline double passPictureTime(double t, bool backward)
{
    return backward ? t - kPictureTimeSlack : t + kPictureTimeSlack;
}

// Presentation time of output frame k, in seconds: k x 100 / floor(frameRate).
inline double presentationSeconds(int64_t k, float frameRate)
{
    return double(k) * 100.0 / std::floor(double(frameRate));
}

} // namespace orbalo
