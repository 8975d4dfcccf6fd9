#pragma once
// One output frame on its way from the export's reader to its writer: a
// picture slot per movie (at most four), each holding a picture or none.
#include "render/MoviePicture.h"

#include <array>
#include <cstddef>
#include <optional>

namespace orbalo {

class OutputFrame {
public:
    static constexpr size_t kSlots = 4;

    // Stores the picture only into an empty slot; false (picture not kept) otherwise.
    bool addReference(MoviePicture picture, size_t index);
    // The picture of the slot, or none.
    const std::optional<MoviePicture>& getReference(size_t index) const;
    // Takes the picture out of the slot, leaving it empty.
    std::optional<MoviePicture> takeReference(size_t index);

private:
    std::array<std::optional<MoviePicture>, kSlots> slots_;
};

} // namespace orbalo
