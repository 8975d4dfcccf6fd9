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
        double y, compactY; // in the regular and the compact frames
    } cases[] = {
        {{}, false, 0, 0, 0},
        {{false}, false, 0, 0, 0},                        // the one-movie panel has its own button
        {{true}, true, 1, 137, 73},                       // no sound choice: in its place
        {{false, false}, true, 2, 176 - 33, 123 - 31},    // the sound choice moved up where the track's was
        {{false, true}, true, 2, 137 - 33, 73 - 31},      // just above settings and save in the compact frames
        {{false, false, false}, true, 0, 176, 123},       // the rows have the buttons
        {{true, false, true, false}, true, 0, 137, 73},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.gps));
        const auto s = rightpanel::stateForMovies(c.gps);
        EXPECT_EQ(s.trackFiles, c.shown);
        if (!c.shown)
            continue;
        EXPECT_EQ(s.trackFileButtons, c.buttons);
        EXPECT_EQ(rightpanel::trackFilesFrame(s), (Rect{19, c.y, 204, 24}));
        EXPECT_EQ(rightpanel::trackFilesFrame(s, rightpanel::compactFrames()), (Rect{19, c.compactY, 204, 24}));
    }
}
