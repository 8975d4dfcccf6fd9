/*
 * Builds artificial test sound and turns it into input for the matching. makeSceneSound lays
 * random passages end to end, record takes one microphone's stretch of it, and analyse turns that
 * into 16-byte feature records; randomRecords makes such records without sound. Randomness comes
 * only from the seeds passed in, so equal arguments give equal results with the same standard
 * library. The passage helpers share the scene's generator, so one draw more or fewer in a helper
 * changes the passages after it.
 */
#include "SyntheticScene.h"

#include "matching/FeatureAnalysis.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <random>

namespace orbalo {

namespace scene {
namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// Attack and release of a passage, so passages start and end smoothly.
double envelope(size_t i, size_t n)
{
    // The ramp is 160 samples at each end, so sample 80 has half the level.
    const double ramp = 0.02 * kRate;
    return std::min({1.0, double(i) / ramp, double(n - i) / ramp});
}

void addVoiced(std::vector<float>& out, size_t at, size_t n, std::mt19937& rng)
{
    std::uniform_real_distribution<double> f0d(90.0, 320.0), rate(4.0, 7.0), depth(0.01, 0.04), level(0.15, 0.35);
    const double f0 = f0d(rng), vibRate = rate(rng), vibDepth = depth(rng), amp = level(rng);
    const double glide = std::uniform_real_distribution<double>(-0.3, 0.3)(rng); // octave per passage
    double phase = 0.0;
    for (size_t i = 0; i < n && at + i < out.size(); ++i) {
        const double t = double(i) / kRate;
        const double f =
            f0 * std::pow(2.0, glide * t / (double(n) / kRate)) * (1.0 + vibDepth * std::sin(kTwoPi * vibRate * t));
        // The phase is summed step by step because the frequency changes; sin(2 pi f t) with a
        // moving f would give a different pitch.
        phase += kTwoPi * f / kRate;
        double v = 0.0;
        // Harmonics stop below 3800 Hz, short of the 4000 Hz a rate of 8000 can carry, above which
        // they would fold back as false tones. At f = 400 Hz the tenth is left out.
        for (int h = 1; h <= 10 && h * f < 3800.0; ++h) {
            v += std::sin(h * phase) / h;
        }
        out[at + i] += float(amp * envelope(i, n) * v);
    }
}

void addNoiseBurst(std::vector<float>& out, size_t at, size_t n, std::mt19937& rng)
{
    std::normal_distribution<double> g(0.0, 1.0);
    const double amp = std::uniform_real_distribution<double>(0.05, 0.2)(rng);
    const double colour = std::uniform_real_distribution<double>(-0.8, 0.8)(rng); // tilt of the spectrum
    double prev = 0.0;
    for (size_t i = 0; i < n && at + i < out.size(); ++i) {
        // Each value keeps a share of the previous one: a positive colour favours low frequencies
        // and a negative one high.
        const double v = g(rng) + colour * prev;
        prev = v;
        // The last factor offsets the gain of that feedback: at colour 0.8 the level grows to 1 /
        // 0.6 times and is scaled by 0.6.
        out[at + i] += float(amp * envelope(i, n) * v * (1.0 - std::abs(colour) * 0.5));
    }
}

void addClicks(std::vector<float>& out, size_t at, size_t n, std::mt19937& rng)
{
    std::uniform_int_distribution<int> gap(200, 2400);
    const double amp = std::uniform_real_distribution<double>(0.3, 0.7)(rng);
    // Both limits keep a whole 40-sample ring inside passage and buffer, so the inner loop needs
    // no check of its own.
    for (size_t i = size_t(gap(rng)); i + 40 < n && at + i + 40 < out.size(); i += size_t(gap(rng))) {
        // A short decaying ring.
        const double f = std::uniform_real_distribution<double>(600.0, 2500.0)(rng);
        for (size_t k = 0; k < 40; ++k) {
            out[at + i + k] += float(amp * std::exp(-double(k) / 8.0) * std::cos(kTwoPi * f * double(k) / kRate));
        }
    }
}

} // namespace

std::vector<float> makeSceneSound(double seconds, uint32_t seed)
{
    std::vector<float> out(size_t(seconds * kRate), 0.0f);
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> len(0.2, 1.4);
    std::uniform_int_distribution<int> kind(0, 9);
    size_t at = 0;
    while (at < out.size()) {
        // At least about 0.2 s, or 1600 samples, so the loop moves on each time. The last passage
        // may run past the end, and the helpers stop there.
        const size_t n = size_t(len(rng) * kRate);
        switch (kind(rng)) {
        case 0:
        case 1:
        case 2:
        case 3:
            addVoiced(out, at, n, rng);
            if (kind(rng) < 4) {
                addVoiced(out, at, n, rng); // two voices at once
            }
            break;
        case 4:
        case 5: addNoiseBurst(out, at, n, rng); break;
        case 6:
        case 7:
            addClicks(out, at, n, rng);
            addNoiseBurst(out, at, n / 3, rng);
            break;
        default: break; // silence
        }
        at += n;
    }
    return out;
}

std::vector<int16_t> record(const std::vector<float>& sceneSound, const Microphone& mic)
{
    const size_t n = size_t(mic.length * kRate);
    const long first = std::lround(mic.start * kRate);
    std::vector<double> sig(n, 0.0);
    double lp = 0.0;
    const double alpha = 1.0 - std::exp(-kTwoPi * 1000.0 / kRate);
    double power = 0.0;
    for (size_t i = 0; i < n; ++i) {
        const long s = first + long(i);
        // Outside the scene the microphone hears silence: a start of -1 s gives 8000 zero samples
        // first.
        double v = (s >= 0 && size_t(s) < sceneSound.size()) ? sceneSound[size_t(s)] : 0.0;
        if (mic.lowPass) {
            lp += alpha * (v - lp);
            v = lp;
        }
        sig[i] = v * mic.gain;
        power += sig[i] * sig[i];
    }
    power /= double(std::max<size_t>(n, 1));
    std::mt19937 rng(mic.noiseSeed);
    std::normal_distribution<double> g(0.0, 1.0);
    // Power is taken after gain and filter, so the ratio holds for what is recorded. 20 dB makes
    // the noise power a hundredth and its amplitude a tenth.
    const double noise = mic.snrDb > 0.0 ? std::sqrt(power / std::pow(10.0, mic.snrDb / 10.0)) : 0.0;
    std::vector<int16_t> out(n);
    for (size_t i = 0; i < n; ++i) {
        const double v = (sig[i] + noise * g(rng)) * 32767.0;
        // Clamped before the cast, since a loud sum outside the 16-bit range would otherwise wrap
        // round.
        out[i] = int16_t(std::clamp(std::lround(v), -32768l, 32767l));
    }
    return out;
}

std::vector<uint8_t> analyse(const std::vector<int16_t>& mono)
{
    std::unique_ptr<FeatureAnalysisHandle, void (*)(FeatureAnalysisHandle*)> h(featureAnalysisGetHandle(),
                                                                               featureAnalysisFreeHandle);
    std::vector<uint8_t> out;
    // A failed set-up gives an empty result, the same as a recording shorter than 64 samples.
    if (!h || featureAnalysisInitHandle(h.get()) != 0) {
        return out;
    }
    out.resize(mono.size() / 64 * 16);
    int16_t frame[128];
    for (size_t f = 0; f < mono.size() / 64; ++f) {
        for (size_t i = 0; i < 64; ++i) {
            frame[2 * i] = frame[2 * i + 1] = mono[f * 64 + i];
        }
        featureAnalysisProcessing(h.get(), frame, out.data() + f * 16);
    }
    return out;
}

std::vector<int16_t> unrelatedRecording(double seconds, uint32_t seed)
{
    Microphone mic;
    mic.length = seconds;
    mic.noiseSeed = seed + 1000;
    return record(makeSceneSound(seconds, seed), mic);
}

std::vector<uint8_t> randomRecords(size_t frames, uint32_t seed)
{
    constexpr size_t kRecordBytes = 16;
    std::mt19937 rng(seed);
    std::vector<uint8_t> r(frames * kRecordBytes, 0);
    std::uniform_int_distribution<int> bit(0, 127);
    for (size_t f = 0; f < frames; ++f) {
        for (int k = 0; k < 12; ++k) {
            // The same lag may be drawn twice, so a record has at most 12 flags. Lag 20 sets 0x08
            // in byte 2, the layout the analysis uses.
            const int b = bit(rng);
            r[f * kRecordBytes + size_t(b / 8)] |= uint8_t(0x80 >> (b % 8));
        }
    }
    return r;
}

} // namespace scene

} // namespace orbalo
