/*
 * Sets up and tears down a session and answers questions about its open movies. The state lives in
 * Impl, and the per-movie queries look the item up there and fall back to false or 0 when there is
 * none. The stills are made on first use and refer back to the session, so they must go before it
 * does.
 */
#include "session/ProjectSession.h"

#include "session/MovieStills.h"
#include "session/ProjectSessionState.h"

#include <QUndoStack>

#include <algorithm>

namespace orbalo {

std::vector<int64_t> offeredLayouts(size_t movieCount)
{
    std::vector<int64_t> codes;
    for (MovieLayout layout : offeredMovieLayouts(movieCount))
        codes.push_back(int64_t(layout));
    return codes;
}

ProjectSession::ProjectSession(SessionServices services, QObject* parent) : QObject(parent), d(std::make_unique<Impl>())
{
    d->services = std::move(services);
    // The session is the parent, so QObject deletes the stack, after Impl is gone.
    d->undo = new QUndoStack(this);
}

ProjectSession::~ProjectSession()
{
    // The stills go while Impl is still whole. The flag is raised before the join so that a
    // running opening can stop early, and the join is needed because destroying a joinable
    // std::thread ends the program.
    d->stills.reset();
    if (d->cancel)
        *d->cancel = true;
    if (d->worker.joinable())
        d->worker.join();
}

const OpenedMovies& ProjectSession::contents() const
{
    return d->contents();
}

size_t ProjectSession::movieCount() const
{
    return d->contents().itemList().size();
}

const std::vector<std::string>& ProjectSession::moviePaths() const
{
    return d->moviePaths;
}

bool ProjectSession::movieHasGPS(size_t index) const
{
    const auto item = d->item(index);
    return item && item->hasGPS();
}

bool ProjectSession::anyMovieHasGPS() const
{
    return d->contents().hasGPS();
}

bool ProjectSession::movieHasSound(size_t index) const
{
    const auto item = d->item(index);
    return item && item->asset() && item->asset()->firstTrack(media::MediaType::Audio);
}

bool ProjectSession::anyMovieHasSound() const
{
    for (size_t i = 0; i < movieCount(); ++i)
        if (movieHasSound(i))
            return true;
    return false;
}

double ProjectSession::timelineLength() const
{
    return std::max(0.0, d->contents().timelineLength());
}

MovieStills& ProjectSession::stills()
{
    if (!d->stills)
        d->stills = std::make_unique<MovieStills>(*this);
    return *d->stills;
}

double ProjectSession::movieDuration(size_t index) const
{
    const auto item = d->item(index);
    return item ? item->duration() : 0.0;
}

SoundMatchingGenerator& ProjectSession::soundMatcher() const
{
    return *d->services.matcher;
}

} // namespace orbalo
