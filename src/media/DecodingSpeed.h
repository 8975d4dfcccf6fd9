#pragma once
// How fast this machine decodes a movie's pictures, for deciding whether several
// movies can be played at once from their originals.
#include <optional>
#include <string>

namespace orbalo {

namespace media {

// Decodes about `seconds` of the movie's first picture track on one thread and
// returns the pixels decoded per CPU second of that thread; none when the movie
// cannot be decoded.
std::optional<double> measureDecodingSpeed(const std::string& movie, double seconds = 1.0);

// The decoding library's version: a figure measured with another one is measured again.
std::string decoderVersion();

} // namespace media

} // namespace orbalo
