#pragma once
// One composed picture at a timeline time, as the export would write it: for
// the preview, thumbnails and review.
#include "render/ExportJobDescription.h"
#include "common/Geometry.h"

#include <QImage>

#include <string>

// The picture the export would write for source timeline time t: every movie
// at its startTime + t, the layout, the overlays. Null with error set on failure.
QImage composeStillPicture(const ExportJobDescription& job, ORBSize output, double t, std::string* error = nullptr);
