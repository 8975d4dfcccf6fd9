#pragma once
// A movie's still as the window shows it: upright, and mirrored left to right
// when the movie is. Null while the still is being decoded.
#include <QImage>

namespace orbalo {

class MovieStills;
class ProjectSession;

QImage shownStill(const MovieStills& stills, const ProjectSession& session, size_t movie, bool mirrored);

} // namespace orbalo
