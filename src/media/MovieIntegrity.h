#pragma once
// Private to the media layer: whether an opened movie holds what its header
// promises: a first picture that decodes, and the data of every sample its
// index points to (a copy cut short, a card pulled out while recording).
#include "media/FFmpegSupport.h"

#include <optional>
#include <vector>

namespace orbalo {

namespace media::ff {

// Decodes the stream from the file's start until its first picture comes out;
// false when none does within the first few hundred packets.
bool firstPictureDecodes(AVFormatContext* format, int streamIndex);

// Where the readable part of the streams ends when the file stops before the
// data its index points to: the start of the earliest sample, of any of the
// streams, whose data lies beyond the file's end (seconds from each stream's
// start). None when every indexed sample is in the file.
std::optional<MediaTime> readableEnd(AVFormatContext* format, const std::vector<int>& streamIndexes);

} // namespace media::ff

} // namespace orbalo
