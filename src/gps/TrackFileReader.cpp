/*
 * Loads a track file whole and picks its reader from the content, so the file's extension plays no
 * part.
 */
#include "gps/TrackFileReader.h"

#include "gps/FitReader.h"
#include "gps/GpxReader.h"
#include "gps/TrackFileText.h"

namespace orbalo {

TrackRead TrackFileReader::readFile(const std::string& path)
{
    std::string bytes, error;
    if (!trackfiletext::readWhole(path, bytes, error))
        return TrackRead::failed(error);
    // The signature sits at bytes 8 to 11, so at least twelve bytes are needed to compare it.
    if (bytes.size() >= 12 && bytes.compare(8, 4, ".FIT") == 0)
        return FitReader::readBytes(bytes, path);
    size_t first = bytes.find_first_not_of(" \t\r\n");
    // A UTF-8 byte order mark is passed over only to find the first character; the reader still
    // gets all the bytes.
    if (first != std::string::npos && bytes.compare(first, 3, "\xEF\xBB\xBF") == 0)
        first = bytes.find_first_not_of(" \t\r\n", first + 3);
    if (first == std::string::npos)
        return TrackRead::failed(trackfiletext::fault(path, "is empty"));
    if (bytes[first] == '<')
        return GpxReader::readText(bytes, path);
    return TrackRead::failed(trackfiletext::fault(path, "is neither a GPX nor a FIT file"));
}

} // namespace orbalo
