/*
 * Decodes a still of each open movie in the background and finds it again by the movie's present
 * place. When the movies change, the map is emptied and a job per movie goes to the global thread
 * pool. Each job posts its picture to the main thread, which stores it by path and emits
 * stillsChanged; the workers never touch the map.
 */
#include "app/layout/MovieStills.h"

#include "media/ImageGenerator.h"
#include "model/ORBContents.h"
#include "session/ProjectSession.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>

MovieStills::MovieStills(ProjectSession& session, QObject* parent)
    : QObject(parent), session_(session), generation_(std::make_shared<int>(0))
{
    connect(&session_, &ProjectSession::changed, this, [this](ProjectChanges what) {
        if (what & ProjectChange::Movies)
            decodeAll();
    });
}

MovieStills::~MovieStills() = default;

QImage MovieStills::still(size_t place) const
{
    const auto& paths = session_.moviePaths();
    if (place >= paths.size())
        return {};
    const auto found = stills_.find(paths[place]);
    return found == stills_.end() ? QImage() : found->second;
}

void MovieStills::decodeAll()
{
    stills_.clear();
    // A job queued under 3 that ends when the counter stands at 4 finds the difference and drops
    // its picture.
    const int generation = ++*generation_;
    const auto& items = session_.contents().itemList();
    const auto& paths = session_.moviePaths();
    for (size_t i = 0; i < items.size() && i < paths.size(); ++i) {
        const std::shared_ptr<media::MediaAsset> asset = items[i] ? items[i]->asset() : nullptr;
        if (!asset)
            continue;
        const double start = items[i]->startTime();
        QPointer<MovieStills> self(this);
        // The job shares ownership of the asset but holds the counter weakly, so once this object
        // is gone the lock fails and nothing is stored.
        QThreadPool::globalInstance()->start([self, asset, start, path = paths[i], generation,
                                              current = std::weak_ptr<int>(generation_)] {
            media::ImageGenerator generator(asset);
            generator.setMaximumSize(QSize(480, 480));
            QImage picture = generator.copyImageAtTime(media::MediaTime::withSeconds(start, 600000));
            // The application object outlives this one; self is checked on the main thread.
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [self, picture = std::move(picture), path, generation, current] {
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
