#pragma once
// What the user chose for the open movies, as one value: the arrangement of
// the movies, which movie gives the sound and the track, what is shown, the
// look, the title and the segments. An edit of the session replaces one value
// of this kind by another, so undoing an edit is putting the former value back.
#include "gps/TrackFile.h"
#include "timeline/Segment.h"

#include <QFlags>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace orbalo {

// The overlay themes of the theme strip.
enum class Theme : int64_t { A = 0, B = 1, C = 2 };

// How the movies are arranged in the picture (the theme's layout direction);
// which ones are offered depends on the number of movies.
enum class MovieLayout : int64_t {
    SideBySide = 0,         // one movie, or two side by side
    Stacked = 1,            // two, one above the other
    PictureInPicture = 2,   // two, the second small over the first
    ThreeHalves = 3,        // three, one below two
    TwoInsets = 4,          // three, two small over the first
    Grid = 5,               // four in a grid
    OneLargeThreeSmall = 6, // four, three small above the first
};

// What an edit changed, so that each view updates only what it shows.
enum class ProjectChange : unsigned {
    Movies = 1u << 0,        // another set of movies was opened
    Segments = 1u << 1,      // the speed and reverse segments
    Mirroring = 1u << 2,     // which movies are mirrored
    Order = 1u << 3,         // the order of the movies
    MainSound = 1u << 4,     // the movie whose sound is heard and exported
    MainGPS = 1u << 5,       // the movie whose track drives the meters
    RouteShown = 1u << 6,    // the route map is shown or hidden
    OverlaysShown = 1u << 7, // the meters are shown or hidden
    Title = 1u << 8,
    Theme = 1u << 9,
    Layout = 1u << 10,
    Units = 1u << 11,
    StartPoints = 1u << 12,
    Tracks = 1u << 13,       // the track files chosen for movies, or their offsets
};
Q_DECLARE_FLAGS(ProjectChanges, ProjectChange)
Q_DECLARE_OPERATORS_FOR_FLAGS(ProjectChanges)

struct ProjectChoices {
    // Per place in the order: the index the movie had when it was opened.
    std::vector<size_t> order;
    // Per place: the movie is shown mirrored left to right.
    std::vector<bool> mirrored;
    // Per place: the movie's own time at timeline 0.
    std::vector<double> startTimes;
    // Per place: the track file chosen for the movie (none: its own telemetry or camera log).
    std::vector<std::optional<TrackFileChoice>> tracks;
    size_t mainSound = 0; // place of the movie whose sound is used
    size_t mainGPS = 0;   // place of the movie whose track is used
    bool routeShown = true;
    bool overlaysShown = true;
    Theme theme = Theme::A;
    MovieLayout layout = MovieLayout::SideBySide;
    std::string title;
    bool metric = true;
    std::vector<Segment> segments; // in timeline order

    bool operator==(const ProjectChoices& other) const;
    bool operator!=(const ProjectChoices& other) const { return !(*this == other); }
    // What differs between two values.
    ProjectChanges changesTo(const ProjectChoices& other) const;
};

// The layouts offered for a number of movies (the first is the default).
std::vector<MovieLayout> offeredMovieLayouts(size_t movieCount);

// The choices with the movies at other places: order[place] is the place the
// movie now there had. What is kept per place (mirroring, start point) moves
// with its movie, and the main sound and track follow theirs. None when order
// is not a permutation of the places.
std::optional<ProjectChoices> reorderedChoices(const ProjectChoices& now, const std::vector<size_t>& order);

// The choices for the movies left when some of a project's movies cannot open:
// kept[i] says whether the movie opened i-th stays. What is kept per place goes
// with the movies dropped and the others keep theirs (the opening indexes
// counted again among the movies left); a main sound or track whose movie went
// becomes that of asOpened (the movies left as they opened), and so does a
// layout not offered for that many movies. None when nothing stays or kept
// does not match the choices' movies.
std::optional<ProjectChoices> choicesForRemaining(const ProjectChoices& project, const std::vector<bool>& kept,
                                                  const ProjectChoices& asOpened);

} // namespace orbalo
