#pragma once
// A thumbnail of the theme strip: the export's own composition of the open
// movies (their stills in the layout's boxes, render/StillPicture) with the
// overlays of a theme, at a small size.
#include "app/themes/ThemeChoices.h"
#include "render/ExportJobDescription.h"

#include <QImage>
#include <QSize>

#include <vector>

namespace orbalo {

// The picture of a choice for the project described by job; stills has the
// movies' pictures in their stored orientation (a null one, not decoded yet,
// is drawn as a plain box with the movie's letter). withMeters draws the
// overlays of the choice's theme (the job's theme when the choice has none).
// The boxes are the layout's on the reference picture, scaled, as in the preview.
QImage renderThemeThumbnail(const ExportJobDescription& job, const std::vector<QImage>& stills,
                            const ThemeChoice& choice, bool withMeters, QSize pixels);

} // namespace orbalo
