#include "overlay/TitleFieldFormatter.h"

#include "overlay/OverlayFonts.h"

#include <algorithm>
#include <cmath>

namespace orbalo {

float TitleFieldFormatter::widthAtTitleLineHeight(const QString& text)
{
    const auto fm = OverlayFonts::metrics(OverlayFonts::systemFont());
    const double width = fm.horizontalAdvance(text);
    const double height = fm.height();
    return static_cast<float>(67.0 / height * width);
}

bool TitleFieldFormatter::isPartialStringValid(const QString& proposed) const
{
    const float w67 = widthAtTitleLineHeight(proposed);
    // A width that cannot be compared (no line height) is accepted.
    if (std::isnan(w67)) {
        return true;
    }
    return !(w67 > maxWidth_);
}

TitleFieldFormatter::Fit TitleFieldFormatter::fit(const QString& before, const QString& proposed) const
{
    // The edit as one replacement: what both share at the start and the end.
    const qsizetype shorter = std::min(before.size(), proposed.size());
    qsizetype head = 0;
    while (head < shorter && before[head] == proposed[head])
        ++head;
    qsizetype tail = 0;
    while (tail < shorter - head && before[before.size() - 1 - tail] == proposed[proposed.size() - 1 - tail])
        ++tail;
    const QString inserted = proposed.mid(head, proposed.size() - head - tail);
    if (inserted.isEmpty() || isPartialStringValid(proposed))
        return {proposed, head + inserted.size(), false};
    const QString start = before.left(head), end = before.right(tail);
    // The longest part of the insertion that fits: widths grow with the length.
    qsizetype fits = 0, fails = inserted.size();
    while (fails - fits > 1) {
        const qsizetype middle = (fits + fails) / 2;
        if (isPartialStringValid(start + inserted.left(middle) + end))
            fits = middle;
        else
            fails = middle;
    }
    if (fits > 0 && inserted[fits - 1].isHighSurrogate())
        --fits;
    return {start + inserted.left(fits) + end, head + fits, true};
}

} // namespace orbalo
