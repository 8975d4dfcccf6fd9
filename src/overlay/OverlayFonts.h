#pragma once
// The overlay fonts by the names the layers use. "HelveticaNeue" and
// "HelveticaNeue-BoldItalic" are drawn with a free face of the same metrics
// (Nimbus Sans), falling back to Liberation Sans or DejaVu Sans.
#include <QFont>
#include <QFontMetricsF>
#include <QString>

namespace orbalo {

namespace OverlayFonts {

inline constexpr const char* kRegular = "HelveticaNeue";
inline constexpr const char* kBoldItalic = "HelveticaNeue-BoldItalic";

// The installed family used for every overlay text.
QString familyName();
// The font for a name at a size in points (at 72 dpi, points are pixels). An
// empty or unknown name gives the regular face (the default text face).
QFont fontNamed(const QString& name, double pointSize);
// The system font: the regular face at the given size (13 when 0).
QFont systemFont(double pointSize = 0);
// Metrics of a font on a 72-dpi picture.
QFontMetricsF metrics(const QFont& font);

} // namespace OverlayFonts

} // namespace orbalo
