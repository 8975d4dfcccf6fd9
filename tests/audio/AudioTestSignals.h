#pragma once
// Test signals and measurements shared by the audio tests.
#include <cstdint>
#include <functional>
#include <vector>

#include "audio/BufferInfo.h"
#include "audio/TimeStretcher.h"

namespace orbalo {

namespace audiotest {

// Interleaved 16-bit stereo of frames frames: left = f(t), right = g(t), both
// full-scale floats in -1..1, t in seconds.
std::vector<std::int16_t> stereo16(int frames, int sampleRate, const std::function<double(double)>& left,
                                   const std::function<double(double)>& right);

// A harmonic tone: fundamental f0 with harmonics 2..5 at falling amplitudes.
double harmonicTone(double f0, double t, double amplitude = 0.5);

// The instantaneous phase of a linear sweep from f0 to f1 over duration, as
// a tone value (with two harmonics) at time t.
double sweepTone(double f0, double f1, double duration, double t, double amplitude = 0.5);
double sweepFrequency(double f0, double f1, double duration, double t);

// One channel of interleaved 16-bit samples, as doubles.
std::vector<double> channel(const std::vector<std::int16_t>& interleaved, int channels, int which);

// Estimates the period (in samples) of x around sample start over window
// samples, measuring over several periods for precision and searching lags
// near the expected one. 0 when nothing is found.
double estimatePeriod(const std::vector<double>& x, std::size_t start, std::size_t window, double expectedPeriod,
                      double targetLag = 400.0);

// Runs interleaved 16-bit samples through a wrapper in chunks of chunkFrames
// frames at speed, collecting everything it returns. False on a failure.
bool convertAll(TimeStretcher& wrapper, const std::vector<std::int16_t>& samples, int channels, int chunkFrames,
                float speed, std::vector<std::int16_t>* out);

// A BufferInfo holding bytes.
std::unique_ptr<BufferInfo> bufferOf(const void* data, std::size_t bytes);

} // namespace audiotest

} // namespace orbalo
