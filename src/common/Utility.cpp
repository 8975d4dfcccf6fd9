/*
 * Turns times and dates into text, fits a rectangle into a container, tests texts for numbers, and
 * answers the application name and speed unit. The functions keep no state of their own:
 * locale-dependent results follow the default QLocale at the time of the call, and the speed unit
 * looks in UserDefaults first.
 */
#include "common/Utility.h"
#include "common/UserDefaults.h"

#include <QCoreApplication>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QLocale>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace orbalo {

namespace {

std::string hoursMinutesSeconds(long long total)
{
    // 3725 seconds give 1, 2 and 5, hence "01:02:05".
    const long long hours = total / 3600;
    const long long minutes = (total % 3600) / 60;
    const long long seconds = total % 60;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%02lld:%02lld:%02lld", hours, minutes, seconds);
    return buf;
}

// The locale's long time format without its time-zone part: hours, minutes
// and seconds, the way a medium time style reads.
QString mediumTimeFormat(const QLocale& locale)
{
    QString format = locale.timeFormat(QLocale::LongFormat);
    // "t" stands for the time zone in Qt's formats: "HH:mm:ss t" becomes "HH:mm:ss " and the trim
    // drops the blank left over.
    format.remove(QLatin1Char('t'));
    return format.trimmed();
}

} // namespace

std::string Utility::stringFromTime(double seconds)
{
    // Rounding before the split lets the carry reach the minutes: 59.5 becomes 60 and reads
    // "00:01:00", not "00:00:60".
    return hoursMinutesSeconds(std::llround(seconds));
}

QString Utility::dateStringFromDateTaken(const QDateTime& date, const QTimeZone& zone)
{
    const QLocale locale = QLocale();
    // The zone is applied before the date is taken, because the same moment can fall on different
    // days in two zones.
    return locale.toString(date.toTimeZone(zone).date(), QLocale::ShortFormat);
}

QString Utility::timeStringFromDateTaken(const QDateTime& date, const QTimeZone& zone)
{
    const QLocale locale = QLocale();
    return locale.toString(date.toTimeZone(zone).time(), mediumTimeFormat(locale));
}

QString Utility::localDateTimeString(const QDateTime& date)
{
    const QLocale locale = QLocale();
    const QDateTime local = date.toLocalTime();
    return locale.toString(local.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
        locale.toString(local.time(), mediumTimeFormat(locale));
}

Rect Utility::getMovieExportFrameInContainer(const Rect& container, float ratio)
{
    const double q = ratio;
    // A container wider than the ratio limits the height: 1920 by 1080 with ratio 1 gives x 420
    // and a 1080 square. Otherwise the width limits: 1000 by 1000 with ratio 2 gives y 250, width
    // 1000 and height 500. Ratio and container height must not be zero, as both are divisors.
    if (container.width / container.height > q)
        return {(container.width - q * container.height) / 2, 0, q * container.height, container.height};
    return {0, (container.height - container.width / q) / 2, container.width, container.width / q};
}

bool Utility::stringIsNumber(const std::string& string)
{
    if (string.empty())
        return false;
    const char* begin = string.c_str();
    char* end = nullptr;
    // strtod sets end to the first character it could not use, or to begin when it found no
    // number.
    std::strtod(begin, &end);
    if (end == begin)
        return false;
    // Only decimal numbers count: no hexadecimal, infinity or NaN spellings.
    for (const char* p = begin; p < end; ++p) {
        // strtod itself would accept "0x1F", "inf" and "nan"; their letters fail this test.
        const char c = *p;
        if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E' ||
              std::isspace(static_cast<unsigned char>(c))))
            return false;
    }
    // Anything left over fails the test, a trailing blank included.
    return *end == '\0';
}

std::string Utility::numericStringFromString(const std::string& string)
{
    std::string s = string;
    // Cutting from the end makes the first match the longest one: "12.5km" goes through "12.5k" to
    // "12.5", and "1e" to "1".
    while (!s.empty() && !stringIsNumber(s))
        s.pop_back();
    return s;
}

QString Utility::getApplicationName()
{
    const QString name = QCoreApplication::applicationName();
    return name.isEmpty() ? QStringLiteral("Orbalo") : name;
}

bool Utility::getcurrentSpeedSetting()
{
    // The locale decides only when no integer is stored; a stored value other than 1 means not
    // metric.
    if (auto stored = UserDefaults::integerForKey(kSpeedSettingKey))
        return *stored == 1;
    return QLocale().measurementSystem() == QLocale::MetricSystem;
}

} // namespace orbalo
