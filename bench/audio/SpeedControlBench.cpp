// Speed of the speed-control engine on 48 kHz stereo 16-bit sound: seconds of
// input processed per second of CPU ("input_s_per_cpu_s"), at x1/2, x1/4,
// x1/8 and x2, side by side with SoundTouch on the same input. Also the
// latency: how much input goes in before the first output comes out, and how
// far the sound is shifted.
#include "audio/BufferInfo.h"
#include "audio/TimeStretcher.h"
#include "audio/StretchEngine.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>
#include <random>
#include <vector>

#if ORBALO_BENCH_SOUNDTOUCH
#include <SoundTouch.h>
#endif

using namespace orbalo;

namespace {

// Runs ten seconds of synthetic stereo sound through the project's speed control at two levels,
// the TimeStretcher wrapper and the bare stretch handle, and optionally through SoundTouch. The
// throughput benchmarks take their speed from the registered argument pair and report through one
// shared helper, so their figures compare directly. The latency benchmarks read no clock of their
// own: they count frames fed or shifted and convert them to milliseconds at kRate. The test sound
// is built once and shared read-only by them all.
constexpr int kRate = 48000;
constexpr int kChannels = 2;
constexpr int kSeconds = 10;
constexpr int kFrames = kRate * kSeconds;

// Voice-like test sound: a harmonic tone whose pitch glides between 110 and
// 260 Hz, syllable-like level changes, a little noise; the right channel a
// different voice.
const std::vector<std::int16_t>& testSound()
{
    // Built on the first call and kept until exit. The benchmarks fetch it before their timed
    // loops, so the synthesis is not measured.
    static const std::vector<std::int16_t> sound = [] {
        std::vector<std::int16_t> s(static_cast<std::size_t>(kFrames) * kChannels);
        std::mt19937 rng(11);
        std::normal_distribution<double> noise(0.0, 300.0);
        double phaseL = 0.0, phaseR = 0.0;
        for (int i = 0; i < kFrames; ++i) {
            const double t = static_cast<double>(i) / kRate;
            const double f0L = 185.0 + 75.0 * std::sin(2 * std::numbers::pi * 0.7 * t);
            const double f0R = 140.0 + 40.0 * std::sin(2 * std::numbers::pi * 0.45 * t + 1.0);
            // The phase is summed step by step because the pitch changes: the sine of f0 * t would
            // bend the pitch further and further off as t grows.
            phaseL += 2 * std::numbers::pi * f0L / kRate;
            phaseR += 2 * std::numbers::pi * f0R / kRate;
            // The level swings between 0.10 and 1.00, so the voice never falls quite silent.
            const double levelL = 0.55 + 0.45 * std::sin(2 * std::numbers::pi * 3.1 * t);
            const double levelR = 0.55 + 0.45 * std::sin(2 * std::numbers::pi * 2.3 * t + 0.4);
            double l = 0.0, r = 0.0;
            for (int h = 1; h <= 8; ++h) {
                l += std::sin(h * phaseL) / h;
                r += std::sin(h * phaseR + 0.2 * h) / h;
            }
            // Eight harmonics weighted 1/h add up to at most about 2.72, so the tone stays below
            // 16,310. That leaves more than 16,000 for noise with a deviation of 300 before the
            // 16-bit cast could overflow.
            s[2 * i] = static_cast<std::int16_t>(std::lround(6000.0 * levelL * l + noise(rng)));
            s[2 * i + 1] = static_cast<std::int16_t>(std::lround(6000.0 * levelR * r + noise(rng)));
        }
        return s;
    }();
    return sound;
}

void reportThroughput(benchmark::State& state)
{
    // kIsRate divides the total by the CPU time: 5 iterations of 10 s in 0.5 s of CPU give 100.
    state.counters["input_s_per_cpu_s"] =
        benchmark::Counter(static_cast<double>(kSeconds) * state.iterations(), benchmark::Counter::kIsRate);
}

float speedArg(const benchmark::State& state)
{
    // The arguments are denominator, then numerator: {4, 1} gives 0.25 and {1, 2} gives 2.0.
    return 1.0f / static_cast<float>(state.range(0)) * state.range(1);
}

// The whole sound through TimeStretcher::Convert in chunks of 128 frames, as the
// export sound track does it.
void BM_TimeStretcher_Chunks128(benchmark::State& state)
{
    const float speed = speedArg(state);
    const std::vector<std::int16_t>& sound = testSound();
    const WAV_HEADER header = makeWavHeader(kChannels, kRate, 16);
    std::int64_t outFrames = 0;
    for (auto _ : state) {
        // A new wrapper for each pass, so no sound left over from the previous pass reaches this
        // one.
        TimeStretcher wrapper;
        wrapper.InitializeWithWavHeader(&header);
        BufferInfo chunk(128 * kChannels * 2);
        // 480,000 frames divide into exactly 3,750 chunks of 128, so no input is left out.
        for (int at = 0; at + 128 <= kFrames; at += 128) {
            chunk.InitializeWithBuffer(sound.data() + static_cast<std::size_t>(at) * kChannels, 128 * kChannels * 2);
            // The same chunk object serves each call, so its position goes back to the start along
            // with the new data.
            chunk.position = 0;
            std::unique_ptr<BufferInfo> out;
            wrapper.Convert(&chunk, &out, speed);
            outFrames += out->size / (kChannels * 2);
        }
    }
    reportThroughput(state);
    // outFrames adds up over all iterations, hence the division by their number. A ratio of 2
    // means twice as many frames came out as went in.
    state.counters["output_ratio"] = static_cast<double>(outFrames) / state.iterations() / kFrames;
}

// The engine alone, driven frame by frame by the buffering contract.
void BM_StretchConvert(benchmark::State& state)
{
    const float speed = speedArg(state);
    const std::vector<std::int16_t>& sound = testSound();
    std::vector<std::int16_t> out(2 * 1026 * kChannels);
    for (auto _ : state) {
        StretchHandle h = stretchGetHandle();
        stretchInitialize(h, 512, kChannels, kStretchFormatInt16, kRate);
        int at = 0;
        int produced = 0;
        while (at + 512 <= kFrames) {
            // A status of 0 lets the next 512 frames in. Otherwise the call passes no input and
            // only collects output, and at stays put, so the loop relies on such calls bringing
            // the status back to 0. It ends after 937 blocks, as the last 256 of the 480,000
            // frames do not fill one.
            if (stretchGetInputBufferStatus(h) == 0) {
                stretchConvert(h, sound.data() + static_cast<std::size_t>(at) * kChannels, 512, out.data(), &produced,
                               speed);
                at += 512;
            } else {
                stretchConvert(h, nullptr, 0, out.data(), &produced, speed);
            }
            benchmark::DoNotOptimize(out.data());
        }
        stretchFinalize(h);
    }
    reportThroughput(state);
}

// Speeds as (denominator, numerator): x1/2, x1/4, x1/8, x2.
#define SPEEDS Args({2, 1})->Args({4, 1})->Args({8, 1})->Args({1, 2})->Unit(benchmark::kMillisecond)
BENCHMARK(BM_TimeStretcher_Chunks128)->SPEEDS;
BENCHMARK(BM_StretchConvert)->SPEEDS;

// Input fed (in chunks of 128 frames at x1/2) before the first output comes
// out, and where an impulse reappears at x1, in milliseconds.
void BM_Latency_Engine(benchmark::State& state)
{
    const std::vector<std::int16_t>& sound = testSound();
    double firstOutputMs = 0.0, shiftMs = 0.0;
    for (auto _ : state) {
        const WAV_HEADER header = makeWavHeader(kChannels, kRate, 16);
        TimeStretcher wrapper;
        wrapper.InitializeWithWavHeader(&header);
        int fed = 0;
        for (; fed < kFrames; fed += 128) {
            auto chunk = std::make_unique<BufferInfo>(128 * kChannels * 2);
            chunk->InitializeWithBuffer(sound.data() + static_cast<std::size_t>(fed) * kChannels, 128 * kChannels * 2);
            std::unique_ptr<BufferInfo> out;
            wrapper.Convert(chunk.get(), &out, 0.5f);
            if (out->size > 0) {
                // Counts the chunk that brought the output, which the loop's own step would miss
                // after the break. If the fifth chunk does it, fed goes from 512 to 640, or 13.3
                // ms.
                fed += 128;
                break;
            }
        }
        firstOutputMs = 1000.0 * fed / kRate;

        // A second stretcher, because the first one already holds half-speed sound that would hide
        // the impulse.
        TimeStretcher plain;
        plain.InitializeWithWavHeader(&header);
        std::vector<std::int16_t> impulse(4096 * kChannels, 0);
        // Frame 1000, left channel only; the search below therefore looks at left samples alone.
        impulse[1000 * kChannels] = 20000;
        BufferInfo in(static_cast<std::int32_t>(impulse.size() * 2));
        in.InitializeWithBuffer(impulse.data(), static_cast<std::int32_t>(impulse.size() * 2));
        std::unique_ptr<BufferInfo> out;
        plain.Convert(&in, &out, 1.0f);
        const auto* o = reinterpret_cast<const std::int16_t*>(out->buffer);
        // Four bytes make one frame here: two channels of 16 bits.
        for (int i = 0; i < out->size / 4; ++i) {
            if (o[i * kChannels] != 0) {
                // Frame 1048 would give +1.0 ms, and a frame before 1000 a negative shift. If no
                // sample differs from zero, the shift keeps its initial 0.
                shiftMs = 1000.0 * (i - 1000) / kRate;
                break;
            }
        }
    }
    state.counters["first_output_after_ms"] = firstOutputMs;
    state.counters["sound_shift_ms"] = shiftMs;
}
// One iteration is enough: the counters come from frame counts, not from elapsed time.
BENCHMARK(BM_Latency_Engine)->Iterations(1);

#if ORBALO_BENCH_SOUNDTOUCH
// SoundTouch on the same sound, with the 16-bit samples converted to its
// float samples and back inside the loop, in chunks of 512 frames.
void BM_SoundTouch(benchmark::State& state)
{
    const float speed = speedArg(state);
    const std::vector<std::int16_t>& sound = testSound();
    std::vector<float> in(512 * kChannels), out(8192 * kChannels);
    std::vector<std::int16_t> pcm(8192 * kChannels);
    soundtouch::SoundTouch st;
    st.setSampleRate(kRate);
    st.setChannels(kChannels);
    st.setTempo(speed);
    std::int64_t outFrames = 0;
    for (auto _ : state) {
        // Drops the sound buffered by the previous pass but keeps rate, channels and tempo, so the
        // object can be set up once outside the loop.
        st.clear();
        for (int at = 0; at + 512 <= kFrames; at += 512) {
            const std::int16_t* from = sound.data() + static_cast<std::size_t>(at) * kChannels;
            for (int i = 0; i < 512 * kChannels; ++i) {
                in[i] = from[i] * (1.0f / 32768.0f);
            }
            st.putSamples(in.data(), 512);
            unsigned got;
            // One put can yield several batches or none, so this drains until nothing comes. got
            // counts frames, hence the factor kChannels below. No flush follows the last chunk, so
            // sound still held inside SoundTouch is missing from output_ratio.
            while ((got = st.receiveSamples(out.data(), 8192)) > 0) {
                for (unsigned i = 0; i < got * kChannels; ++i) {
                    // Clamping comes before the cast because a sample of 1.0 scales to 32768, one
                    // more than 16 bits can hold.
                    pcm[i] = static_cast<std::int16_t>(std::lround(std::clamp(out[i] * 32768.0f, -32768.0f, 32767.0f)));
                }
                outFrames += got;
                benchmark::DoNotOptimize(pcm.data());
            }
        }
    }
    reportThroughput(state);
    state.counters["output_ratio"] = static_cast<double>(outFrames) / state.iterations() / kFrames;
}
BENCHMARK(BM_SoundTouch)->SPEEDS;

void BM_Latency_SoundTouch(benchmark::State& state)
{
    const std::vector<std::int16_t>& sound = testSound();
    double firstOutputMs = 0.0, initialLatencyMs = 0.0;
    for (auto _ : state) {
        soundtouch::SoundTouch st;
        st.setSampleRate(kRate);
        st.setChannels(kChannels);
        st.setTempo(0.5);
        std::vector<float> in(128 * kChannels), out(8192 * kChannels);
        int fed = 0;
        for (; fed < kFrames; fed += 128) {
            for (int i = 0; i < 128 * kChannels; ++i) {
                in[i] = sound[static_cast<std::size_t>(fed) * kChannels + i] / 32768.0f;
            }
            st.putSamples(in.data(), 128);
            if (st.receiveSamples(out.data(), 8192) > 0) {
                fed += 128;
                break;
            }
        }
        firstOutputMs = 1000.0 * fed / kRate;
        // SoundTouch gives this setting in samples, so dividing by the rate turns it into time.
        initialLatencyMs = 1000.0 * st.getSetting(SETTING_INITIAL_LATENCY) / kRate;
    }
    state.counters["first_output_after_ms"] = firstOutputMs;
    state.counters["initial_latency_ms"] = initialLatencyMs;
}
BENCHMARK(BM_Latency_SoundTouch)->Iterations(1);
#endif

} // namespace
