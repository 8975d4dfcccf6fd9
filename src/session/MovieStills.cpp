/*
 * Decodes one picture per open movie on the global thread pool and keeps it by the movie's path.
 * Workers get copies of what they need and hand the picture back through the application object,
 * so the map is touched on the main thread. A counter shared with the workers tells results of the
 * current list from those of an earlier one.
 */
#include "session/MovieStills.h"

#include "render/StillPicture.h"
#include "session/ProjectSession.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>

namespace orbalo {

MovieStills::MovieStills(ProjectSession& session, QObject* parent)
    : QObject(parent), session_(session), generation_(std::make_shared<int>(0))
{
    connect(&session_, &ProjectSession::changed, this, [this](ProjectChanges what) {
        if (what & ProjectChange::Movies)
            decodeAll();
    });
    // Movies opened before this object was made sent their change signal already, so they are
    // decoded here.
    if (session_.movieCount() > 0)
        decodeAll();
}

MovieStills::~MovieStills() = default;

// Goes from the place to the path and from there to the picture, so a new order needs no new
// decoding.
QImage MovieStills::still(size_t place) const
{
    const auto& paths = session_.moviePaths();
    if (place >= paths.size())
        return {};
    const auto found = stills_.find(paths[place]);
    return found == stills_.end() ? QImage() : found->second;
}

std::vector<QImage> MovieStills::all() const
{
    std::vector<QImage> stills;
    for (size_t i = 0; i < session_.movieCount(); ++i)
        stills.push_back(still(i));
    return stills;
}

void MovieStills::decodeAll()
{
    stills_.clear();
    // Raising the counter makes running decodings outdated: a result started at 1 is dropped once
    // this is 2.
    const int generation = ++*generation_;
    const ExportJobDescription job = session_.exportDescription();
    const auto& paths = session_.moviePaths();
    for (size_t i = 0; i < job.movies.size() && i < paths.size(); ++i) {
        if (!job.movies[i].asset)
            continue;
        QPointer<MovieStills> self(this);
        QThreadPool::globalInstance()->start([self, movie = job.movies[i], path = paths[i], generation,
                                              current = std::weak_ptr<int>(generation_)] {
            QImage picture = decodeMovieStill(movie, 0, {}, QSize(480, 480));
            // The application object outlives this one; self is checked on the main thread.
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [self, picture = std::move(picture), path, generation, current] {
                    // The counter is held weakly, so it is gone when the owner is.
                    const auto now = current.lock();
                    if (!self || !now || *now != generation || picture.isNull())
                        return;
                    self->stills_[path] = picture;
                    emit self->stillsChanged();
                },
                Qt::QueuedConnection);
        });
    }
}

} // namespace orbalo
