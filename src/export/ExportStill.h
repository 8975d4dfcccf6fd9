#pragma once
// One composed export picture at a timeline time, for thumbnails and review.
#include "export/ExportJobDescription.h"
#include "export/ExportSettings.h"

#include <QImage>

#include <string>

// The picture the export would write for source timeline time t: every movie
// at its startTime + t, the layout, the overlays. Null with error set on failure.
QImage composeExportStill(const ExportJobDescription& job, const ExportOutputSettings& output, double t,
                          std::string* error = nullptr);
