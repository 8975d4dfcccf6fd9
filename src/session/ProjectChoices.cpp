/*
 * Compares and rearranges the value that holds a project's choices. Equality is built on
 * changesTo, so a field left out there would count as unchanged, and an edit of it alone would be
 * dropped as no edit. reorderedChoices works on a copy and leaves the value it was given alone.
 */
#include "session/ProjectChoices.h"

ProjectChanges ProjectChoices::changesTo(const ProjectChoices& o) const
{
    ProjectChanges c;
    if (order != o.order)
        c |= ProjectChange::Order;
    if (mirrored != o.mirrored)
        c |= ProjectChange::Mirroring;
    if (startTimes != o.startTimes)
        c |= ProjectChange::StartPoints;
    if (mainSound != o.mainSound)
        c |= ProjectChange::MainSound;
    if (mainGPS != o.mainGPS)
        c |= ProjectChange::MainGPS;
    if (routeShown != o.routeShown)
        c |= ProjectChange::RouteShown;
    if (overlaysShown != o.overlaysShown)
        c |= ProjectChange::OverlaysShown;
    if (theme != o.theme)
        c |= ProjectChange::Theme;
    if (layout != o.layout)
        c |= ProjectChange::Layout;
    if (title != o.title)
        c |= ProjectChange::Title;
    if (metric != o.metric)
        c |= ProjectChange::Units;
    if (segments != o.segments)
        c |= ProjectChange::Segments;
    return c;
}

bool ProjectChoices::operator==(const ProjectChoices& other) const
{
    return !changesTo(other);
}

std::vector<MovieLayout> offeredMovieLayouts(size_t movieCount)
{
    using L = MovieLayout;
    switch (movieCount) {
    case 1: return {L::SideBySide};
    case 2: return {L::SideBySide, L::Stacked, L::PictureInPicture};
    case 3: return {L::ThreeHalves, L::TwoInsets};
    case 4: return {L::Grid, L::OneLargeThreeSmall};
    default: return {};
    }
}

std::optional<ProjectChoices> reorderedChoices(const ProjectChoices& now, const std::vector<size_t>& order)
{
    const size_t n = now.order.size();
    if (order.size() != n)
        return std::nullopt;
    // Each place has to appear exactly once. With n entries, none out of range and none repeated,
    // none can be missing: for three movies {2, 0, 1} passes, while {0, 0, 1} and {0, 1, 3} give
    // nullopt.
    std::vector<bool> seen(n, false);
    for (size_t from : order) {
        if (from >= n || seen[from])
            return std::nullopt;
        seen[from] = true;
    }
    ProjectChoices c = now;
    for (size_t place = 0; place < n; ++place) {
        const size_t from = order[place];
        c.order[place] = now.order[from];
        if (from < now.mirrored.size() && place < c.mirrored.size())
            c.mirrored[place] = now.mirrored[from];
        if (from < now.startTimes.size() && place < c.startTimes.size())
            c.startTimes[place] = now.startTimes[from];
        // The test reads now, since c.mainSound may already have moved. With order {1, 0} and the
        // sound at place 0, place 1 takes it.
        if (from == now.mainSound)
            c.mainSound = place;
        if (from == now.mainGPS)
            c.mainGPS = place;
    }
    return c;
}
