/*
 * Measures a proposed title in the system font and compares its scaled width with maxWidth_.
 */
#include "overlay/ORBTitleFieldFormatter.h"

#include "overlay/ORBOverlayFonts.h"

#include <cmath>

float ORBTitleFieldFormatter::widthAtTitleLineHeight(const QString& text)
{
    const auto fm = ORBOverlayFonts::metrics(ORBOverlayFonts::systemFont());
    const double width = fm.horizontalAdvance(text);
    const double height = fm.height();
    // A text 300 wide at line height 20 gives 1005, which fits a limit of 1160.
    return static_cast<float>(67.0 / height * width);
}

bool ORBTitleFieldFormatter::isPartialStringValid(const QString& proposed) const
{
    const float w67 = widthAtTitleLineHeight(proposed);
    // A width that cannot be compared (no line height) is accepted.
    if (std::isnan(w67)) {
        return true;
    }
    return !(w67 > maxWidth_);
}
