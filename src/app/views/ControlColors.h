/*
 * Supplies the fixed colours that the hand-drawn controls use for captions, borders and panels.
 * The fractions are 8-bit channel values divided by 255, so 0.10588235 stands for 27, as the note
 * after each function shows.
 */
#pragma once
// Colours of the image controls and panels.
#include <QColor>

namespace orbalo {

namespace controlcolors {

inline QColor enabledCaption()
{
    return QColor(255, 255, 255);
}
inline QColor disabledCaption()
{
    return QColor::fromRgbF(0.2627451f, 0.3764706f, 0.3803922f);
} // 67, 96, 97
inline QColor buttonBorder()
{
    return QColor::fromRgbF(0.30980392f, 0.37254902f, 0.39215686f);
} // 79, 95, 100
inline QColor segmentPanel()
{
    return QColor::fromRgbF(0.10588235f, 0.16078431f, 0.20784314f);
} // 27, 41, 53
inline QColor rateCell()
{
    return QColor::fromRgbF(0.12156863f, 0.18039216f, 0.22352941f);
} // 31, 46, 57

} // namespace controlcolors

} // namespace orbalo
