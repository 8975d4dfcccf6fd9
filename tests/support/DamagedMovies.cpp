/*
 * Makes broken movies out of good ones: one function remuxes with ffmpeg and cuts the end off, the
 * other inverts a short run of bytes in place.
 */
#include "DamagedMovies.h"

#include "TestSupport.h"

#include <string>

namespace orbalo {

namespace testsupport {

bool makeTruncatedCopy(const std::filesystem::path& movie, const std::filesystem::path& copy, double fraction)
{
    const auto whole = copy.string() + ".whole.mp4";
    if (!ffmpeg({"-i", movie.string(), "-c", "copy", "-movflags", "+faststart", whole}))
        return false;
    const std::string bytes = readFile(whole);
    std::filesystem::remove(whole);
    // With the index in front, the cut takes only what follows it: at 0.6, a 1000-byte file keeps
    // its first 600 bytes.
    writeFile(copy, bytes.substr(0, size_t(double(bytes.size()) * fraction)));
    return true;
}

bool makeGarbledCopy(const std::filesystem::path& movie, const std::filesystem::path& copy, Garbling garbling)
{
    std::string bytes = readFile(movie);
    size_t from = 0, length = 64;
    if (garbling == Garbling::PictureSetup) {
        // Inside the H.264 configuration box: the sequence parameters.
        const size_t box = bytes.find("avcC");
        if (box == std::string::npos)
            return false;
        from = box + 4 + 5;
        length = 24;
    }
    if (from + length > bytes.size())
        return false;
    // Inverting changes every byte for certain, whereas writing a fixed value could leave some as
    // they were.
    for (size_t i = from; i < from + length; ++i)
        bytes[i] = char(~bytes[i]);
    writeFile(copy, bytes);
    return true;
}

} // namespace testsupport

} // namespace orbalo
