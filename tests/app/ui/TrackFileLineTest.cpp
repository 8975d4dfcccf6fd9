// The track files' line of the right-hand panel: shown with the panel for the
// movies open, with a button for each of one or two movies, under the sound
// choice or in its place when the panel has none.
#include "app/rightpanel/RightPanelLayout.h"

#include <gtest/gtest.h>

using namespace orbalo;

TEST(RightPanel, TheTrackFilesLineSitsUnderTheSoundChoice)
{
    const struct Case {
        std::vector<bool> gps;
        bool shown;
        size_t buttons;
        double y;
    } cases[] = {
        {{}, false, 0, 0},
        {{false}, false, 0, 0},             // the one-movie panel has its own button
        {{true}, true, 1, 137},             // no sound choice: in its place
        {{false, false}, true, 2, 176 - 33}, // the sound choice moved up where the track's was
        {{false, true}, true, 2, 137 - 33},
        {{false, false, false}, true, 0, 176}, // the rows have the buttons
        {{true, false, true, false}, true, 0, 137},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.gps));
        const auto s = rightpanel::stateForMovies(c.gps);
        EXPECT_EQ(s.trackFiles, c.shown);
        if (!c.shown)
            continue;
        EXPECT_EQ(s.trackFileButtons, c.buttons);
        EXPECT_EQ(s.trackFilesFrame, (Rect{19, c.y, 204, 24}));
    }
}
