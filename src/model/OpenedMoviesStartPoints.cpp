// Start points on the common timeline from the sound matching's offsets.
#include "model/OpenedMovies.h"

#include <cmath>

namespace orbalo {

std::vector<double> startPointsForOffsets(const std::vector<double>& offsets, size_t movieCount)
{
    // The movie in whose own file the common sound comes earliest.
    double largest = 0.0;
    // Movie 0 is the reference with offset 0, so it stays the earliest unless some offset is above
    // 0.
    size_t earliest = 0;
    for (size_t i = 0; i < offsets.size(); ++i) {
        if (static_cast<double>(offsets[i]) > largest) {
            largest = static_cast<double>(offsets[i]);
            earliest = i + 1;
        }
    }
    std::vector<double> starts(movieCount, 0.0);
    for (size_t i = 0; i < movieCount; ++i) {
        // Offsets {2, -1} for three movies give largest 2 and earliest 1, hence starts of 2, 0 and
        // |2 - (-1)| = 3. A movie without an offset keeps 0.
        if (i == earliest)
            starts[i] = 0.0;
        else if (i == 0)
            starts[i] = largest;
        else if (i - 1 < offsets.size())
            starts[i] = std::fabs(largest - static_cast<double>(offsets[i - 1]));
    }
    return starts;
}

void OpenedMovies::adjustStartPointForItemList(bool apply)
{
    const auto offsets = startTimeInterval();
    if (offsets) {
        if (itemList_.size() == 1) {
            itemList_[0]->setStartTime(0);
            updateCommonPart();
            return;
        }
        const std::vector<double> starts = startPointsForOffsets(*offsets, itemList_.size());
        for (size_t i = 0; i < itemList_.size(); ++i) {
            auto& item = itemList_[i];
            item->setStartTime(apply ? starts[i] : 0.0);
            // A start point beyond the movie's end would leave nothing to play, so that movie
            // starts at 0.
            if (item->startTime() > item->duration())
                item->setStartTime(0);
        }
    } else {
        for (auto& item : itemList_)
            item->setStartTime(0);
    }
    // This comes last because the common length depends on the start points just set.
    updateCommonPart();
}

} // namespace orbalo
