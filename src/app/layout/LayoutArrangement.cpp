/*
 * Holds the layout window's edits as values apart from the session, and turns them back into
 * session choices. arrangementOf makes the starting state, swapTiles changes only the tile order,
 * and arrangedChoices translates the result into new places. Movies are named throughout by their
 * place at opening, so the sound and track choices stay valid while tiles move. The drag functions
 * carry a tile's place as text and check it on the way back.
 */
#include "app/layout/LayoutArrangement.h"

#include <QMimeData>

#include <algorithm>

namespace orbalo {

namespace layoutwindow {

namespace {

const char* const kWindowType = "application/x-orbalo-layout-window";

} // namespace

Arrangement arrangementOf(const ProjectChoices& choices)
{
    Arrangement a;
    // The mirrored list may be shorter than the order; movies beyond its end start unmirrored.
    for (size_t i = 0; i < choices.order.size(); ++i)
        a.tiles.push_back({i, i < choices.mirrored.size() && choices.mirrored[i]});
    a.soundMovie = choices.mainSound;
    a.gpsMovie = choices.mainGPS;
    return a;
}

void swapTiles(Arrangement& arrangement, size_t a, size_t b)
{
    if (a == b || a >= arrangement.tiles.size() || b >= arrangement.tiles.size())
        return;
    std::swap(arrangement.tiles[a], arrangement.tiles[b]);
}

ProjectChoices arrangedChoices(const ProjectChoices& now, const Arrangement& arrangement)
{
    std::vector<size_t> order;
    for (const Tile& t : arrangement.tiles)
        order.push_back(t.movie);
    const std::optional<ProjectChoices> moved = reorderedChoices(now, order);
    if (!moved)
        return now; // not the movies open
    ProjectChoices c = *moved;
    for (size_t place = 0; place < order.size(); ++place) {
        const Tile& t = arrangement.tiles[place];
        if (place < c.mirrored.size())
            c.mirrored[place] = t.mirrored;
        // Turns an old place into a new one: with tiles showing movies 2, 0, 1 and soundMovie 0,
        // the match comes at place 1, so mainSound becomes 1.
        if (t.movie == arrangement.soundMovie)
            c.mainSound = place;
        if (t.movie == arrangement.gpsMovie)
            c.mainGPS = place;
    }
    // Both sides are places before the reordering. Comparing with c.mainGPS instead would take a
    // mere move of the same movie for a change of track.
    if (arrangement.gpsMovie != now.mainGPS) {
        c.routeShown = true;
        c.overlaysShown = true;
    }
    return c;
}

QString tileMimeType()
{
    return QStringLiteral("application/x-orbalo-layout-tile");
}

void writeTileDrag(QMimeData& data, size_t tile, const QByteArray& window)
{
    data.setData(tileMimeType(), QByteArray::number(qulonglong(tile)));
    data.setData(QString::fromLatin1(kWindowType), window);
}

std::optional<size_t> droppedTile(const QMimeData& data, const QByteArray& window, size_t tileCount)
{
    // An empty identity is refused because data() gives an empty array for a missing type, which
    // would otherwise match it.
    if (!data.hasFormat(tileMimeType()) || window.isEmpty() || data.data(QString::fromLatin1(kWindowType)) != window)
        return std::nullopt;
    const QByteArray text = data.data(tileMimeType());
    bool ok = false;
    const qulonglong place = text.toULongLong(&ok);
    // toULongLong alone also accepts forms such as "+1" or " 1"; the digit test leaves only what
    // writeTileDrag writes. With 3 tiles, "2" passes and "3" doesn't.
    if (!ok || text.isEmpty() || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }) ||
        place >= tileCount)
        return std::nullopt;
    return size_t(place);
}

} // namespace layoutwindow

} // namespace orbalo
