/*
 * Synthesises one mono scene of notes in the constructor and cuts stereo tracks out of it on
 * request. Cutting leaves the scene unchanged, so one object serves every camera. All randomness
 * comes from the seeds, so equal arguments give equal samples on the same standard library.
 */
#include "demo/DemoSound.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace orbalo {

namespace demo {

DemoSound::DemoSound(double seconds, uint32_t seed)
{
    const size_t total = size_t(std::max(0.0, seconds) * kSampleRate);
    // Filled with zeros because only the notes write into it; the gaps between them stay silent.
    scene_.assign(total, 0.0f);
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> length(0.12, 0.45);
    std::uniform_int_distribution<int> note(0, 24); // two octaves from 196 Hz
    std::uniform_real_distribution<double> gap(0.0, 0.08);
    size_t pos = 0;
    while (pos < total) {
        // A note lasts at least 0.12 seconds, or 5760 samples, so pos moves on even when the gap
        // is zero.
        const size_t n = size_t(length(rng) * kSampleRate);
        const double f = 196.0 * std::pow(2.0, note(rng) / 12.0);
        for (size_t i = 0; i < n && pos + i < total; ++i) {
            const double t = double(i) / kSampleRate;
            // A quick attack and a decay, so that every note starts clearly.
            const double envelope = std::min(1.0, t / 0.01) * std::exp(-3.0 * t);
            double v = 0;
            for (int h = 1; h <= 4; ++h)
                v += std::sin(2 * M_PI * f * h * t) / h;
            // The four harmonics add up to at most 2.08, so the factor 0.35 keeps the scene below
            // about 0.73 and leaves room for the hiss.
            scene_[pos + i] = float(0.35 * envelope * v);
        }
        pos += n + size_t(gap(rng) * kSampleRate);
    }
}

std::vector<int16_t> DemoSound::cameraTrack(double offset, double length, uint32_t noiseSeed) const
{
    const size_t frames = size_t(std::max(0.0, length) * kSampleRate);
    // Signed, so that a negative offset yields silence until the scene begins.
    const int64_t first = int64_t(std::llround(offset * kSampleRate));
    std::vector<int16_t> out(frames * 2);
    std::mt19937 rng(noiseSeed);
    std::normal_distribution<float> hiss(0.0f, 0.01f);
    for (size_t i = 0; i < frames; ++i) {
        const int64_t at = first + int64_t(i);
        const float v = at >= 0 && size_t(at) < scene_.size() ? scene_[size_t(at)] : 0.0f;
        // Each channel draws its own hiss. The clamp keeps the conversion to 16 bits from
        // overflowing.
        const float left = std::clamp(v + hiss(rng), -1.0f, 1.0f);
        const float right = std::clamp(v * 0.9f + hiss(rng), -1.0f, 1.0f);
        out[2 * i] = int16_t(left * 32767);
        out[2 * i + 1] = int16_t(right * 32767);
    }
    return out;
}

} // namespace demo

} // namespace orbalo
