#pragma once
// What the layout window arranges, as plain values: the tiles in display order
// (each the movie at a place of the session when the window opened, and its
// mirroring), which movie gives the sound and which the track; the session
// choices an OK makes of it; and the drag of a tile, which carries the tile's
// place under a private type with the identity of the window it left.
#include "session/ProjectChoices.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

class QMimeData;

namespace orbalo {

namespace layoutwindow {

struct Tile {
    size_t movie = 0; // the movie's place in the session when the window opened
    bool mirrored = false;
    bool operator==(const Tile&) const = default;
};

struct Arrangement {
    std::vector<Tile> tiles; // display order
    size_t soundMovie = 0;   // movie (as Tile::movie) whose sound is heard
    size_t gpsMovie = 0;     // movie whose track drives the meters
    bool operator==(const Arrangement&) const = default;
};

// The session's arrangement: tile i shows the movie at place i.
Arrangement arrangementOf(const ProjectChoices& choices);

// Exchanges two tiles (nothing when either is out of range or both are one).
void swapTiles(Arrangement& arrangement, size_t a, size_t b);

// The choices after OK: the movies in the tiles' order, with the tiles'
// mirroring, the sound and track following their movies. A track moved to
// another movie shows the meters and the route map again.
ProjectChoices arrangedChoices(const ProjectChoices& now, const Arrangement& arrangement);

// The drag's private type.
QString tileMimeType();
// The drag's data: the tile's place, as a decimal number, and the window.
void writeTileDrag(QMimeData& data, size_t tile, const QByteArray& window);
// The place a drop names: only a drag of this window with the private type
// naming one of its tiles; anything else (an image, text from another
// program, another window's tile, a number out of range) is none.
std::optional<size_t> droppedTile(const QMimeData& data, const QByteArray& window, size_t tileCount);

} // namespace layoutwindow

} // namespace orbalo
