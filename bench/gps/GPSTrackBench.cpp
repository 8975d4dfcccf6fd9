// A camera folder of 50 logs, each one hour at 1 Hz (an RMC and a GGA sentence
// a second), and a movie whose block is in the last log the scan reads.
#include "gps/GPSBlockParser.h"
#include "gps/GPSLog.h"
#include "gps/GPSLogScanner.h"
#include "gps/GPSTrackState.h"
#include "host/TagTableCache.h"
#include "model/RecordingTimeReader.h"
#include "model/OpenedMovies.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <unistd.h>

using namespace orbalo;

namespace fs = std::filesystem;

namespace {

// Generates a folder of hourly NMEA logs and one small movie, then times the stages that turn them
// into a track: the search starting from an opened movie, the folder scan alone, the parsing of
// one log's text, and the per-tick update of the track state. The benchmarks share one folder
// object, built on first use and deleted at exit. The movie's start time and the last log's start
// are the same instant, and this is what lets the search match them.
constexpr int kLogs = 50;
constexpr int kSecondsPerLog = 3600;

uint32_t be(uint32_t v)
{
    // Swapping gives big-endian bytes in memory on a little-endian host, as movie boxes need: 1000
    // is stored as 00 00 03 E8.
    return __builtin_bswap32(v);
}

std::string box(const char* type, const std::string& payload)
{
    // A box's size counts its own 8 header bytes, so "ftyp" with the payload "isom" is 12 long.
    const uint32_t size = be(static_cast<uint32_t>(8 + payload.size()));
    return std::string(reinterpret_cast<const char*>(&size), 4) + type + payload;
}

std::string word(uint32_t v)
{
    const uint32_t b = be(v);
    return std::string(reinterpret_cast<const char*>(&b), 4);
}

// A movie made of boxes whose header holds the recording start.
void writeMovie(const fs::path& path, int64_t since1970)
{
    // Movie times count from 1904, which the added constant accounts for; the sum for this movie,
    // 3,476,653,200, still fits in 32 unsigned bits. The fields are version and flags, creation
    // time, modification time, a timescale of 1000 and a duration of 0, then 80 zero bytes to fill
    // the 100-byte payload.
    std::string mvhd = word(0) + word(static_cast<uint32_t>(since1970 + 2082844800LL)) + word(0) + word(1000) +
        word(0) + std::string(80, '\0');
    std::string trak = box("trak", box("tkhd", std::string(84, '\0')));
    std::ofstream(path, std::ios::binary) << box("ftyp", "isom") << box("moov", box("mvhd", mvhd) + trak);
}

struct CameraFolder {
    fs::path folder;
    std::string movie;
    // Text of the last log, kept so that the parsing benchmarks need no file access.
    std::string lastBlock;
    // Second of the day at which the last log starts: 3600.
    int64_t lastStartSecond = 0;

    CameraFolder()
    {
        folder = fs::temp_directory_path() / ("orbalo-gps-bench-" + std::to_string(getpid()));
        fs::create_directories(folder);
        // Day 2014-03-01, one recording an hour from 00:00 UTC (the 50th the next day).
        for (int log = 0; log < kLogs; ++log) {
            const int64_t start = static_cast<int64_t>(log) * 3600;
            // Log 49 starts 176,400 s in, which gives day 2 and second 3600, so its header reads 3
            // March, 01:00:00.
            const int64_t day = start / 86400, second = start % 86400;
            char header[64];
            std::snprintf(header, sizeof header, "@Vixogps/ZX1/1.00/201403%02lld%02lld%02lld%02lld\n",
                          static_cast<long long>(1 + day), static_cast<long long>(second / 3600),
                          static_cast<long long>(second / 60 % 60), static_cast<long long>(second % 60));
            std::string text = header;
            for (int s = 0; s < kSecondsPerLog; ++s) {
                const int64_t t = (second + s) % 86400;
                char line[256];
                // Both sentences of a second carry the same time and position. The position moves
                // by 0.0001 minute north and east each second, reaching .3599 at the end, and the
                // speed cycles from 5 to 24 knots.
                std::snprintf(line, sizeof line,
                              "$GPRMC,%02lld%02lld%02lld.00,A,3540.%04d,N,13945.%04d,E,%.2f,45.0,010314,,,A*00\n"
                              "$GPGGA,%02lld%02lld%02lld.00,3540.%04d,N,13945.%04d,E,1,08,0.9,45.4,M,46.9,M,,*47\n",
                              static_cast<long long>(t / 3600), static_cast<long long>(t / 60 % 60),
                              static_cast<long long>(t % 60), s, s, 5.0 + (s % 20), static_cast<long long>(t / 3600),
                              static_cast<long long>(t / 60 % 60), static_cast<long long>(t % 60), s, s);
                text += line;
            }
            char name[32];
            std::snprintf(name, sizeof name, "GPS%04d.LOG", log);
            std::ofstream(folder / name, std::ios::binary) << text;
            if (log == kLogs - 1) {
                lastBlock = text;
                lastStartSecond = second;
            }
        }
        // 2014-03-01 00:00:00 UTC + 49 hours.
        movie = (folder / "MOVIE0001.MP4").string();
        writeMovie(movie, 1393632000LL + static_cast<int64_t>(kLogs - 1) * 3600);
        TagTableCache::getGenerator().addTag(0x800, movie);
    }
    ~CameraFolder()
    {
        // The overload with an error code keeps a failed removal from throwing out of the
        // destructor.
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
};

CameraFolder& cameraFolder()
{
    static CameraFolder folder;
    return folder;
}

void BM_FirstTrackSearch(benchmark::State& state)
{
    RecordingTimeReader::SetMessageStream(stderr);
    auto& camera = cameraFolder();
    OpenedMovies contents;
    contents.initContentList(std::vector<std::string>{camera.movie}, std::nullopt);
    // The header written above gives a duration of 0, so the length is set by hand. The list has
    // to be filled first, as this reaches into its first item.
    contents.itemList()[0]->setDurationSoundMatching(kSecondsPerLog);
    size_t fixes = 0;
    for (auto _ : state) {
        auto track = contents.getGPSTraceLogAtTheFirstTime();
        fixes = track ? track->size() : 0;
        benchmark::DoNotOptimize(track);
    }
    // One fix a second makes 3600. Any other count marks the run as failed, so that the time of a
    // search that found nothing is not taken for a result.
    if (fixes != kSecondsPerLog)
        state.SkipWithError("the search did not find the movie's track");
    state.counters["fixes"] = static_cast<double>(fixes);
}
BENCHMARK(BM_FirstTrackSearch)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LogFolderScan(benchmark::State& state)
{
    auto& camera = cameraFolder();
    for (auto _ : state) {
        auto& parser = GPSLogScanner::getParser();
        parser.beginFindGPSLogFromDirectories({camera.folder.string()});
        // Asks for the start time of log 49, the last one written.
        benchmark::DoNotOptimize(parser.getGpsLogForContentWithDateTaken("2014:03:03 01:00:00"));
    }
}
// Wall time is used, so time spent waiting counts as well as CPU time.
BENCHMARK(BM_LogFolderScan)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BlockToTrack(benchmark::State& state)
{
    auto& camera = cameraFolder();
    const std::optional<std::string> block = camera.lastBlock;
    for (auto _ : state) {
        std::optional<QDateTime> display;
        auto track = GPSBlockParser::getGPSContentParser().gpsPositionListFromContentLog(
            block, 0, kSecondsPerLog, camera.lastStartSecond, display);
        benchmark::DoNotOptimize(track);
    }
}
BENCHMARK(BM_BlockToTrack)->Unit(benchmark::kMillisecond);

// The preview's frame tick on a one-hour track, walking forward a second a tick.
void BM_TrackStateTick(benchmark::State& state)
{
    auto& camera = cameraFolder();
    std::optional<QDateTime> display;
    auto track = GPSBlockParser::getGPSContentParser().gpsPositionListFromContentLog(
        camera.lastBlock, 0, kSecondsPerLog, camera.lastStartSecond, display);
    GPSTrackState trackState;
    trackState.setSpeedUnitSource([] { return true; });
    // Capturing by reference is sound here because camera refers to the static folder, which
    // outlives trackState.
    trackState.setRecordingSecondOfDaySource([&] { return camera.lastStartSecond; });
    trackState.setPosList(track);
    int64_t t = 0;
    for (auto _ : state) {
        trackState.setCurrentTime(t);
        // After second 3599 the time returns to 0, so one tick in 3600 is a jump back instead of a
        // step forward.
        t = (t + 1) % kSecondsPerLog;
        benchmark::DoNotOptimize(trackState.currentTotalKms());
    }
}
BENCHMARK(BM_TrackStateTick)->Unit(benchmark::kMicrosecond);

} // namespace
