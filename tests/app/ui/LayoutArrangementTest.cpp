// The layout window's arrangement as values: the choices an OK makes, and the
// drag of a tile, which only this window's tiles can make.
#include "app/layout/LayoutArrangement.h"

#include <QImage>
#include <QMimeData>

#include <gtest/gtest.h>

using namespace orbalo;

using namespace layoutwindow;

namespace {

// Turns project choices into an arrangement of tiles, changes the tiles as the window would, and
// compares the choices made from it with the old ones. The three movies have different start times
// and separate sound and track movies, so a value that stays behind when its movie moves shows up.
// Arrangements that do not fit the movies must give the old choices back unchanged. The last test
// writes and reads the drag data, which has to carry both a tile number and the mark of its
// window.
ProjectChoices threeMovies()
{
    ProjectChoices c;
    c.order = {0, 1, 2};
    c.mirrored = {false, true, false};
    c.startTimes = {0.5, 1.0, 1.5};
    c.mainSound = 1;
    c.mainGPS = 0;
    return c;
}

} // namespace

TEST(LayoutArrangement, DraggingTileTwoOntoTileZeroMovesEverythingWithItsMovie)
{
    const ProjectChoices now = threeMovies();
    Arrangement a = arrangementOf(now);
    ASSERT_EQ(a.tiles.size(), 3u);
    EXPECT_EQ(a.tiles[1], (Tile{1, true}));
    // Swapping the ends turns the order 0, 1, 2 into 2, 1, 0 and exchanges the start times 0.5 and
    // 1.5. Sound stays at 1, since the middle tile did not move, while the track's movie goes from
    // place 0 to place 2.
    swapTiles(a, 2, 0);
    const ProjectChoices after = arrangedChoices(now, a);
    EXPECT_EQ(after.order, (std::vector<size_t>{2, 1, 0}));
    EXPECT_EQ(after.mirrored, (std::vector<bool>{false, true, false}));
    EXPECT_EQ(after.startTimes, (std::vector<double>{1.5, 1.0, 0.5}));
    EXPECT_EQ(after.mainSound, 1u);
    EXPECT_EQ(after.mainGPS, 2u); // the track's movie is now last
    // The same track: what is shown stays as the user left it.
    EXPECT_EQ(after.routeShown, now.routeShown);
}

TEST(LayoutArrangement, AnotherTrackShowsTheMetersAgainAndMirroringFollowsTheTiles)
{
    ProjectChoices now = threeMovies();
    // Both are hidden first, so that finding them shown afterwards can only come from the change
    // of track.
    now.overlaysShown = false;
    now.routeShown = false;
    Arrangement a = arrangementOf(now);
    a.gpsMovie = 2;
    a.soundMovie = 0;
    a.tiles[0].mirrored = true;
    const ProjectChoices after = arrangedChoices(now, a);
    EXPECT_EQ(after.mainGPS, 2u);
    EXPECT_EQ(after.mainSound, 0u);
    EXPECT_TRUE(after.overlaysShown);
    EXPECT_TRUE(after.routeShown);
    EXPECT_EQ(after.mirrored, (std::vector<bool>{true, true, false}));
}

TEST(LayoutArrangement, AnArrangementOfOtherMoviesChangesNothing)
{
    const ProjectChoices now = threeMovies();
    Arrangement twice = arrangementOf(now);
    // The number of tiles is still right, but movie 0 is there twice and movie 1 not at all, so
    // the size alone does not decide.
    twice.tiles[1].movie = 0;
    EXPECT_EQ(arrangedChoices(now, twice), now);
    Arrangement shorter = arrangementOf(now);
    shorter.tiles.pop_back();
    EXPECT_EQ(arrangedChoices(now, shorter), now);
    Arrangement a = arrangementOf(now);
    swapTiles(a, 0, 7); // out of range: nothing
    swapTiles(a, 1, 1);
    // Neither an index past the three tiles nor a swap of a tile with itself may leave a trace.
    EXPECT_EQ(a, arrangementOf(now));
}

TEST(LayoutArrangement, OnlyThisWindowsTileDragsAreAccepted)
{
    const QByteArray window("window-1");
    QMimeData own;
    writeTileDrag(own, 2, window);
    // The last argument is the number of tiles: with 3 the numbers 0 to 2 are valid, so tile 2 is
    // accepted here and refused when there are only 2.
    EXPECT_EQ(droppedTile(own, window, 3), 2u);
    EXPECT_FALSE(droppedTile(own, window, 2).has_value()); // no such tile
    EXPECT_FALSE(droppedTile(own, QByteArray("window-2"), 3).has_value());
    // An empty window mark does not stand for any window.
    EXPECT_FALSE(droppedTile(own, QByteArray(), 3).has_value());

    // A drag that must be refused, with a function that fills in its data.
    struct Foreign {
        const char* name;
        void (*fill)(QMimeData&);
    };
    const Foreign foreign[] = {
        {"an image", [](QMimeData& d) { d.setImageData(QImage(8, 8, QImage::Format_RGB32)); }},
        {"a number as text", [](QMimeData& d) { d.setText(QStringLiteral("0")); }},
        {"the type without the window",
         [](QMimeData& d) { d.setData(tileMimeType(), QByteArray("1")); }},
        {"a negative number", [](QMimeData& d) {
             d.setData(tileMimeType(), QByteArray("-1"));
             // The window mark is the right one here and in the next two entries, so the refusal
             // can only come from the number.
             d.setData(QStringLiteral("application/x-orbalo-layout-window"), QByteArray("window-1"));
         }},
        {"not a number", [](QMimeData& d) {
             // Starting with a digit is not enough; the whole text has to be a number.
             d.setData(tileMimeType(), QByteArray("1x"));
             d.setData(QStringLiteral("application/x-orbalo-layout-window"), QByteArray("window-1"));
         }},
        {"an empty number", [](QMimeData& d) {
             d.setData(tileMimeType(), QByteArray());
             d.setData(QStringLiteral("application/x-orbalo-layout-window"), QByteArray("window-1"));
         }},
    };
    for (const Foreign& f : foreign) {
        // New for each entry, so no format from the one before is left in the data.
        QMimeData data;
        f.fill(data);
        EXPECT_FALSE(droppedTile(data, window, 3).has_value()) << f.name;
    }
}
