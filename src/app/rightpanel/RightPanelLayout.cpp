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

State stateForMovies(const std::vector<bool>& hasGPS)
{
    const Frames& f = defaultFrames();
    const size_t n = hasGPS.size();
    const bool anyGPS = std::find(hasGPS.begin(), hasGPS.end(), true) != hasGPS.end();
    State s;
    s.horizonLine2 = f.horizonLine2;
    s.horizonLine3 = f.horizonLine3;
    if (n == 0) {
        s.layoutButton = s.playbackPointButton = false;
        s.horizonLines = false;
        s.soundMatrixFrame = {46, 178, 76, 18};
        s.soundIconFrame = {19, 176, 24, 24};
        return s;
    }
    if (n == 1) {
        s.gpsIcon = anyGPS;
        s.displayGPSCheckbox = anyGPS;
        s.horizonLine2 = {20, 305, 203, 5};
        s.horizonLine3 = {20, 264, 203, 5};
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
    s.soundMatrixFrame = anyGPS ? Rect{46, 139, 76, 18} : Rect{46, 178, 76, 18};
    s.soundIconFrame = anyGPS ? Rect{19, 137, 24, 24} : Rect{19, 176, 24, 24};
    const bool hideLayoutButtons = anyGPS && n == 1;
    s.layoutButton = s.playbackPointButton = !hideLayoutButtons;
    s.trackFiles = !s.useOneLayoutPanel;
    s.trackFileButtons = n <= 2 ? n : 0;
    // Under the sound choice, or in its place when there is none (one movie, three or four).
    s.trackFilesFrame = {s.soundIconFrame.x, s.soundIconFrame.y - (s.soundMatrix ? 33 : 0), 204, 24};
    return s;
}

Rect movieRowFrame(size_t i)
{
    // Four rows of 22 units, 2 apart, from the top of the mirror views down.
    const Rect& views = defaultFrames().mirrorView1;
    return {views.x, views.y + views.height - 22.0 - 24.0 * double(i), 203, 22};
}

CheckboxFit fitGPSCheckbox(const std::string& caption)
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
    return fit;
}

} // namespace rightpanel

} // namespace orbalo
