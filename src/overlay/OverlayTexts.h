#pragma once
// Texts the overlays show: localised captions and units by the speed setting.
#include <QString>

namespace orbalo {

namespace OverlayTexts {

QString text(const char* key);
// "SPEED_KMH_UNIT_CPT" or "SPEED_MPH_UNIT_CPT".
QString speedUnit(bool metric);
// "DISTANCE_KM_UNIT_CPT" or "DISTANCE_MILE_UNIT_CPT".
QString distanceUnit(bool metric);
// "%.01f %@" of a value and a unit.
QString valueWithUnit(double value, const QString& unit);
// The speed meter's caption: "Speed" when the user's first preferred language
// is Japanese, otherwise the text of "SPEED_CPT".
QString speedCaption();

} // namespace OverlayTexts

} // namespace orbalo
