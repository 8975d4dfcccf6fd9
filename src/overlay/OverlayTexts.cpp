/*
 * Supplies the overlays' captions and units, taken from englishText except for one fixed speed
 * caption.
 */
#include "overlay/OverlayTexts.h"

#include "common/Localization.h"

#include <QLocale>

namespace orbalo {

namespace OverlayTexts {

QString text(const char* key)
{
    return englishText(key);
}

QString speedUnit(bool metric)
{
    return text(metric ? "SPEED_KMH_UNIT_CPT" : "SPEED_MPH_UNIT_CPT");
}

QString distanceUnit(bool metric)
{
    return text(metric ? "DISTANCE_KM_UNIT_CPT" : "DISTANCE_MILE_UNIT_CPT");
}

QString valueWithUnit(double value, const QString& unit)
{
    // One decimal and a space: 12.34 with "km" gives "12.3 km".
    return QString::asprintf("%.01f ", value) + unit;
}

QString speedCaption()
{
    const QStringList languages = QLocale::system().uiLanguages();
    // Matches "ja" or a "ja-" prefix; the hyphen keeps out longer codes that merely begin with
    // those letters.
    if (!languages.isEmpty() &&
        (languages.first() == QLatin1String("ja") || languages.first().startsWith(QLatin1String("ja-")))) {
        return QStringLiteral("Speed");
    }
    return text("SPEED_CPT");
}

} // namespace OverlayTexts

} // namespace orbalo
