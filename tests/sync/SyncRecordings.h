#pragma once
// Sound files for the matching driver's tests: microphone recordings of a
// synthetic scene, written as 16-bit WAV files.
#include <QString>

#include <cstdint>
#include <filesystem>
#include <vector>

namespace orbalo {

namespace synctest {

// Writes 16-bit samples (interleaved when channels is 2) as a WAV file; answers its path.
QString writeWav(const std::filesystem::path& path, const std::vector<int16_t>& samples, int channels = 1,
                 int rate = 8000);

// One microphone's 8000 Hz mono recording of a 40-second scene (one scene per seed),
// from scene time start for length seconds.
std::vector<int16_t> mic(uint32_t sceneSeed, double start, double length, double gain = 1.0, uint32_t noise = 1);

} // namespace synctest

} // namespace orbalo
