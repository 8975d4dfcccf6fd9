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
