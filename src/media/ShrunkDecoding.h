#pragma once
// How much of a decoder's work is left out for pictures shown at a fraction of
// their size. The loop filter smooths the edges of the coded blocks; scaled to
// half size or less, what it changes disappears in the scaling. Left out on the
// pictures nothing refers to, nothing carries the difference on. Left out on
// every picture, the difference is carried on to the next key picture, so only
// where key pictures come often.
//
// Measured on grainy moving footage scaled down to half, against the footage
// before coding: leaving the filter out on the unreferenced pictures costs at
// most 0.01 dB. On every picture the cost grows with the distance between key
// pictures and falls with the bit rate: at 0.1 bit a pixel (360p, 600 kbit/s)
// 0.26 dB with a key picture every 15, 0.49 dB every 30 and 0.73 dB every 60;
// at 0.2 to 0.3 bit a pixel (2160p at 40 Mbit/s, 1080p at 8 to 20 Mbit/s) 0.1 dB
// every 15 and up to 0.4 dB every 60. So every picture only with a key picture
// every 15 or more often. The decoder spends about 9 % less time with the filter
// left out everywhere, 1 to 3 % on the unreferenced pictures.
#include <string_view>

namespace orbalo {

namespace media {

enum class LoopFilterSkipping { None, Unreferenced, All };

// shrink: the shown size over the stored size (the larger of the width and
// height ratios); codec: FFmpeg's name for it ("h264"); longestKeyInterval:
// the most pictures from one key picture to the next (0: not known).
LoopFilterSkipping loopFilterSkippingFor(double shrink, std::string_view codec, int longestKeyInterval);

// For the export's statistics: "none", "unreferenced pictures", "all pictures".
const char* loopFilterSkippingName(LoopFilterSkipping skipping);

} // namespace media

} // namespace orbalo
