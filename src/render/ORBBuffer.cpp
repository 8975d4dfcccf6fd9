/*
 * Keeps pictures in a fixed row of slots, where a full slot must be taken or released before it
 * accepts another picture.
 */
#include "render/ORBBuffer.h"

bool ORBBuffer::addReference(QImage picture, size_t index)
{
    if (index >= kSlots || slots_[index] || picture.isNull())
        return false;
    slots_[index] = std::move(picture);
    return true;
}

const std::optional<QImage>& ORBBuffer::getReference(size_t index) const
{
    static const std::optional<QImage> none;
    return index < kSlots ? slots_[index] : none;
}

std::optional<QImage> ORBBuffer::takeReference(size_t index)
{
    if (index >= kSlots)
        return std::nullopt;
    std::optional<QImage> picture = std::move(slots_[index]);
    // A moved-from optional still counts as holding a value, so without the reset the slot would
    // stay occupied.
    slots_[index].reset();
    return picture;
}

void ORBBuffer::releaseAll()
{
    for (auto& s : slots_)
        s.reset();
}

size_t ORBBuffer::count() const
{
    size_t n = 0;
    for (const auto& s : slots_)
        n += s.has_value();
    return n;
}
