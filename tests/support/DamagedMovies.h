#pragma once
// Damaged copies of a good movie, made at test time: one cut short (its index
// promises more than the file holds), and ones whose header is garbled.
#include <filesystem>

namespace orbalo {

namespace testsupport {

// The movie with its header moved to the front (ffmpeg), cut to a fraction of
// its size: the samples of its second part are missing.
bool makeTruncatedCopy(const std::filesystem::path& movie, const std::filesystem::path& copy, double fraction = 0.6);

enum class Garbling {
    FileStart,        // the first bytes: the file is no movie any more
    PictureSetup,     // the picture decoder's set-up in the header: no picture decodes
};
// The movie with part of its header garbled; false when it has no such part.
bool makeGarbledCopy(const std::filesystem::path& movie, const std::filesystem::path& copy, Garbling garbling);

} // namespace testsupport

} // namespace orbalo
