/*
 * Turns a movie's decoded still into the picture to show: a portrait one is rotated a quarter
 * clockwise first, so that mirroring swaps left and right of the upright picture.
 */
#include "app/layout/ShownStill.h"

#include "session/MovieStills.h"
#include "session/ProjectSession.h"

#include <QTransform>

namespace orbalo {

QImage shownStill(const MovieStills& stills, const ProjectSession& session, size_t movie, bool mirrored)
{
    QImage picture = stills.still(movie);
    if (picture.isNull())
        return picture;
    const ExportJobDescription job = session.exportDescription();
    if (movie < job.movies.size() && job.movies[movie].isPortrait)
        picture = picture.transformed(QTransform().rotate(90));
    return mirrored ? picture.mirrored(true, false) : picture;
}

} // namespace orbalo
