#include "app/rightpanel/RightPanelLayout.h"

#include <QString>

#include <algorithm>
#include <sstream>

namespace orbalo {

namespace rightpanel {

const Frames& defaultFrames()
{
    static const Frames frames;
    return frames;
}

const Frames& compactFrames()
{
    // From the bottom: settings and save side by side, the track files' line, then the sound, meters,
    // track and title rows, the start point, the mirror views (or the rows) and
    // the layout buttons, each a few units from the next.
    static const Frames frames = [] {
        Frames f;
        f.saveButton = {125, 8, 98, 30};
        f.settingsButton = {20, 8, 98, 30};
        f.soundIcon = {19, 73, 24, 24};
        f.soundMatrix = {46, 75, 76, 18};
        f.displayGPSCheckbox = {52, 99, 170, 22};
        f.gpsIcon = {19, 123, 24, 24};
        f.gpsMatrix = {46, 126, 76, 18};
        f.noGPSMatrix = {124, 126, 111, 18};
        f.soundIconAlone = {19, 123, 24, 24};
        f.soundMatrixAlone = {46, 126, 76, 18};
        f.titleSeparator = {20, 150, 203, 5};
        f.titleImage = {19, 158, 24, 24};
        f.titleField = {46, 158, 177, 24};
        f.horizonLine3 = {20, 185, 203, 5};
        f.adjustStartPointCheckbox = {20, 194, 118, 20};
        f.adjustStartPointTextField = {143, 193, 80, 22};
        f.horizonLine2 = {20, 218, 203, 5};
        f.mirrorView1 = {20, 226, 87, 86};
        f.swapButton = {107, 264, 28, 28};
        f.mirrorView2 = {136, 226, 87, 86};
        f.rowHeight = 20;
        f.rowPitch = 22;
        f.horizonLine1 = {20, 315, 203, 5};
        f.layoutButton = {20, 324, 84, 26};
        f.playbackPointButton = {110, 324, 113, 26};
        f.themeStrip = {20, 356, 203, 0};
        f.trackFilesBelowSound = 31;
        return f;
    }();
    return frames;
}

const Frames& framesFor(double panelHeight)
{
    return panelHeight < kCompactBelow ? compactFrames() : defaultFrames();
}

Rect themeStripFrame(const Frames& frames, double panelHeight)
{
    const double bottom = frames.themeStrip.y;
    return {frames.themeStrip.x, bottom, frames.themeStrip.width, std::max(0.0, panelHeight - 6 - bottom)};
}

State stateForMovies(const std::vector<bool>& hasGPS)
{
    const size_t n = hasGPS.size();
    const bool anyGPS = std::find(hasGPS.begin(), hasGPS.end(), true) != hasGPS.end();
    State s;
    if (n == 0) {
        s.layoutButton = s.playbackPointButton = false;
        s.horizonLines = false;
        s.soundInTrackRow = true;
        return s;
    }
    if (n == 1) {
        s.gpsIcon = anyGPS;
        s.displayGPSCheckbox = anyGPS;
        s.useOneLayoutPanel = !anyGPS;
    } else {
        // Both mirror views and the first line come back after a one-movie
        // opening had hidden them.
        s.soundMatrix = s.soundIcon = true;
        s.swapButton = s.mirrorView1 = s.mirrorView2 = s.horizonLine1 = true;
        s.adjustStartPoint = true;
        if (n >= 3) {
            s.movieRows = n;
            s.soundMatrix = s.soundIcon = false;
            s.swapButton = s.mirrorView1 = s.mirrorView2 = false;
        }
        if (anyGPS) {
            s.gpsMatrix = s.gpsIcon = s.displayGPSCheckbox = s.noGPSMatrix = true;
            s.gpsMatrix = n < 3;
            for (size_t i = 0; i < n; ++i)
                s.gpsCellEnabled.push_back(hasGPS[i]);
            const auto first = std::find(hasGPS.begin(), hasGPS.end(), true);
            s.selectedGPS = first == hasGPS.end() ? 0 : int64_t(first - hasGPS.begin());
        }
    }
    s.title = anyGPS;
    s.soundInTrackRow = !anyGPS;
    const bool hideLayoutButtons = anyGPS && n == 1;
    s.layoutButton = s.playbackPointButton = !hideLayoutButtons;
    s.trackFiles = !s.useOneLayoutPanel;
    s.trackFileButtons = n <= 2 ? n : 0;
    return s;
}

Rect trackFilesFrame(const State& state, const Frames& frames)
{
    // Under the sound choice, or in its place when there is none (one movie, three or four).
    const Rect sound = state.soundInTrackRow ? frames.soundIconAlone : frames.soundIcon;
    return {sound.x, sound.y - (state.soundMatrix ? frames.trackFilesBelowSound : 0), 204, 24};
}

Rect movieRowFrame(size_t i, const Frames& frames)
{
    // Four rows from the top of the mirror views down.
    const Rect& views = frames.mirrorView1;
    return {views.x, views.y + views.height - frames.rowHeight - frames.rowPitch * double(i), 203, frames.rowHeight};
}

CheckboxFit fitGPSCheckbox(const std::string& caption, const Frames& frames)
{
    std::vector<std::string> lines;
    std::istringstream in(caption);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    size_t longest = 0;
    for (const auto& line : lines)
        longest =
            std::max(longest, size_t(QString::fromStdString(line).size())); // text length as the toolkit counts it
    CheckboxFit fit{defaultFrames().displayGPSCheckbox, 13};
    if (lines.size() >= 2)
        fit.frame = {52, 156, 170, 30};
    if (longest >= 19 && longest <= 24)
        fit.fontSize = 12;
    if (longest >= 25) {
        fit.fontSize = 11;
        if (lines.size() >= 2)
            fit.frame = {52, 150, 170, 28};
    }
    fit.frame.y += frames.displayGPSCheckbox.y - defaultFrames().displayGPSCheckbox.y;
    return fit;
}

} // namespace rightpanel

} // namespace orbalo
