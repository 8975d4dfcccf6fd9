/*
 * Finds one installed font family, builds every overlay font from it and measures text on a 72-dpi
 * picture. A layer's font name only chooses bold and italic; it never chooses the family.
 */
#include "overlay/OverlayFonts.h"

#include <QFontDatabase>
#include <QImage>

#include <mutex>

namespace orbalo {

namespace OverlayFonts {

namespace {

const QImage& measuringDevice()
{
    static const QImage image = [] {
        QImage i(1, 1, QImage::Format_ARGB32_Premultiplied);
        // 2835 dots per metre is 72 dpi (2835 × 0.0254 ≈ 72), so a 24-point font measures as 24
        // pixels high.
        i.setDotsPerMeterX(2835);
        i.setDotsPerMeterY(2835);
        return i;
    }();
    return image;
}

} // namespace

QString familyName()
{
    // Looked up once per process; a font installed later goes unnoticed until a restart. The
    // candidates are tried in order of preference, so the outer loop runs over them and not over
    // the installed list.
    static const QString family = [] {
        // Families installed by several foundries are listed as "Name [foundry]".
        const QStringList installed = QFontDatabase::families();
        for (const char* candidate : {"Nimbus Sans", "Nimbus Sans L", "Liberation Sans", "DejaVu Sans"}) {
            const QString name = QString::fromLatin1(candidate);
            for (const QString& family : installed) {
                if (family.compare(name, Qt::CaseInsensitive) == 0 ||
                    family.startsWith(name + QLatin1String(" ["), Qt::CaseInsensitive)) {
                    return family;
                }
            }
        }
        return QString::fromLatin1("Sans Serif");
    }();
    return family;
}

QFont fontNamed(const QString& name, double pointSize)
{
    QFont font(familyName());
    // QFont accepts only sizes above zero, so zero or less becomes 1.
    font.setPointSizeF(pointSize > 0 ? pointSize : 1.0);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setStyleStrategy(QFont::PreferAntialias);
    font.setKerning(true);
    if (name.contains(QLatin1String("Bold"), Qt::CaseInsensitive)) {
        font.setWeight(QFont::Bold);
    }
    if (name.contains(QLatin1String("Italic"), Qt::CaseInsensitive) ||
        name.contains(QLatin1String("Oblique"), Qt::CaseInsensitive)) {
        font.setItalic(true);
    }
    return font;
}

QFont systemFont(double pointSize)
{
    return fontNamed(QString(), pointSize > 0 ? pointSize : 13.0);
}

QFontMetricsF metrics(const QFont& font)
{
    return QFontMetricsF(font, &measuringDevice());
}

} // namespace OverlayFonts

} // namespace orbalo
