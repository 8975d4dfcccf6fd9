#pragma once
// The segment panel's image buttons: their images, tool tips and frames, and
// the rate list offered by the rate button.
#include "common/Geometry.h"

#include <optional>
#include <string>
#include <vector>

namespace orbalo {

namespace segmentbuttons {

enum class Id { AddSlow, PlayBack, Delete, InLeft, InRight, OutLeft, OutRight, Rate };

struct ButtonEntry {
    Id id;
    const char* member; // the controller's member name
    const char* normal; // image names
    const char* press;
    const char* hover;
    const char* disable;
    const char* toolTip; // localisation key; null for none
    bool captioned;      // icon and caption (the tool tip's text) beside the image
};

// The eight controls of the panel in the order they are built.
const std::vector<ButtonEntry>& table();
const ButtonEntry& entry(Id id);

// Captions of this length or more use the long-text style.
inline constexpr int kLongCaption = 18;

// The panel's height, and each control's frame for a panel of the given width
// (bottom-left origin; the add buttons share the room left by the others,
// the rate button keeps to the right edge).
inline constexpr double kPanelHeight = 64;
Rect frame(Id id, double panelWidth);
// The in-point and out-point fields between their arrow buttons, and their titles.
Rect timeFieldFrame(bool outPoint, double panelWidth);
Rect timeTitleFrame(bool outPoint, double panelWidth);

// The rate list for an operating-system version text (compared as text,
// character by character, case-insensitively): six rates after "10.8" and
// before "10.9", eight after "10.9", three otherwise. Without a version text
// (this platform has none) the list is that of the newest systems: eight rates.
struct RateList {
    std::vector<std::string> rates; // "x 16" ... as shown in the list
    std::string initial;            // "x1/8" ...
};
RateList rateListForVersion(const std::optional<std::string>& version);

} // namespace segmentbuttons

} // namespace orbalo
