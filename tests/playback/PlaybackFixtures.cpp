/*
 * Makes 16-bit stereo signals, writes them to WAV files, answers questions about playback speed
 * and measures the pitch of a signal. One kind of signal numbers its frames, so a position can be
 * read from a sample; the other is a sine whose frequency can be measured again by zero crossings.
 * The speed answers come from a list of segments handed over through a plain pointer, and each
 * question is counted.
 */
#include "PlaybackFixtures.h"

#include <cmath>
#include <limits>
#include <gtest/gtest.h>

#include "audio/WavFile.h"

namespace orbalo {

namespace playbacktest {

// The left channel counts frames and the right one holds the negative, so swapped channels show
// up. The count restarts after 29999 to stay within 16 bits, so positions are unique only within
// 30000 frames.
std::vector<std::int16_t> counterSamples(std::int64_t frames)
{
    std::vector<std::int16_t> samples(static_cast<std::size_t>(frames) * 2);
    for (std::int64_t i = 0; i < frames; ++i) {
        const auto value = static_cast<std::int16_t>(i % 30000);
        samples[static_cast<std::size_t>(2 * i)] = value;
        samples[static_cast<std::size_t>(2 * i + 1)] = static_cast<std::int16_t>(-value);
    }
    return samples;
}

std::vector<std::int16_t> toneSamples(double seconds, double frequency)
{
    const auto frames = static_cast<std::size_t>(seconds * kRate);
    std::vector<std::int16_t> samples(frames * 2);
    for (std::size_t i = 0; i < frames; ++i) {
        // The peak of 16384 is half of full scale, which leaves headroom for processing.
        const double value = 16384.0 * std::sin(2 * M_PI * frequency * static_cast<double>(i) / kRate);
        samples[2 * i] = samples[2 * i + 1] = static_cast<std::int16_t>(std::lround(value));
    }
    return samples;
}

// A failed assertion leaves only this function, not the calling test. The size is doubled because
// each sample has two bytes.
void writeWav(const std::filesystem::path& path, const std::vector<std::int16_t>& samples)
{
    audio::WavFileWriter writer;
    ASSERT_TRUE(writer.open(path, 2, kRate, 16)) << writer.error();
    ASSERT_TRUE(writer.write(samples.data(), static_cast<std::int64_t>(samples.size() * 2)));
    ASSERT_TRUE(writer.finish());
}

// The user data must point to a RateMap that outlives the call. Pieces are appended, so what the
// list already holds stays.
void RateMap::answer(double start, double end, std::vector<timeline::Piece>& pieces, void* userData)
{
    auto* map = static_cast<RateMap*>(userData);
    ++map->questions;
    const timeline::SpeedMap speeds(map->segments, std::numeric_limits<double>::infinity());
    for (const timeline::Piece& piece : speeds.passOver({start, end}))
        pieces.push_back(piece);
}

// Only the first channel is read. A step from -100 to 300 crosses zero 100 / 400 = 0.25 of a
// sample after the first. With 11 crossings there are 10 periods, so 4410 samples between first
// and last at a rate of 44100 give 100 Hz. Fewer than two crossings give 0.
double zeroCrossingFrequency(const std::int16_t* samples, std::size_t frames, int channels, int sampleRate)
{
    // Rising crossings, located to a fraction of a sample; the frequency is
    // taken between the first and the last one.
    double first = -1;
    double last = -1;
    int count = 0;
    for (std::size_t i = 1; i < frames; ++i) {
        const int a = samples[(i - 1) * static_cast<std::size_t>(channels)];
        const int b = samples[i * static_cast<std::size_t>(channels)];
        if (a < 0 && b >= 0) {
            const double at = static_cast<double>(i - 1) + static_cast<double>(-a) / static_cast<double>(b - a);
            if (first < 0)
                first = at;
            last = at;
            ++count;
        }
    }
    if (count < 2)
        return 0;
    return (count - 1) / ((last - first) / sampleRate);
}

} // namespace playbacktest

} // namespace orbalo
