// The track files chosen for movies: each choice and offset an edit of the
// choices, so that undo puts the former track back.
#include "session/ProjectSession.h"

#include "common/Localization.h"

#include "gps/TrackFileReader.h"
#include "model/OpenedMovies.h"

#include <cmath>

namespace orbalo {

namespace {

// Counts on from A: index 0 gives A, index 2 gives C.
QString movieLetter(size_t index)
{
    return UiText::tr("Movie %1").arg(QChar(char16_t(u'A' + index)));
}

} // namespace

// Returns nothing on success and the reason otherwise. The file is read before any edit, so an
// unreadable one leaves the choices as they were; the choice itself keeps the path and offset, not
// the track read here.
std::optional<std::string> ProjectSession::setTrackFile(size_t index, const std::optional<std::string>& file)
{
    if (index >= movieCount())
        return std::string("there is no such movie");
    ProjectChoices c = choices();
    if (file) {
        const TrackRead read = TrackFileReader::readFile(*file);
        if (!read.track)
            return read.error;
        // A replaced file hands its offset on: if the old one was shifted by 2.5 s, the new one
        // starts with 2.5, and a first file with 0.
        const double offset = c.tracks[index] ? c.tracks[index]->offset : 0.0;
        c.tracks[index] = TrackFileChoice{*file, offset};
        // Choosing a file also makes this movie the main GPS source, within the same edit; the
        // removal below leaves mainGPS alone.
        c.mainGPS = index;
        edit(UiText::tr("Track File for %1").arg(movieLetter(index)), c);
    } else {
        c.tracks[index].reset();
        edit(UiText::tr("Remove Track File of %1").arg(movieLetter(index)), c);
    }
    return std::nullopt;
}

void ProjectSession::setTrackOffset(size_t index, double seconds)
{
    // An unknown movie, NaN or infinity is dropped silently, with no edit made.
    if (index >= movieCount() || !std::isfinite(seconds))
        return;
    ProjectChoices c = choices();
    // An offset belongs to a chosen file, so without one there is nothing to shift.
    if (!c.tracks[index])
        return;
    c.tracks[index]->offset = seconds;
    edit(UiText::tr("Track Offset of %1").arg(movieLetter(index)), c);
}

std::optional<TrackFileChoice> ProjectSession::trackFile(size_t index) const
{
    const auto& items = contents().itemList();
    return index < items.size() ? items[index]->trackChoice() : std::nullopt;
}

std::string ProjectSession::trackSource(size_t index) const
{
    const auto& items = contents().itemList();
    return index < items.size() ? items[index]->trackSource() : std::string();
}

std::string ProjectSession::trackProblem(size_t index) const
{
    const auto& items = contents().itemList();
    return index < items.size() ? items[index]->trackProblem() : std::string();
}

} // namespace orbalo
