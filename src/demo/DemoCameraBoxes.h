#pragma once
// The camera's own metadata in a finished movie: the recording time in the
// movie header and the recording time zone in an 'MTDT' entry inside a 'uuid'
// box at the end of the 'moov' box.
#include <QDateTime>

#include <string>

namespace orbalo {

namespace demo {

// Appends the time-zone record (minutes east of UTC) to the movie's 'moov'
// box. The box must be the file's last top-level box (so that no sample
// offset moves). False when the file is not laid out so or cannot be written.
bool appendTimeZoneRecord(const std::string& path, int zoneMinutes);

// The 'uuid' box bytes holding an 'MTDT' entry of type 11 with the zone.
std::string timeZoneBox(int zoneMinutes);

} // namespace demo

} // namespace orbalo
