#pragma once
// The date texts the GPS logs are keyed by: "yyyy:MM:dd HH:mm:ss" in UTC.
#include <QDateTime>

#include <optional>
#include <string>
#include <string_view>

namespace orbalo {

namespace gpsdate {

// The recording key of a date: "yyyy:MM:dd HH:mm:ss" in UTC (Gregorian, ASCII
// digits, 24-hour clock). None for an invalid date or a year outside 0..9999.
std::optional<std::string> recordingKey(const QDateTime& date);

// Seconds of the day of a date in UTC.
int64_t secondsOfDayUTC(const QDateTime& date);

// "YYYYMMDDhhmmss" (the first 14 characters) read as a UTC date; none when
// they are not digits forming a valid date and time.
std::optional<QDateTime> dateFromDigits(std::string_view digits);

} // namespace gpsdate

} // namespace orbalo
