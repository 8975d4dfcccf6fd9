/*
 * Makes tones of known pitch and measures the pitch of what comes back from a time stretcher. Tone
 * functions are sampled into interleaved 16-bit stereo, sent through the stretcher in chunks,
 * split into single channels and searched for their period by autocorrelation. The helpers share
 * no state; a failed measurement is reported as a period of 0.
 */
#include "AudioTestSignals.h"

#include <cmath>
#include <cstring>
#include <numbers>

namespace orbalo {

namespace audiotest {

namespace {
constexpr double kTwoPi = 2.0 * std::numbers::pi;
}

std::vector<std::int16_t> stereo16(int frames, int sampleRate, const std::function<double(double)>& left,
                                   const std::function<double(double)>& right)
{
    std::vector<std::int16_t> out(2 * static_cast<std::size_t>(frames));
    for (int i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / sampleRate;
        // There is no clamp, so the functions must stay within -1..1 for the result to fit 16
        // bits.
        out[2 * i] = static_cast<std::int16_t>(std::lround(32767.0 * left(t)));
        out[2 * i + 1] = static_cast<std::int16_t>(std::lround(32767.0 * right(t)));
    }
    return out;
}

double harmonicTone(double f0, double t, double amplitude)
{
    const double weights[] = {1.0, 0.5, 0.33, 0.25, 0.2};
    double v = 0.0;
    for (int h = 0; h < 5; ++h) {
        v += weights[h] * std::sin(kTwoPi * f0 * (h + 1) * t + 0.3 * h);
    }
    // 2.28 is the sum of the weights, so the result cannot exceed the amplitude whatever the
    // phases are.
    return amplitude * v / 2.28;
}

double sweepFrequency(double f0, double f1, double duration, double t)
{
    return f0 + (f1 - f0) * t / duration;
}

double sweepTone(double f0, double f1, double duration, double t, double amplitude)
{
    // The phase is the integral of sweepFrequency over time, hence the factor 0.5. From 100 to 200
    // Hz in one second it covers 150 cycles; multiplying the current frequency by t would give
    // 200.
    const double phase = kTwoPi * (f0 * t + 0.5 * (f1 - f0) * t * t / duration);
    return amplitude * (std::sin(phase) + 0.4 * std::sin(2 * phase + 0.5)) / 1.4;
}

std::vector<double> channel(const std::vector<std::int16_t>& interleaved, int channels, int which)
{
    // The division drops an incomplete frame at the end.
    std::vector<double> out(interleaved.size() / channels);
    for (std::size_t i = 0; i < out.size(); ++i) {
        out[i] = interleaved[i * channels + which];
    }
    return out;
}

namespace {

// Reads up to start + window + lag, which the caller must keep inside x. The result lies in -1..1,
// and silence gives 0 instead of a division by zero.
double normalisedCorrelation(const std::vector<double>& x, std::size_t start, std::size_t window, std::size_t lag)
{
    double xy = 0, xx = 0, yy = 0;
    for (std::size_t i = start; i < start + window; ++i) {
        xy += x[i] * x[i + lag];
        xx += x[i] * x[i];
        yy += x[i + lag] * x[i + lag];
    }
    return (xx > 0 && yy > 0) ? xy / std::sqrt(xx * yy) : 0.0;
}

} // namespace

double estimatePeriod(const std::vector<double>& x, std::size_t start, std::size_t window, double expectedPeriod,
                      double targetLag)
{
    // Measure over several periods: the lag of k periods gives k times the
    // precision.
    const int k = std::max(1, static_cast<int>(std::lround(targetLag / expectedPeriod)));
    // With an expected period of 100 and a target of 400, k is 4 and the expected lag 400. The
    // reach is then min(60, 45) = 45, so lags 355 to 445 are searched.
    const double expectedLag = k * expectedPeriod;
    // Within 15 % of the expected lag, but never as far as the next multiple.
    const double reach = std::min(0.15 * expectedLag, 0.45 * expectedPeriod);
    // The lower limit of 2 keeps lo - 1 at a valid index.
    const auto lo = static_cast<std::size_t>(std::max(2.0, std::floor(expectedLag - reach)));
    const auto hi = static_cast<std::size_t>(std::ceil(expectedLag + reach));
    if (start + window + hi + 1 >= x.size()) {
        return 0.0;
    }
    std::size_t best = lo;
    double bestValue = -2.0;
    std::vector<double> r(hi + 2, 0.0);
    // One lag more on each side is computed, because the parabola needs both neighbours even when
    // the peak is at the edge.
    for (std::size_t lag = lo - 1; lag <= hi + 1; ++lag) {
        r[lag] = normalisedCorrelation(x, start, window, lag);
    }
    for (std::size_t lag = lo; lag <= hi; ++lag) {
        if (r[lag] > bestValue) {
            bestValue = r[lag];
            best = lag;
        }
    }
    if (bestValue < 0.5) {
        return 0.0;
    }
    // Parabolic interpolation around the peak.
    const double a = r[best - 1], b = r[best], c = r[best + 1];
    const double denom = a - 2 * b + c;
    // The peak of the parabola through the three points; a flat top has no curvature and keeps the
    // whole lag.
    const double offset = denom != 0.0 ? 0.5 * (a - c) / denom : 0.0;
    return (static_cast<double>(best) + offset) / k;
}

std::unique_ptr<BufferInfo> bufferOf(const void* data, std::size_t bytes)
{
    auto b = std::make_unique<BufferInfo>(static_cast<std::int32_t>(bytes));
    b->InitializeWithBuffer(data, static_cast<std::int32_t>(bytes));
    return b;
}

// Results are appended to out, and after a failure it still holds the chunks converted before.
// chunkFrames must be above zero or the loop would not advance.
bool convertAll(TimeStretcher& wrapper, const std::vector<std::int16_t>& samples, int channels, int chunkFrames,
                float speed, std::vector<std::int16_t>* out)
{
    const std::size_t frames = samples.size() / channels;
    for (std::size_t at = 0; at < frames; at += chunkFrames) {
        const std::size_t n = std::min<std::size_t>(chunkFrames, frames - at);
        auto in = bufferOf(samples.data() + at * channels, n * channels * sizeof(std::int16_t));
        std::unique_ptr<BufferInfo> converted;
        if (!wrapper.Convert(in.get(), &converted, speed)) {
            return false;
        }
        const auto* p = reinterpret_cast<const std::int16_t*>(converted->buffer);
        // size counts bytes, so it is divided to get samples.
        out->insert(out->end(), p, p + converted->size / sizeof(std::int16_t));
    }
    return true;
}

} // namespace audiotest

} // namespace orbalo
