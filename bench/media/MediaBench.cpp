// Speeds of the media layer on 1080p H.264:
//   media_bench --benchmark_filter=Decode      picture decoding, forward and backward
//   media_bench --benchmark_filter=Encode      the export's encoding at 25 Mbit/s
// The source movie is made once with the ffmpeg command line (camera-like: 1920 x 1080,
// 29.97 fps, grain, 30 Mbit/s, a key frame every 15 pictures) and kept in the system
// temp folder; ORBALO_BENCH_MOVIE names another movie to use instead.
#include "media/AssetReader.h"
#include "media/ImageGenerator.h"
#include "media/MovieWriter.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

using namespace orbalo;

using namespace media;
namespace fs = std::filesystem;

namespace {

// CPU time of the whole process (all threads, the encoder's and decoder's included):
// on a machine shared with other work, frames per CPU second tell more than the clock.
double processCpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

void reportCpu(benchmark::State& state, double cpuSeconds, int64_t frames)
{
    if (frames <= 0)
        return;
    state.counters["cpu_ms_per_frame"] = cpuSeconds * 1000 / static_cast<double>(frames);
    // What two otherwise idle cores would give, if the work spread over both.
    state.counters["fps_2_idle_cores"] = 2.0 * static_cast<double>(frames) / cpuSeconds;
}

std::string benchMovie()
{
    if (const char* p = std::getenv("ORBALO_BENCH_MOVIE"); p && *p)
        return p;
    static const std::string path = (fs::temp_directory_path() / "orbalo-bench-1080p2997.mp4").string();
    if (!fs::exists(path)) {
        const std::string cmd =
            "ffmpeg -v error -y -f lavfi -i 'testsrc2=s=1920x1080:r=30000/1001:d=6,noise=alls=10:allf=t' "
            "-f lavfi -i 'sine=f=440:r=48000:d=6' -c:v libx264 -preset veryfast -b:v 30M -maxrate 30M -bufsize 30M "
            "-g 15 -pix_fmt yuv420p -c:a aac -b:a 128k '" +
            path + ".part.mp4' && mv '" + path + ".part.mp4' '" + path + "'";
        if (std::system(cmd.c_str()) != 0)
            return {};
    }
    return path;
}

void BM_DecodeForward(benchmark::State& state)
{
    auto asset = MediaAsset::assetWithPath(benchMovie());
    auto track = asset->firstTrack(MediaType::Video);
    if (!track) {
        state.SkipWithError("no bench movie");
        return;
    }
    int64_t frames = 0;
    const double cpuStart = processCpuSeconds();
    for (auto _ : state) {
        auto reader = AssetReader::create(asset);
        reader->setTimeRange({MediaTime(1000, 1000), MediaTime(2000, 1000)}); // the same 2 s as the backward walk
        reader->addVideoOutput(*track);
        reader->startReading();
        while (auto s = reader->copyNextSampleBuffer()) {
            benchmark::DoNotOptimize(s->image.constBits());
            ++frames;
        }
    }
    reportCpu(state, processCpuSeconds() - cpuStart, frames);
    state.counters["fps"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DecodeForward)->Unit(benchmark::kMillisecond)->UseRealTime();

// The export's backward pass: the pictures of a 2-second span asked for in descending
// order, on a fresh generator each time.
void BM_DecodeBackwardGenerator(benchmark::State& state)
{
    auto asset = MediaAsset::assetWithPath(benchMovie());
    auto track = asset->firstTrack(MediaType::Video);
    if (!track) {
        state.SkipWithError("no bench movie");
        return;
    }
    const int first = 30, last = 89; // 1 s to 3 s at 29.97 fps
    int64_t frames = 0, decoded = 0;
    const double cpuStart = processCpuSeconds();
    for (auto _ : state) {
        ImageGenerator gen(asset);
        for (int k = last; k >= first; --k) {
            QImage image = gen.copyImageAtTime(MediaTime(int64_t(k) * 100, 2997));
            benchmark::DoNotOptimize(image.constBits());
            ++frames;
        }
        decoded += gen.statistics().framesDecoded;
    }
    reportCpu(state, processCpuSeconds() - cpuStart, frames);
    state.counters["fps"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
    state.counters["decoded_per_frame"] = static_cast<double>(decoded) / static_cast<double>(frames);
}
BENCHMARK(BM_DecodeBackwardGenerator)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same walk forward through the generator (what the preview's exact seeks cost).
void BM_DecodeForwardGenerator(benchmark::State& state)
{
    auto asset = MediaAsset::assetWithPath(benchMovie());
    if (!asset->firstTrack(MediaType::Video)) {
        state.SkipWithError("no bench movie");
        return;
    }
    int64_t frames = 0;
    const double cpuStart = processCpuSeconds();
    for (auto _ : state) {
        ImageGenerator gen(asset);
        for (int k = 30; k <= 89; ++k) {
            QImage image = gen.copyImageAtTime(MediaTime(int64_t(k) * 100, 2997));
            benchmark::DoNotOptimize(image.constBits());
            ++frames;
        }
    }
    reportCpu(state, processCpuSeconds() - cpuStart, frames);
    state.counters["fps"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DecodeForwardGenerator)->Unit(benchmark::kMillisecond)->UseRealTime();

const char* kPresets[] = {"ultrafast", "superfast", "veryfast", "faster", "medium"};

// Encoding 1080p at the export's 25 Mbit/s: 60 real pictures (decoded from the bench
// movie) through the writer, sound included, per iteration.
void BM_Encode1080p25Mbit(benchmark::State& state)
{
    auto asset = MediaAsset::assetWithPath(benchMovie());
    auto track = asset->firstTrack(MediaType::Video);
    if (!track) {
        state.SkipWithError("no bench movie");
        return;
    }
    std::vector<QImage> pictures;
    {
        auto reader = AssetReader::create(asset);
        reader->addVideoOutput(*track);
        reader->startReading();
        while (pictures.size() < 60)
            if (auto s = reader->copyNextSampleBuffer())
                pictures.push_back(s->image);
            else
                break;
    }
    const std::string preset = kPresets[state.range(0)];
    state.SetLabel(preset);
    const fs::path out = fs::temp_directory_path() / ("orbalo-bench-encode-" + std::to_string(getpid()) + ".mov");
    std::vector<int16_t> sound(2 * 1602, 0); // one picture's worth of 48 kHz stereo
    int64_t frames = 0, bytes = 0;
    const double cpuStart = processCpuSeconds();
    for (auto _ : state) {
        fs::remove(out);
        auto writer = MovieWriter::create(out.string(), FileType::QuickTimeMovie);
        VideoInputSettings vs;
        vs.width = 1920;
        vs.height = 1080;
        vs.averageBitRate = 25'000'000;
        vs.frameDuration = MediaTime(100, 2997);
        vs.preset = preset;
        auto video = writer->addVideoInput(vs);
        auto audio = writer->addAudioInput({});
        writer->startWriting();
        for (size_t k = 0; k < pictures.size(); ++k) {
            video->appendPixelBuffer(pictures[k], MediaTime(int64_t(k) * 100, 2997));
            ++frames;
        }
        video->markAsFinished();
        for (size_t k = 0; k < pictures.size(); ++k)
            audio->appendAudioSamples(sound.data(), 1602, PcmFormat::Int16, 48000, 2);
        audio->markAsFinished();
        if (!writer->finishWriting()) {
            state.SkipWithError(writer->errorString().c_str());
            break;
        }
        bytes += static_cast<int64_t>(fs::file_size(out));
    }
    // ORBALO_BENCH_KEEP=<folder> keeps the last output of each preset for a quality check:
    //   ffmpeg -i <folder>/veryfast.mov -i <bench movie> -lavfi "[0:v][1:v]psnr" -f null -
    if (const char* keep = std::getenv("ORBALO_BENCH_KEEP"); keep && *keep && fs::exists(out)) {
        std::error_code ec;
        fs::rename(out, fs::path(keep) / (preset + ".mov"), ec);
    }
    fs::remove(out);
    reportCpu(state, processCpuSeconds() - cpuStart, frames);
    state.counters["fps"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
    // Bit rate actually written for the 60 pictures (2.002 s).
    state.counters["Mbit_s"] =
        frames ? static_cast<double>(bytes) * 8 / (static_cast<double>(frames) * 100 / 2997) / 1e6 : 0;
}
BENCHMARK(BM_Encode1080p25Mbit)->DenseRange(0, 4)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

} // namespace

BENCHMARK_MAIN();
