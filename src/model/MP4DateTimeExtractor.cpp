/*
 * Overwrites the creation time of an existing movie. The parser only locates the movie header; the
 * header is then read, patched in memory and written back at the same offset, so the file keeps
 * its length.
 */
#include "model/MP4DateTimeExtractor.h"

#include "model/RecordingTimeReader.h"

#include <array>
#include <cmath>
#include <cstdio>

namespace orbalo {

namespace {

struct FileCloser {
    void operator()(FILE* f) const
    {
        if (f)
            std::fclose(f);
    }
};

} // namespace

bool MP4DateTimeExtractor::setDateTaken(const std::optional<QDateTime>& date, const std::string& path) const
{
    if (!date || !date->isValid())
        return false;
    // Opened for update before parsing, so a file that cannot be written fails early. The mode
    // "r+b" neither creates nor truncates it.
    std::unique_ptr<FILE, FileCloser> file(std::fopen(path.c_str(), "r+b"));
    if (!file)
        return false;

    int64_t offset = -1;
    {
        RecordingTimeReader decoder(path);
        if (!decoder.ParseMovie())
            return false;
        offset = decoder.MvhdOffset();
    }
    if (offset < 0)
        return true;

    std::array<uint8_t, RecordingTimeReader::kMovieHeaderSize> header{};
    if (fseeko(file.get(), static_cast<off_t>(offset), SEEK_SET) != 0 ||
        std::fread(header.data(), 1, header.size(), file.get()) != header.size())
        return false;

    const double since1970 = static_cast<double>(date->toMSecsSinceEpoch()) / 1000.0;
    const auto since1904 = static_cast<int64_t>(std::trunc(since1970 + RecordingTimeReader::kSecondsFrom1904To1970));
    const auto stored = static_cast<uint32_t>(static_cast<uint64_t>(since1904));
    // Most significant byte first: 0x7C25B080 is stored as 7C, 25, B0, 80.
    header[4] = static_cast<uint8_t>(stored >> 24);
    header[5] = static_cast<uint8_t>(stored >> 16);
    header[6] = static_cast<uint8_t>(stored >> 8);
    header[7] = static_cast<uint8_t>(stored);

    // Goes back to the header's start; C also requires a reposition between reading and writing
    // one stream.
    if (fseeko(file.get(), static_cast<off_t>(offset), SEEK_SET) != 0 ||
        std::fwrite(header.data(), 1, header.size(), file.get()) != header.size())
        return false;
    // Buffered bytes may reach the file only on closing, so that result counts too. Releasing
    // first prevents a second close.
    FILE* raw = file.release();
    return std::fclose(raw) == 0;
}

QDateTime MP4DateTimeExtractor::wallClockAsUTC(const QDateTime& date, const QTimeZone& zone)
{
    // For example, 10:00 UTC in a zone two hours ahead becomes 12:00 UTC.
    const QDateTime local = date.toTimeZone(zone);
    return QDateTime(local.date(), local.time(), QTimeZone::utc());
}

} // namespace orbalo
