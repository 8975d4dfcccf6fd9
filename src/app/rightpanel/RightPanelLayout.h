#pragma once
// What the right-hand panel shows for the movies that were opened, and where:
// plain values computed from the movie count and which movies have a GPS
// track. Frames have the panel's bottom-left origin.
#include "common/Geometry.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace orbalo {

namespace rightpanel {

// The panel's controls keep their place above its bottom edge and the theme
// strip takes the room above them. Below kCompactBelow the compact frames
// bring the controls closer, settings and save side by side, so that the
// strip keeps a whole thumbnail; the panel scrolls only when it is lower than
// kMinimumHeight, which the window's minimum size never makes it.
inline constexpr double kContentHeight = 640; // the regular frames' design height
inline constexpr double kWidth = 243;
inline constexpr double kCompactBelow = 575;
inline constexpr double kMinimumHeight = 435;

// Frames of the panel's controls where the opening does not place them.
struct Frames {
    Rect themeStrip{20, 468, 203, 166}; // its bottom; its height follows the panel's (themeStripFrame)
    Rect layoutButton{20, 436, 84, 26};
    Rect playbackPointButton{110, 436, 113, 26};
    Rect horizonLine1{20, 420, 203, 5};
    Rect mirrorView1{20, 318, 87, 92};
    Rect swapButton{107, 356, 28, 28};
    Rect mirrorView2{136, 318, 87, 92};
    Rect horizonLine2{20, 305, 203, 5};
    Rect adjustStartPointCheckbox{20, 277, 118, 20};
    Rect adjustStartPointTextField{143, 276, 80, 22};
    Rect horizonLine3{20, 264, 203, 5};
    Rect titleImage{19, 230, 24, 24};
    Rect titleField{46, 230, 177, 24};
    Rect titleSeparator{20, 217, 203, 5};
    Rect gpsIcon{19, 188, 24, 24};
    Rect gpsMatrix{46, 191, 76, 18};
    Rect noGPSMatrix{124, 191, 111, 18};
    Rect displayGPSCheckbox{52, 160, 170, 22};
    Rect soundIcon{19, 137, 24, 24};
    Rect soundMatrix{46, 139, 76, 18};
    // The sound choice in the track row's place, when no track is shown.
    Rect soundIconAlone{19, 176, 24, 24};
    Rect soundMatrixAlone{46, 178, 76, 18};
    Rect settingsButton{20, 64, 203, 26};
    Rect saveButton{20, 20, 203, 36};
    // The track files' line: this far below the sound choice's top when that is shown.
    double trackFilesBelowSound = 33;
    // The rows of three and four movies, from the top of the mirror views down.
    double rowHeight = 22, rowPitch = 24;
};
// The regular frames, for a panel of kContentHeight and more.
const Frames& defaultFrames();
// The compact frames, for a panel lower than kCompactBelow.
const Frames& compactFrames();
// The frames for a panel of that height.
const Frames& framesFor(double panelHeight);
// The theme strip: from its bottom up to 6 units below the panel's top.
Rect themeStripFrame(const Frames& frames, double panelHeight);

struct State {
    bool useOneLayoutPanel = false; // the one-movie panel with its description replaces the panel
    bool soundMatrix = false, soundIcon = false;
    bool gpsMatrix = false, noGPSMatrix = false, gpsIcon = false, displayGPSCheckbox = false;
    bool swapButton = false, mirrorView1 = false, mirrorView2 = false, horizonLine1 = false;
    bool horizonLines = true;      // the second and third lines
    bool adjustStartPoint = false; // the start-point check box and its field
    bool title = false;            // title line, image and field
    bool layoutButton = true, playbackPointButton = true;
    // Three and four movies: one compact row per movie replaces the mirror
    // views, the swap button and the A/B sound and track cells.
    size_t movieRows = 0;
    // The sound choice sits in the track row's place (no track is shown).
    bool soundInTrackRow = false;
    // The track files' line under the sound choice (in its place when there is
    // none), with a button for each of one or two movies (three and four have
    // theirs in their rows).
    bool trackFiles = false;
    size_t trackFileButtons = 0;
    // GPS cells (A, B) enabled; a movie without a track has its cell disabled.
    std::vector<bool> gpsCellEnabled;
    // The GPS choice (0, 1, or 2 for none) when the panel sets one.
    std::optional<int64_t> selectedGPS;
};

// The panel for the movies opened; hasGPS has one entry per movie. With no
// movie only settings and save are shown.
State stateForMovies(const std::vector<bool>& hasGPS);

// The track files' line for the state, in the given frames.
Rect trackFilesFrame(const State& state, const Frames& frames = defaultFrames());

// The frame of movie i's row (0 to 3), in the mirror views' place.
Rect movieRowFrame(size_t i, const Frames& frames = defaultFrames());

// The GPS check box fitted to its caption: its frame and font size, in the
// given frames (a taller frame keeps its offset from the one-line frame).
struct CheckboxFit {
    Rect frame;
    double fontSize = 13;
};
CheckboxFit fitGPSCheckbox(const std::string& caption, const Frames& frames = defaultFrames());

} // namespace rightpanel

} // namespace orbalo
