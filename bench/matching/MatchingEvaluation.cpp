// Offset evaluation of the sound matching on two 10-minute recordings of one
// synthetic scene (different gains, one low-passed, 20 dB noise), written as
// 8000 Hz WAV files and matched by the driver with search ranges of 60 s,
// 300 s and unlimited; then two unrelated recordings.
//
//   build/bench/matching/matching_evaluation [minutes]
//
// Prints per case the offset found, its error, the score, and the wall and
// CPU time of the matching (analysis and search, after extraction).
#include "SyntheticScene.h"

#include "sync/SoundMatchingGenerator.h"

#include "audio/WavFile.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>
#include <unistd.h>

using namespace orbalo;

namespace {

QString writeWav(const std::filesystem::path& path, const std::vector<int16_t>& mono)
{
    audio::WavFileWriter w;
    if (!w.open(path, 1, scene::kRate, 16) || !w.write(mono.data(), int64_t(mono.size() * 2)) || !w.finish()) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        std::exit(1);
    }
    return QString::fromStdString(path.string());
}

struct Timed {
    double offset = 0.0;
    bool matched = false;
    double score = 0.0;
    double wall = 0.0;
    double cpu = 0.0;
};

Timed match(const QStringList& files, float range)
{
    SoundMatchingGenerator* gen = SoundMatchingGenerator::generator();
    // The driver's own progress lines go to the output streams; keep them
    // out of the table.
    std::fflush(stdout);
    const int saved = dup(STDOUT_FILENO);
    std::freopen("/dev/null", "w", stdout);
    const auto wall0 = std::chrono::steady_clock::now();
    const std::clock_t cpu0 = std::clock();
    gen->matchWavFiles(files, range);
    const std::clock_t cpu1 = std::clock();
    const auto wall1 = std::chrono::steady_clock::now();
    std::fflush(stdout);
    dup2(saved, STDOUT_FILENO);
    close(saved);
    Timed t;
    t.wall = std::chrono::duration<double>(wall1 - wall0).count();
    t.cpu = double(cpu1 - cpu0) / CLOCKS_PER_SEC;
    if (gen->startTimeInSeconds()) {
        t.matched = true;
        t.offset = (*gen->startTimeInSeconds())[0];
    }
    if (!gen->lastScores().empty()) {
        t.score = gen->lastScores()[0];
    }
    return t;
}

} // namespace

int main(int argc, char** argv)
{
    const double minutes = argc > 1 ? std::atof(argv[1]) : 10.0;
    const double length = minutes * 60.0;
    const auto dir = std::filesystem::temp_directory_path() / ("orbalo-matching-eval-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);

    const double offsets[] = {7.3, -18.6, 45.0, 150.0};
    const float ranges[] = {60.0f, 300.0f, 0.0f};
    const auto sound = scene::makeSceneSound(length + 200.0, 2024);
    std::printf("two %.0f-minute recordings at 8000 Hz, 20 dB SNR, second one quieter and low-passed\n", minutes);
    std::printf("%-9s %-9s %-11s %-9s %-8s %-8s %-8s\n", "truth(s)", "range(s)", "found(s)", "error(s)", "score",
                "wall(s)", "cpu(s)");
    for (double truth : offsets) {
        // Recording 1 starts at scene time 100, recording 0 truth seconds
        // earlier: the common sound comes truth seconds later in recording 0.
        scene::Microphone first{100.0 - truth, length, 1.0, false, 20.0, 1};
        scene::Microphone second{100.0, length, 0.5, true, 20.0, 2};
        const double expected = scene::expectedOffset(first, second);
        const QStringList files = {writeWav(dir / "first.wav", scene::record(sound, first)),
                                   writeWav(dir / "second.wav", scene::record(sound, second))};
        for (float range : ranges) {
            const Timed t = match(files, range);
            if (t.matched) {
                std::printf("%-9.2f %-9.0f %-11.3f %-9.3f %-8.3f %-8.2f %-8.2f\n", expected, range, t.offset,
                            std::abs(t.offset - expected), t.score, t.wall, t.cpu);
            } else {
                std::printf("%-9.2f %-9.0f %-11s %-9s %-8.3f %-8.2f %-8.2f\n", expected, range, "none", "-", t.score,
                            t.wall, t.cpu);
            }
        }
    }
    std::printf("\nunrelated recordings (two different scenes)\n");
    const QStringList unrelated = {writeWav(dir / "u0.wav", scene::unrelatedRecording(length, 11)),
                                   writeWav(dir / "u1.wav", scene::unrelatedRecording(length, 12))};
    for (float range : ranges) {
        const Timed t = match(unrelated, range);
        std::printf("range %-5.0f found %-9s score %-8.3f wall %.2f s cpu %.2f s\n", range,
                    t.matched ? std::to_string(t.offset).c_str() : "none", t.score, t.wall, t.cpu);
    }
    std::filesystem::remove_all(dir);
    return 0;
}
