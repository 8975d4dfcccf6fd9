#include "session/ProjectChoices.h"

namespace {

bool sameSegment(const ORBSlowObject& a, const ORBSlowObject& b)
{
    return a.startSlowTime == b.startSlowTime && a.endSlowTime == b.endSlowTime && a.rate == b.rate &&
        a.rateStr == b.rateStr && a.isPlayBack == b.isPlayBack &&
        sameSegments(a.slowAndReverseList(), b.slowAndReverseList());
}

} // namespace

bool sameSegments(const ORBSlowList& a, const ORBSlowList& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (!a[i] || !b[i] ? a[i] != b[i] : !sameSegment(*a[i], *b[i]))
            return false;
    }
    return true;
}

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
    if (!sameSegments(*segments, *o.segments))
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
