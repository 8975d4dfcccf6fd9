#pragma once
// WAV fixtures and rate answers for the sound player's tests.
#include <cstdint>
#include <filesystem>
#include <vector>

#include "timeline/Segment.h"
#include "timeline/SpeedMap.h"

namespace orbalo {

namespace playbacktest {

constexpr int kRate = 48000;
constexpr int kFrameBytes = 4; // 16-bit stereo
constexpr std::int64_t kBufferFrames = 22528;
constexpr std::size_t kBufferBytes = 90112;

// 16-bit stereo samples that differ from frame to frame (a counter on the
// left channel, its negative on the right), so any shift, loss or reversal shows.
std::vector<std::int16_t> counterSamples(std::int64_t frames);
// A sine tone on both channels, at amplitude 0.5.
std::vector<std::int16_t> toneSamples(double seconds, double frequency);
void writeWav(const std::filesystem::path& path, const std::vector<std::int16_t>& samples);

// Speed segments on the sound file's time; answers the sound player's
// question with the speed map's pieces over [start, end].
struct RateMap {
    std::vector<Segment> segments;
    int questions = 0;
    static void answer(double start, double end, std::vector<timeline::Piece>& pieces, void* userData);
};

// A speed segment over [start, end] of the sound file's time.
inline Segment rateSegment(double start, double end, float rate)
{
    return Segment::speed({start, end}, {rate, ""});
}

// Zero crossings per second of the first channel of interleaved 16-bit samples.
double zeroCrossingFrequency(const std::int16_t* samples, std::size_t frames, int channels, int sampleRate);

} // namespace playbacktest

} // namespace orbalo
