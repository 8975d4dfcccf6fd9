#pragma once
// Recordings of one synthetic scene as different microphones would hear it,
// for the matching's tests and benchmarks.
//
// The scene's sound alternates voiced passages (harmonic tones with vibrato),
// unvoiced ones (noise bursts), clicks and silence. Each microphone hears the
// scene from its own start time, with its own gain, optionally through a
// low-pass, with its own added noise, for its own length.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace orbalo {

namespace scene {

constexpr int kRate = 8000;

// The scene's sound: seconds long, reproducible from seed.
std::vector<float> makeSceneSound(double seconds, uint32_t seed);

struct Microphone {
    double start = 0.0;   // scene time (s) of the recording's first sample
    double length = 30.0; // seconds
    double gain = 1.0;
    bool lowPass = false; // a one-pole low-pass at about 1 kHz
    double snrDb = 20.0;  // added white noise relative to the recording's sound; <= 0: none
    uint32_t noiseSeed = 1;
};

// One microphone's 16-bit mono recording of the scene.
std::vector<int16_t> record(const std::vector<float>& scene, const Microphone& mic);

// The offset the matching should find for recording i against recording 0:
// positive when the common sound comes later in recording 0.
inline double expectedOffset(const Microphone& first, const Microphone& other)
{
    return other.start - first.start;
}

// The 16-byte feature records of a mono recording (both channels equal).
std::vector<uint8_t> analyse(const std::vector<int16_t>& mono);

// A different recording altogether: sound of another scene.
std::vector<int16_t> unrelatedRecording(double seconds, uint32_t seed);

// Feature records made directly, without analysis: a sparse random set of lag
// flags per record, like the analysis gives for varied sound (about 12 of 128
// bits per record).
std::vector<uint8_t> randomRecords(size_t frames, uint32_t seed);

} // namespace scene

} // namespace orbalo
