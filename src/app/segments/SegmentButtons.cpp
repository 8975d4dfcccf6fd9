/*
 * Holds the fixed data of the segment panel's controls and works out where they go for a given
 * panel width. The horizontal layout is a chain: addWidth sizes the two add buttons, deleteX
 * follows from it, groupX follows from deleteX, and the frame functions read those results. The
 * rate list is chosen separately, by comparing a version text with two bounds and copying a run of
 * rows from the speed rate table.
 */
#include "app/segments/SegmentButtons.h"

#include "timeline/RateTable.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace orbalo {

namespace segmentbuttons {

const std::vector<ButtonEntry>& table()
{
    // Built on the first call and kept for the rest of the program, so references returned by
    // entry() stay valid.
    static const std::vector<ButtonEntry> entries{
        {Id::AddSlow, "addSlowScreenBtn", "btn_add_normal.png", "btn_add_press.png", "btn_add_hover.png",
         "btn_add_disable.png", "EDITDIALOG_ADDSLOWSCENE", true},
        {Id::PlayBack, "playBackButton", "btn_add_normal.png", "btn_add_press.png", "btn_add_hover.png",
         "btn_add_disable.png", "UI_EDITDIALOG_ADDREVERSESCENE", true},
        {Id::Delete, "slowDeleteBtn", "btn_delete_normal.png", "btn_delete_press.png", "btn_delete_hover.png",
         "btn_delete_disable.png", "EDITDIALOG_DELETESLOWSCENE", false},
        {Id::InLeft, "inLeftButton", "btn_left_normal.png", "btn_left_press.png", "btn_left_hover.png",
         "btn_left_disable.png", "EDITDIALOG_ADJUSTINPOINT", false},
        {Id::InRight, "inRightButton", "btn_right_normal.png", "btn_right_press.png", "btn_right_hover.png",
         "btn_right_disable.png", "EDITDIALOG_ADJUSTINPOINT", false},
        {Id::OutLeft, "outLeftButton", "btn_left_normal.png", "btn_left_press.png", "btn_left_hover.png",
         "btn_left_disable.png", "EDITDIALOG_ADJUSTOUTPOINT", false},
        {Id::OutRight, "outRightButton", "btn_right_normal.png", "btn_right_press.png", "btn_right_hover.png",
         "btn_right_disable.png", "EDITDIALOG_ADJUSTOUTPOINT", false},
        {Id::Rate, "rateComboboxBtn", "btn_pulldown_normal.png", "btn_pulldown_press.png", "btn_pulldown_hover.png",
         "btn_pulldown_disable.png", nullptr, false},
    };
    return entries;
}

const ButtonEntry& entry(Id id)
{
    // The search result is dereferenced without a test for the end, so a new Id needs a row in
    // table() before it may be asked for here.
    return *std::find_if(table().begin(), table().end(), [id](const ButtonEntry& s) { return s.id == id; });
}

namespace {

constexpr double kButtonY = 12;
constexpr double kArrowW = 16, kArrowH = 24, kFieldW = 88;
constexpr double kGroupW = 2 * kArrowW + kFieldW; // an edge's field between its arrows
constexpr double kDeleteW = 40, kRateW = 70, kGap = 6;
// Everything but the two add buttons, with the gaps and the margins.
constexpr double kFixedW = 8 + 4 + kGap + kDeleteW + kGap + kGroupW + kGap + kGroupW + kGap + kRateW + 8;

// The add buttons share what the other controls leave, within limits.
double addWidth(double panelWidth)
{
    // kFixedW comes to 394, so a 640 wide panel gives each add button (640 - 394) / 2 = 123. Below
    // 614 they stay at 110 and above 694 at 150. A control or gap added to the row must be added
    // to kFixedW as well.
    return std::clamp(std::floor((panelWidth - kFixedW) / 2), 110.0, 150.0);
}

double deleteX(double panelWidth)
{
    return 8 + 2 * addWidth(panelWidth) + 4 + kGap;
}

double groupX(bool outPoint, double panelWidth)
{
    // At width 640 the delete button starts at 264, the in-point group at 264 + 40 + 6 = 310 and
    // the out-point group at 310 + 120 + 6 = 436.
    const double in = deleteX(panelWidth) + kDeleteW + kGap;
    return outPoint ? in + kGroupW + kGap : in;
}

} // namespace

Rect frame(Id id, double panelWidth)
{
    const double add = addWidth(panelWidth);
    // Both positions for the rate button agree at width 640: 640 - 70 - 8 and 436 + 120 + 6 are
    // 562. At 600 the add buttons no longer shrink, out is 410, and the rate button starts at 536
    // instead of 522.
    const double in = groupX(false, panelWidth), out = groupX(true, panelWidth);
    switch (id) {
    case Id::AddSlow: return {8, kButtonY, add, 40};
    case Id::PlayBack: return {12 + add, kButtonY, add, 40};
    case Id::Delete: return {deleteX(panelWidth), kButtonY, kDeleteW, 40};
    case Id::InLeft: return {in, kButtonY, kArrowW, kArrowH};
    case Id::InRight: return {in + kArrowW + kFieldW, kButtonY, kArrowW, kArrowH};
    case Id::OutLeft: return {out, kButtonY, kArrowW, kArrowH};
    case Id::OutRight: return {out + kArrowW + kFieldW, kButtonY, kArrowW, kArrowH};
    // At the right edge, but never over the out-point field.
    case Id::Rate: return {std::max(panelWidth - kRateW - 8, out + kGroupW + kGap), kButtonY, kRateW, 40};
    }
    return {};
}

Rect timeFieldFrame(bool outPoint, double panelWidth)
{
    return {groupX(outPoint, panelWidth) + kArrowW, kButtonY, kFieldW, kArrowH};
}

Rect timeTitleFrame(bool outPoint, double panelWidth)
{
    // y grows upward here, so the larger y puts the title above its field, 2 units clear of it.
    return {groupX(outPoint, panelWidth), kButtonY + kArrowH + 2, kGroupW, 16};
}

namespace {

// -1, 0 or 1 comparing texts character by character without regard to case.
int compareText(const std::string& a, const std::string& b)
{
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const int ca = std::tolower(static_cast<unsigned char>(a[i]));
        const int cb = std::tolower(static_cast<unsigned char>(b[i]));
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    // With equal beginnings the longer text is the greater: "10.8.5" comes after "10.8". Digits
    // count as characters, not numbers, so "10.10" comes before "10.8".
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

RateList fromTable(size_t count, const char* initial)
{
    RateList list;
    const auto& rates = speedrates::table();
    // Counts 6 and 8 start at row 0, so the rate table must have at least eight rows. Count 3
    // takes rows 3 to 5 and ends on the same row as the list of six.
    const size_t first = count == 3 ? 3 : 0; // three rates: x 2, x 1, x 1/2
    for (size_t i = first; i < first + count; ++i)
        list.rates.push_back(rates[i].caption);
    list.initial = initial;
    return list;
}

} // namespace

RateList rateListForVersion(const std::optional<std::string>& version)
{
    if (!version)
        return fromTable(8, "x1/8");
    // Both bounds are exclusive: "10.8.5" gets six rates, "10.9.1" and "11.0" get eight, while
    // exactly "10.8" or "10.9" falls through to three.
    if (compareText(*version, "10.8") > 0 && compareText(*version, "10.9") < 0)
        return fromTable(6, "x1/2");
    if (compareText(*version, "10.9") > 0)
        return fromTable(8, "x1/8");
    return fromTable(3, "x1/2");
}

} // namespace segmentbuttons

} // namespace orbalo
