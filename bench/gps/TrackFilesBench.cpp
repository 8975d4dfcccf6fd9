// The movie's own telemetry and the track files: opening a movie of an hour
// with and without an hour of GPMF telemetry at 18 fixes a second (64,800
// fixes; the difference is what the telemetry adds to the opening), and
// reading a FIT file of about 50 MB from memory and from disk.
#include "TelemetryMovie.h"
#include "TrackFixtures.h"
#include "gps/FitReader.h"
#include "gps/TrackFileReader.h"
#include "model/OpenedMovies.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <unistd.h>

using namespace orbalo;

namespace fs = std::filesystem;

namespace {

// Writes two movies and one large FIT ride to a temporary folder, then times opening the movies
// and reading the ride. Both movies go through the same helper, so the gap between their times
// comes from the telemetry. The ride is kept in memory as well as on disk, which lets the two FIT
// benchmarks parse identical bytes. One static object owns the files and deletes the folder at
// exit.
constexpr double kStart = 1767261600.0;
constexpr int kSeconds = 3600;
constexpr int kFixesPerSecond = 18;

struct Files {
    // Declared before the three paths because their initialisers use it, and members are
    // initialised in order of declaration.
    fs::path folder = fs::temp_directory_path() / ("orbalo-trackbench-" + std::to_string(::getpid()));
    fs::path plain = folder / "PLAIN.MP4";
    fs::path telemetry = folder / "TELEMETRY.MP4";
    fs::path fit = folder / "ride.fit";
    std::string fitBytes;

    Files()
    {
        fs::create_directories(folder);
        const auto path = testsupport::eastwardPath(kStart, kSeconds * kFixesPerSecond, kFixesPerSecond);
        std::vector<std::string> payloads;
        // Payload s takes the fixes from s * 18 up to, but not including, (s + 1) * 18. The last
        // one covers 64,782 to 64,799 and so ends exactly at the end of the path.
        for (int s = 0; s < kSeconds; ++s)
            payloads.push_back(testsupport::gpmfPayload(
                {path.begin() + s * kFixesPerSecond, path.begin() + (s + 1) * kFixesPerSecond}, 3,
                "260101100000.000"));
        testsupport::writeTelemetryMovie(telemetry, payloads, "2026-01-01T10:00:00Z", 1);
        testsupport::writeTelemetryMovie(plain, {}, "2026-01-01T10:00:00Z", 1, kSeconds);
        // About 19 bytes a record: 2,650,000 records make 50 MB.
        auto ride = testsupport::eastwardPath(kStart, 2650000, 1.0);
        // The remainder after dividing by 100 is kept, so 250.5 becomes 50.5 and the number of
        // records stays the same.
        for (auto& p : ride)
            p.longitude = std::fmod(p.longitude, 100.0); // stays on the globe
        fitBytes = testsupport::fitBytes(ride);
        std::ofstream(fit, std::ios::binary) << fitBytes;
    }
    ~Files() { fs::remove_all(folder); }
};

Files& files()
{
    static Files f;
    return f;
}

void open(benchmark::State& state, const fs::path& movie)
{
    size_t fixes = 0;
    for (auto _ : state) {
        // A new object for each pass, so the opening is done in full every time and nothing is
        // reused from an earlier one.
        OpenedMovies contents;
        contents.initContentList(std::vector<std::string>{movie.string()}, std::nullopt, false);
        const auto track = contents.getGPSTraceLogAtTheFirstTime();
        fixes = track ? track->size() : 0;
        benchmark::DoNotOptimize(fixes);
    }
    state.counters["fixes kept (1 a second)"] = double(fixes);
}

void BM_OpenMovieOfAnHourWithoutTelemetry(benchmark::State& state)
{
    open(state, files().plain);
}
BENCHMARK(BM_OpenMovieOfAnHourWithoutTelemetry)->Unit(benchmark::kMillisecond);

void BM_OpenMovieOfAnHourWithTelemetry(benchmark::State& state)
{
    open(state, files().telemetry);
}
BENCHMARK(BM_OpenMovieOfAnHourWithTelemetry)->Unit(benchmark::kMillisecond);

void BM_ReadFit50MBFromMemory(benchmark::State& state)
{
    const std::string& bytes = files().fitBytes;
    for (auto _ : state) {
        const TrackRead read = FitReader::readBytes(bytes, "ride.fit");
        benchmark::DoNotOptimize(read.track->points.size());
    }
    // Decimal megabytes: 50,000,000 bytes show as 50.
    state.counters["MB"] = double(bytes.size()) / 1e6;
}
BENCHMARK(BM_ReadFit50MBFromMemory)->Unit(benchmark::kMillisecond);

void BM_ReadFit50MBFile(benchmark::State& state)
{
    for (auto _ : state) {
        // Compared with the in-memory benchmark, the extra time is what going through
        // TrackFileReader and the file costs.
        const TrackRead read = TrackFileReader::readFile(files().fit.string());
        benchmark::DoNotOptimize(read.track->points.size());
    }
}
BENCHMARK(BM_ReadFit50MBFile)->Unit(benchmark::kMillisecond);

} // namespace
