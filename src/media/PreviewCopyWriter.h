#pragma once
// Preview copies: a movie's pictures, made small and quick to decode, for
// playing several movies at once. The copy keeps every picture of the movie's
// first picture track at its own presentation time (same time scale, same
// times, variable frame rates stay variable) and the track's turn; it has no
// sound. Every picture of the copy is a key frame.
//
//   media::PreviewCopyControl control;
//   control.progress = [](double done) { ... };        // on the making thread
//   auto result = media::makePreviewCopy("/movies/a.mp4", "/cache/a.mov", {}, control);
//   if (!result.ok) ... result.error ...
//
// Decoding and encoding threads are started by the calling thread and so take
// its scheduling priority: a thread that lowered its own priority first makes
// the whole copy at that priority.
#include <QSize>

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

namespace orbalo {

namespace media {

// Both decode a 960 x 540 picture in about 1.5 ms on one thread and take about the same
// room (6 Mbit/s at 30 pictures a second of grainy footage). H.264 made by x264's fastest
// settings for decoding (no CABAC, no deblocking) costs less to make than FFmpeg's JPEG
// encoder and keeps the movie's colour matrix, so it is the default.
enum class PreviewCopyFormat {
    IntraH264, // H.264 with every picture a key frame
    Mjpeg,     // JPEG pictures (full-range BT.601, as their decoder reads them)
};

// The largest copy: its long side at most this many pixels, its short side at most kPreviewCopyMaxShort.
inline constexpr int kPreviewCopyMaxLong = 960;
inline constexpr int kPreviewCopyMaxShort = 540;

struct PreviewCopyOptions {
    // The copy as shown (turned as the movie is) fits into this box, its sides are even and
    // never larger than the movie's; the box itself is capped at 960 x 540 (540 x 960 upright).
    QSize box{kPreviewCopyMaxLong, kPreviewCopyMaxShort};
    PreviewCopyFormat format = PreviewCopyFormat::IntraH264;
    // JPEG quantiser scale, 2 (best) to 31; for H.264 the constant rate factor is used instead.
    int jpegQuality = 4;
    int h264Crf = 20;
    // Decoder threads; 0: one more than the cores, so that decoding goes on while the
    // making thread scales and encodes (a third of the time saved on two cores).
    int decoderThreads = 0;
    // The file written while the copy is made, renamed to the destination when complete; empty:
    // ".NAME.part" beside the destination. Removed when the copy fails or is cancelled.
    std::string workingPath;
};

struct PreviewCopyControl {
    std::atomic<bool> cancel{false};
    // While set, making waits between pictures.
    std::atomic<bool> pause{false};
    // Fraction done (0 to 1), called on the making thread now and then and once with 1 at the end.
    std::function<void(double fraction)> progress;
};

struct PreviewCopyResult {
    bool ok = false;
    bool cancelled = false;
    std::string error; // why it failed; empty when ok or cancelled
    QSize size;        // the copy's stored picture size
    int64_t pictures = 0;
};

// The stored size of a copy of a movie whose stored pictures are sourceSize, shown turned
// a quarter when quarterTurned, into the box (see PreviewCopyOptions::box).
QSize previewCopySize(QSize sourceSize, bool quarterTurned, QSize box);

// Makes the copy at destination (replacing a file there). Blocks until done, failed or cancelled.
PreviewCopyResult makePreviewCopy(const std::string& source, const std::string& destination,
                                  const PreviewCopyOptions& options, PreviewCopyControl& control);

} // namespace media

} // namespace orbalo
