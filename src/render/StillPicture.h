#pragma once
// Composed pictures of the movies at one timeline time, as the export would
// write them: for the command line's still, the layout window's tiles, the
// theme strip's thumbnails and review. The movies' pictures are decoded apart
// from the composition, so that a caller can decode on a worker and compose
// on its own thread.
#include "render/ExportJobDescription.h"
#include "common/Geometry.h"

#include <QImage>
#include <QSize>

#include <string>
#include <vector>

namespace orbalo {

// Where the movies' boxes come from.
enum class StillBoxes {
    Output,    // the layout at the output's size: what the export writes at that size
    Reference, // the layout on the 1920 x 1080 reference picture scaled to the output, as the preview shows it
};

// A movie's picture at timeline time t (its own time startTime + t), in the
// stored orientation, scaled to size (a null size: as stored, or fitted into
// maxSize when that is given). Null with error set when it cannot be decoded.
QImage decodeMovieStill(const ExportMovieSource& movie, double t, QSize size, QSize maxSize = {},
                        std::string* error = nullptr);

// The export's composition of the movies' pictures given: stills[i] is movie
// i's picture in its stored orientation at any size (a missing or null one is
// drawn as a plain box with the movie's letter, for a still not decoded yet),
// in the layout's boxes, with the overlays at timeline time overlayTime.
// Null when the picture cannot be made.
QImage composeStills(const ExportJobDescription& job, const std::vector<QImage>& stills, Size output,
                     double overlayTime, StillBoxes boxes = StillBoxes::Output);

// The picture the export would write for source timeline time t: every movie
// at its startTime + t, the layout, the overlays. Null with error set on failure.
QImage composeStillPicture(const ExportJobDescription& job, Size output, double t, std::string* error = nullptr);

} // namespace orbalo
