// Sound matching speed: the analysis per second of sound, the pair comparison
// over two 10-minute feature streams (per slice, and for a whole search as the
// matching run feeds it) and the block overlap count of each code path.
//
//   build/bench/matching/matching_bench
#include "SyntheticScene.h"

#include "matching/AudioSyncCompare.h"
#include "matching/BlockOverlap.h"
#include "matching/CpuFeatures.h"
#include "matching/FeatureAnalysis.h"
#include "matching/MatchingTypes.h"

#include "sync/SoundMatchingGenerator.h"

#include "common/LogSink.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <random>

using namespace orbalo;

using namespace soundmatch;

namespace {

constexpr double kTenMinutes = 600.0;

const std::vector<int16_t>& secondsOfSound()
{
    static const std::vector<int16_t> s = scene::unrelatedRecording(10.0, 3);
    return s;
}

// Two unrelated 10-minute feature streams: the search never settles early, so
// every slice is compared (the most work a pair can need).
const std::vector<std::vector<uint8_t>>& tenMinuteStreams()
{
    static const std::vector<std::vector<uint8_t>> s = {scene::analyse(scene::unrelatedRecording(kTenMinutes, 7)),
                                                        scene::analyse(scene::unrelatedRecording(kTenMinutes, 8))};
    return s;
}

// Analysis of one second of 8000 Hz stereo sound, on one core.
void BM_AnalysisOneSecond(benchmark::State& state)
{
    const auto& sound = secondsOfSound();
    std::unique_ptr<FeatureAnalysisHandle, void (*)(FeatureAnalysisHandle*)> h(featureAnalysisGetHandle(),
                                                                               featureAnalysisFreeHandle);
    featureAnalysisInitHandle(h.get());
    int16_t frame[128];
    uint8_t rec[16];
    size_t pos = 0;
    for (auto _ : state) {
        for (int f = 0; f < kSamplingRate / kFrameSamples; ++f) {
            if (pos + 64 > sound.size()) {
                pos = 0;
            }
            for (int i = 0; i < 64; ++i) {
                frame[2 * i] = frame[2 * i + 1] = sound[pos + size_t(i)];
            }
            pos += 64;
            featureAnalysisProcessing(h.get(), frame, rec);
            benchmark::DoNotOptimize(rec);
        }
    }
    // Seconds of sound per second of CPU: the real-time factor.
    state.counters["realtime_x"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_AnalysisOneSecond)->Unit(benchmark::kMicrosecond);

// A whole search over two 10-minute streams, slice by slice by the matching
// run, with a search range in seconds (0: every delay).
void BM_SearchTenMinutes(benchmark::State& state)
{
    const auto& streams = tenMinuteStreams();
    SoundMatchingGenerator* gen = SoundMatchingGenerator::generator();
    // The run's version line and result table stay out of the figures.
    logsink::setSink([](LogLevel, const char*, const std::string&) {});
    for (auto _ : state) {
        if (gen->matchRecords(streams, float(state.range(0))) != 0) {
            state.SkipWithError(gen->lastFailure().c_str());
            break;
        }
        benchmark::DoNotOptimize(gen->lastScores().data());
    }
    logsink::setSink({});
    // Unrelated streams never settle: every slice of the longer one is fed.
    const int64_t longest = int64_t(std::max(streams[0].size(), streams[1].size()));
    const int64_t slices = (longest + kFeedBytes - 1) / kFeedBytes;
    state.counters["slices"] = double(slices);
    // CPU seconds per slice (feeding and re-evaluating the pair).
    state.counters["per_slice"] = benchmark::Counter(double(state.iterations()) * double(slices),
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SearchTenMinutes)->Arg(60)->Arg(300)->Arg(0)->Unit(benchmark::kMillisecond);

// The work of the last slice of a 10-minute pair (the largest one): feed the
// streams up to the end less one slice, then time feeding and comparing it.
void BM_PairLastSlice(benchmark::State& state)
{
    const auto& s = tenMinuteStreams();
    const int64_t size = int64_t(std::min(s[0].size(), s[1].size())) / kFeedBytes * kFeedBytes;
    for (auto _ : state) {
        state.PauseTiming();
        AudioSyncCompare c(size, size, get_feature_flags_quavel());
        c.setSearchWidth(int64_t(state.range(0)) * kSamplingRate);
        c.feed(AudioSyncCompare::Side::A, s[0].data(), size - kFeedBytes);
        c.feed(AudioSyncCompare::Side::B, s[1].data(), size - kFeedBytes);
        c.findBestPathPartial();
        state.ResumeTiming();
        c.feed(AudioSyncCompare::Side::A, s[0].data() + size - kFeedBytes, kFeedBytes);
        c.feed(AudioSyncCompare::Side::B, s[1].data() + size - kFeedBytes, kFeedBytes);
        c.findBestPathPartial();
        benchmark::DoNotOptimize(c.confidence());
    }
}
BENCHMARK(BM_PairLastSlice)->Arg(60)->Arg(300)->Arg(0)->Unit(benchmark::kMillisecond);

// One pair over two whole 10-minute streams in one evaluation, per overlap path.
void BM_PairWholeByPath(benchmark::State& state)
{
    const auto path = OverlapPath(state.range(0));
    if (!overlapPathAvailable(path, get_feature_flags_quavel())) {
        state.SkipWithError("path not available on this processor");
        return;
    }
    state.SetLabel(overlapPathName(path));
    const auto& s = tenMinuteStreams();
    const int64_t size = int64_t(std::min(s[0].size(), s[1].size())) / 64 * 64;
    for (auto _ : state) {
        state.PauseTiming();
        AudioSyncCompare c(size, size, get_feature_flags_quavel());
        c.setOverlapPath(path);
        c.feed(AudioSyncCompare::Side::A, s[0].data(), size);
        c.feed(AudioSyncCompare::Side::B, s[1].data(), size);
        state.ResumeTiming();
        c.findBestPathPartial();
        benchmark::DoNotOptimize(c.confidence());
    }
    const double units = double(size / 64);
    state.counters["unit_pairs_per_s"] =
        benchmark::Counter(units * units * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PairWholeByPath)
    ->Arg(int(OverlapPath::Portable))
    ->Arg(int(OverlapPath::Popcnt))
    ->Arg(int(OverlapPath::Avx2))
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
