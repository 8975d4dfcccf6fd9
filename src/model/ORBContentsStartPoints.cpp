// Start points on the common timeline from the sound matching's offsets.
#include "model/ORBContents.h"

#include <cmath>
#include <limits>

std::vector<float> startPointsForOffsets(const std::vector<float>& offsets, size_t movieCount)
{
    // The movie in whose own file the common sound comes earliest.
    float largest = 0.0f;
    // Movie 0 has no entry and counts as offset 0, so it stays the earliest unless some offset is
    // positive. For offsets {2, -1} and three movies, largest is 2 and earliest is 1, which gives
    // the starts {2, 0, 3}.
    size_t earliest = 0;
    for (size_t i = 0; i < offsets.size(); ++i) {
        // The strict comparison keeps the lower index when two offsets are equal.
        if (offsets[i] > largest) {
            largest = offsets[i];
            earliest = i + 1;
        }
    }
    std::vector<float> starts(movieCount, 0.0f);
    for (size_t i = 0; i < movieCount; ++i) {
        if (i == earliest)
            starts[i] = 0.0f;
        else if (i == 0)
            starts[i] = largest;
        else if (i - 1 < offsets.size())
            starts[i] = std::fabs(largest - offsets[i - 1]);
    }
    return starts;
}

void ORBContents::adjustStartPointForItemList(bool apply)
{
    const auto offsets = startTimeInterval();
    if (offsets) {
        // A single movie has nothing to line up with, so it keeps its full length.
        if (itemList_.size() == 1) {
            itemList_[0]->setStartTime(0);
            itemList_[0]->setDurationSoundMatching(itemList_[0]->duration());
            return;
        }
        const std::vector<float> starts = startPointsForOffsets(*offsets, itemList_.size());
        for (size_t i = 0; i < itemList_.size(); ++i) {
            auto& item = itemList_[i];
            // Without apply the movies all start at 0, yet the common length below is still worked
            // out.
            item->setStartTime(apply ? starts[i] : 0.0f);
            // A start past the movie's end would make the remaining length below negative.
            if (item->startTime() > item->duration())
                item->setStartTime(0);
        }
    } else {
        for (auto& item : itemList_)
            item->setStartTime(0);
    }

    // The shortest remainder counts: lengths 10 and 12 with starts 2 and 0 leave 8 and 12, so 8 is
    // stored in both.
    float common = std::numeric_limits<float>::max();
    for (const auto& item : itemList_)
        common = std::min(common, static_cast<float>(item->duration() - item->startTime()));
    for (auto& item : itemList_)
        item->setDurationSoundMatching(common);
}
