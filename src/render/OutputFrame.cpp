/*
 * Fills, reads and empties the slots by index, refusing an index of 4 or more or answering it with
 * none.
 */
#include "render/OutputFrame.h"

namespace orbalo {

bool OutputFrame::addReference(MoviePicture picture, size_t index)
{
    if (index >= kSlots || slots_[index] || picture.isNull())
        return false;
    slots_[index] = std::move(picture);
    return true;
}

const std::optional<MoviePicture>& OutputFrame::getReference(size_t index) const
{
    // Returned by reference, so the empty answer has to outlive the call.
    static const std::optional<MoviePicture> none;
    return index < kSlots ? slots_[index] : none;
}

std::optional<MoviePicture> OutputFrame::takeReference(size_t index)
{
    if (index >= kSlots)
        return std::nullopt;
    std::optional<MoviePicture> picture = std::move(slots_[index]);
    slots_[index].reset();
    return picture;
}

} // namespace orbalo
