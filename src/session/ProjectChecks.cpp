// Whether a project's choices fit the open movies, taking them, and the
// project of the open movies.
#include "session/ProjectSession.h"

#include "session/ProjectSessionState.h"

#include "common/MessageNumber.h"
#include "timeline/CommonPart.h"
#include "timeline/SegmentRules.h"

#include <QUndoStack>

#include <algorithm>

namespace orbalo {

namespace {

// What makes the segments unusable on a timeline of this length, in a sentence; none when nothing does.
std::optional<std::string> segmentsProblem(const std::vector<Segment>& segments, double length)
{
    using Kind = segmentrules::ListProblem::Kind;
    auto named = [](size_t index) { return "segment " + std::to_string(index + 1); };
    // Faults of single segments and overlaps are reported first; the order is looked at only when
    // there are none.
    if (const auto problem = segmentrules::listProblem(segments, length)) {
        const size_t i = problem->index;
        switch (problem->kind) {
        case Kind::PastEnd:
            return named(i) + " ends at " + messageNumber(segments[i].span.end) + " s, past the end of the movies (" +
                messageNumber(length) + " s)";
        case Kind::Overlaps: return named(i) + " overlaps " + named(problem->other);
        default: return named(i) + " has no length or starts before 0";
        }
    }
    // A list without overlaps can still be unsorted. The index found is the later of the pair, so
    // 2 reads "segment 3 comes before segment 2".
    if (const auto at = segmentrules::firstOutOfOrder(segments))
        return named(*at) + " comes before " + named(*at - 1);
    return std::nullopt;
}

} // namespace

// The checks build on each other: the sizes allow the indexing below, the permutation allows the
// look-ups by movie, and the start points must hold before a common length is worked out from
// them. The first problem found is the one answered.
std::optional<std::string> ProjectSession::refuseChoices(const ProjectChoices& c) const
{
    const size_t n = movieCount();
    auto movie = [](size_t place) { return movieName(place).toStdString(); };
    if (c.order.size() != n || c.mirrored.size() != n || c.startTimes.size() != n)
        return "the project is for " + std::to_string(c.order.size()) + " movies, not " + std::to_string(n);
    std::vector<size_t> sorted = c.order;
    std::sort(sorted.begin(), sorted.end());
    // Sorted, a permutation reads 0, 1, 2 and so on: 2, 0, 1 passes, while 0, 0, 2 fails at i = 1.
    for (size_t i = 0; i < n; ++i)
        if (sorted[i] != i)
            return std::string("the order of the movies is not an order of the movies open");
    // Per place: the movie opened at c.order[place].
    std::vector<double> durations;
    // movieDuration takes a place in the session's present order, but c.order holds opening
    // indexes, so each is looked up in d->order. With the session at 1, 0 and the choices at 0, 1,
    // place 0 asks for the movie now at place 1.
    for (size_t place = 0; place < n; ++place)
        durations.push_back(movieDuration(
            size_t(std::find(d->order.begin(), d->order.end(), c.order[place]) - d->order.begin())));
    if (auto refusal = refuseStartPoints(c.startTimes, durations)) {
        switch (*refusal) {
        case StartPointRefusal::PastEnd: return std::string("a start point lies past the end of its movie");
        case StartPointRefusal::ShortCommonPart: return std::string("the start points leave the movies no common part");
        default: return std::string("the start points are not numbers of seconds");
        }
    }
    // The length comes from the start points being checked, not from the session's present ones.
    const double length = timeline::commonPart(c.startTimes, durations);
    if (auto problem = segmentsProblem(c.segments, length))
        return problem;
    auto currentPlace = [&](size_t place) {
        return size_t(std::find(d->order.begin(), d->order.end(), c.order[place]) - d->order.begin());
    };
    // When no movie has sound, a place within range is accepted; otherwise the movie chosen must
    // have some. The track below follows the same rule.
    if (c.mainSound >= n || (anyMovieHasSound() && !movieHasSound(currentPlace(c.mainSound))))
        return "the sound chosen is that of " + movie(c.mainSound) + ", which has none";
    if (c.mainGPS >= n || (anyMovieHasGPS() && !movieHasGPS(currentPlace(c.mainGPS))))
        return "the track chosen is that of " + movie(c.mainGPS) + ", which has none";
    const auto layouts = offeredMovieLayouts(n);
    if (std::find(layouts.begin(), layouts.end(), c.layout) == layouts.end())
        return "the layout is not offered for " + std::to_string(n) + " movies";
    return std::nullopt;
}

std::optional<std::string> ProjectSession::startFrom(const ProjectChoices& choices)
{
    // Checked before anything is touched, so a refusal leaves the session as it was.
    if (auto refusal = refuseChoices(choices))
        return refusal;
    ProjectChoices c = choices;
    // The units stay those of the session, whatever the choices say.
    c.metric = d->metric;
    applyChoices(c);
    // Starting from a project is no edit to undo: the former steps belong to the choices just
    // replaced.
    d->undo->clear();
    return std::nullopt;
}

projectfile::Project ProjectSession::project(const std::string& projectPath) const
{
    projectfile::Project p;
    // Opening order, because the numbers in choices().order are opening indexes into this list.
    for (const std::string& movie : moviesInOpeningOrder())
        p.movies.push_back(projectfile::describeMovie(movie, projectPath));
    p.choices = choices();
    // A place without a track still gets an entry, which keeps p.tracks in step with
    // p.choices.tracks.
    for (const auto& track : p.choices.tracks)
        p.tracks.push_back(track ? std::optional(projectfile::describeTrack(*track, projectPath)) : std::nullopt);
    return p;
}

} // namespace orbalo
