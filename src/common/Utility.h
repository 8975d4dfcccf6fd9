#pragma once
// Orbalo's own utilities: time and date texts, rectangle fitting, text tests
// and the speed-unit setting. The folder, file-name and system operations are
// the same as CommonUtility's.
#include "common/CommonUtility.h"
#include "common/Geometry.h"

#include <QDateTime>
#include <QString>
#include <QTimeZone>

#include <optional>
#include <string>

namespace orbalo {

class Utility : public CommonUtility {
public:
    // "%02d:%02d:%02d" of the seconds rounded half away from zero (hours may
    // have more digits): the transport bar's times and the elapsed-time overlay.
    static std::string stringFromTime(double seconds);
    // The date alone, in the user's locale (short style), in the given zone.
    static QString dateStringFromDateTaken(const QDateTime& date, const QTimeZone& zone);
    // The time alone, in the user's locale (medium style: with seconds, no zone), in the given zone.
    static QString timeStringFromDateTaken(const QDateTime& date, const QTimeZone& zone);
    // Date and time in the user's locale (short date, medium time), local zone.
    static QString localDateTimeString(const QDateTime& date);

    // The largest rectangle of aspect ratio centred in a box of the container's
    // size, in the container's own coordinates.
    static Rect getMovieExportFrameInContainer(const Rect& container, float ratio);

    // The whole string reads as one decimal floating-point number (leading blanks allowed).
    static bool stringIsNumber(const std::string& string);
    // The longest beginning of the string that is a number; empty when none is.
    static std::string numericStringFromString(const std::string& string);

    // The application's display name, used as the title of alerts.
    static QString getApplicationName();

    // True for metric (km/h, km): the stored "ORBSpeedSettingDisplay" when
    // present, else the locale's measurement system.
    static bool getcurrentSpeedSetting();
};

} // namespace orbalo
