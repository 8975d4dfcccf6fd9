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

// Height of the panel's content; the panel scrolls when the window is lower.
inline constexpr double kContentHeight = 640;
inline constexpr double kWidth = 243;

// Frames of the panel's controls where the opening does not place them.
struct Frames {
    Rect themeStrip{20, 468, 203, 166};
    Rect layoutButton{20, 436, 84, 26};
    Rect playbackPointButton{110, 436, 113, 26};
    Rect horizonLine1{20, 420, 203, 5};
    Rect mirrorView1{20, 318, 88, 92};
    Rect swapButton{107, 356, 28, 28};
    Rect mirrorView2{135, 318, 88, 92};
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
    Rect settingsButton{20, 64, 203, 26};
    Rect saveButton{20, 20, 203, 36};
};
const Frames& defaultFrames();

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
    Rect horizonLine2, horizonLine3;
    Rect soundMatrixFrame, soundIconFrame;
    // The track files' line under the sound choice, with a button for each
    // of one or two movies (three and four have theirs in their rows).
    bool trackFiles = false;
    size_t trackFileButtons = 0;
    Rect trackFilesFrame;
    // GPS cells (A, B) enabled; a movie without a track has its cell disabled.
    std::vector<bool> gpsCellEnabled;
    // The GPS choice (0, 1, or 2 for none) when the panel sets one.
    std::optional<int64_t> selectedGPS;
};

// The panel for the movies opened; hasGPS has one entry per movie. With no
// movie only settings and save are shown.
State stateForMovies(const std::vector<bool>& hasGPS);

// The frame of movie i's row (0 to 3), in the mirror views' place.
Rect movieRowFrame(size_t i);

// The GPS check box fitted to its caption: its frame and font size.
struct CheckboxFit {
    Rect frame;
    double fontSize = 13;
};
CheckboxFit fitGPSCheckbox(const std::string& caption);

} // namespace rightpanel

} // namespace orbalo
