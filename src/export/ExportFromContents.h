#pragma once
// The export's description taken from the content list, the timeline's
// segments, the theme controller and the route map at the moment the export starts.
#include "export/ExportJobDescription.h"

class ORBContents;

ExportJobDescription describeExportFromContents(ORBContents& contents, ORBSlowListPtr segments,
                                                const ORBThemeController* themeController,
                                                std::shared_ptr<ORBGPSOpenGLView> routeMap, bool metric);
