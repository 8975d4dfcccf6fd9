/*
 * Compares, rearranges and cuts down the value that holds the choices for the open movies.
 * Equality rests on changesTo, so the two cannot disagree. The functions that make new choices
 * fill a copy and keep its per-place lists in step with the order; on input that does not fit they
 * answer none.
 */
#include "session/ProjectChoices.h"

#include <algorithm>

namespace orbalo {

// A field left out here would make two different values count as equal. Movies is not set by this
// comparison, which sees the choices and not the files.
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
    // Places without an entry have no track file.
    for (size_t i = 0; i < std::max(tracks.size(), o.tracks.size()); ++i) {
        // Reading past the end as none makes an empty list equal to a list of empty entries.
        const auto mine = i < tracks.size() ? tracks[i] : std::nullopt;
        const auto theirs = i < o.tracks.size() ? o.tracks[i] : std::nullopt;
        if (mine != theirs) {
            c |= ProjectChange::Tracks;
            break;
        }
    }
    return c;
}

bool ProjectChoices::operator==(const ProjectChoices& other) const
{
    return !changesTo(other);
}

// For other numbers of movies the list is empty, so a search in it refuses whatever layout is
// asked for.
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
    std::vector<bool> seen(n, false);
    // As many entries as places, each in range and none twice, can only be a permutation.
    for (size_t from : order) {
        if (from >= n || seen[from])
            return std::nullopt;
        seen[from] = true;
    }
    ProjectChoices c = now;
    for (size_t place = 0; place < n; ++place) {
        const size_t from = order[place];
        // Read from now, since c is being overwritten. With now.order 1, 0, 2 and order 2, 0, 1
        // the result is 2, 1, 0.
        c.order[place] = now.order[from];
        if (from < now.mirrored.size() && place < c.mirrored.size())
            c.mirrored[place] = now.mirrored[from];
        if (from < now.startTimes.size() && place < c.startTimes.size())
            c.startTimes[place] = now.startTimes[from];
        if (from < now.tracks.size() && place < c.tracks.size())
            c.tracks[place] = now.tracks[from];
        // Compared with the former place, not with c.mainSound, which may already have been set.
        // With order 2, 0, 1 a main sound at place 0 moves to place 1.
        if (from == now.mainSound)
            c.mainSound = place;
        if (from == now.mainGPS)
            c.mainGPS = place;
    }
    return c;
}

std::optional<ProjectChoices> choicesForRemaining(const ProjectChoices& project, const std::vector<bool>& kept,
                                                  const ProjectChoices& asOpened)
{
    const size_t n = project.order.size();
    if (kept.size() != n || project.mirrored.size() != n || project.startTimes.size() != n)
        return std::nullopt;
    // The opening index of each movie left among the movies left.
    std::vector<size_t> newIndex(n, 0);
    size_t left = 0;
    // Kept true, false, true gives 0, 0, 1. The 0 of the dropped movie is not read, because the
    // loop over the places skips it.
    for (size_t i = 0; i < n; ++i)
        if (kept[i])
            newIndex[i] = left++;
    // At least one movie must be left for the remainders taken further down, and asOpened must
    // describe just as many.
    if (left == 0 || asOpened.order.size() != left)
        return std::nullopt;
    ProjectChoices c = project;
    c.order.clear();
    c.mirrored.clear();
    c.startTimes.clear();
    c.tracks.clear();
    std::optional<size_t> mainSound, mainGPS;
    for (size_t place = 0; place < n; ++place) {
        // Two kinds of index meet here: kept and newIndex go by opening index, the project's lists
        // by place.
        const size_t opened = project.order[place];
        if (opened >= n || !kept[opened])
            continue;
        // The size before the movie is appended is the place it is about to get.
        if (place == project.mainSound)
            mainSound = c.order.size();
        if (place == project.mainGPS)
            mainGPS = c.order.size();
        c.order.push_back(newIndex[opened]);
        c.mirrored.push_back(project.mirrored[place]);
        c.startTimes.push_back(project.startTimes[place]);
        if (place < project.tracks.size())
            c.tracks.push_back(project.tracks[place]);
    }
    if (c.order.size() != left)
        return std::nullopt; // the order was not one of the project's movies
    // asOpened's places are opening indexes: find where those movies are now.
    const auto placeOf = [&](size_t openedIndex) {
        const auto at = std::find(c.order.begin(), c.order.end(), openedIndex);
        return at == c.order.end() ? size_t(0) : size_t(at - c.order.begin());
    };
    // The remainder keeps the look-up within asOpened's order, whose size was checked to be left.
    c.mainSound = mainSound ? *mainSound : placeOf(asOpened.order.at(asOpened.mainSound % left));
    c.mainGPS = mainGPS ? *mainGPS : placeOf(asOpened.order.at(asOpened.mainGPS % left));
    const auto offered = offeredMovieLayouts(left);
    // A grid of four, for example, is not offered once three movies are left.
    if (std::find(offered.begin(), offered.end(), c.layout) == offered.end())
        c.layout = asOpened.layout;
    return c;
}

} // namespace orbalo
