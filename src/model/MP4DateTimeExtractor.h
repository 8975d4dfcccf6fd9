#pragma once
// Rewrites the creation time in the movie header ('mvhd') of a finished movie,
// in place: four bytes change, nothing else of the file.
#include <QDateTime>
#include <QTimeZone>

#include <optional>
#include <string>

namespace orbalo {

class MP4DateTimeExtractor {
public:
    // Writes the date's seconds since 1904 (low 32 bits, big-endian) into
    // bytes 4 to 7 of the 'mvhd' payload. False when there is no date, the file
    // cannot be opened for reading and writing, has no readable movie header
    // or cannot be written; the file is then unchanged. True also when the
    // parse found no 'mvhd' offset (nothing written).
    bool setDateTaken(const std::optional<QDateTime>& date, const std::string& path) const;

    // The wall-clock time of the date in the zone, as if it were UTC: the value
    // stored so that players show the recording's local time.
    static QDateTime wallClockAsUTC(const QDateTime& date, const QTimeZone& zone);
};

} // namespace orbalo
