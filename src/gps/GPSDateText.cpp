/*
 * Converts between Qt dates and the fixed-width texts and second counts of the GPS logs, with UTC
 * on both sides so that the machine's time zone has no effect.
 */
#include "gps/GPSDateText.h"

#include <QTimeZone>

#include <cstdio>

namespace orbalo {

namespace gpsdate {

std::optional<std::string> recordingKey(const QDateTime& date)
{
    if (!date.isValid())
        return std::nullopt;
    const QDateTime utc = date.toUTC();
    const QDate d = utc.date();
    const QTime t = utc.time();
    // Checked after the conversion to UTC, which can move a date near New Year into another year.
    // Four digits keep the key at 19 characters.
    if (d.year() < 0 || d.year() > 9999)
        return std::nullopt;
    char text[32];
    std::snprintf(text, sizeof text, "%04d:%02d:%02d %02d:%02d:%02d", d.year(), d.month(), d.day(), t.hour(),
                  t.minute(), t.second());
    return std::string(text);
}

int64_t secondsOfDayUTC(const QDateTime& date)
{
    const QTime t = date.toUTC().time();
    return t.hour() * 3600 + t.minute() * 60 + t.second();
}

std::optional<QDateTime> dateFromDigits(std::string_view digits)
{
    if (digits.size() < 14)
        return std::nullopt;
    int values[6];
    // The widths add up to the 14 characters checked above, so the index stays inside the text.
    const int widths[6] = {4, 2, 2, 2, 2, 2};
    size_t at = 0;
    for (int i = 0; i < 6; ++i) {
        int v = 0;
        for (int k = 0; k < widths[i]; ++k, ++at) {
            const char c = digits[at];
            if (c < '0' || c > '9')
                return std::nullopt;
            v = v * 10 + (c - '0');
        }
        values[i] = v;
    }
    const QDate date(values[0], values[1], values[2]);
    const QTime time(values[3], values[4], values[5]);
    // Digits alone are not enough: month 13, 30 February or hour 24 end here.
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    return QDateTime(date, time, QTimeZone::utc());
}

} // namespace gpsdate

} // namespace orbalo
