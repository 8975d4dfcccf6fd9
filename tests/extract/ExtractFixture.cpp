/*
 * Builds one set of short movies and sounds for a test suite and serves it to the tests from a
 * folder held in a static pointer. The suite setup creates that folder first, since file()
 * dereferences the pointer, and points the program's base directories into it. Before each test
 * the extraction folder is removed, so what the listing and WAV helpers find there comes from that
 * test alone.
 */
#include "ExtractFixture.h"

#include "MediaFixtures.h"
#include "audio/WavFile.h"
#include "common/CommonUtility.h"
#include "extract/WavConverter.h"

#include <algorithm>

namespace orbalo {

namespace fs = std::filesystem;

testsupport::TempDir* ExtractTest::dir = nullptr;

void ExtractTest::SetUpTestSuite()
{
    dir = new testsupport::TempDir();
    fs::create_directories(*dir / "in");
    fs::create_directories(*dir / "support");
    fs::create_directories(*dir / "tmp");
    CommonUtility::setBaseDirectoriesForTesting((*dir / "support").string(), (*dir / "tmp").string());
    // Without ffmpeg no media is made; SetUp repeats the check and skips each test before it can
    // ask for a file.
    if (!testsupport::haveFfmpeg())
        return;
    // One recipe is altered step by step, so the order counts: audioChannels goes back to 2 before
    // camera.mov, and audio is switched off last, for silent.mp4.
    mediatest::MovieRecipe movie; // MP4, AAC stereo: read directly
    movie.width = 160;
    movie.height = 96;
    movie.seconds = 2;
    mediatest::makeCounterMovie(file("movie.mp4"), movie);
    movie.audioChannels = 1;
    mediatest::makeCounterMovie(file("mono.mp4"), movie);
    movie.audioChannels = 2;
    movie.container = "mov"; // QuickTime: through the media layer
    mediatest::makeCounterMovie(file("camera.mov"), movie);
    movie.container = "mp4";
    movie.audio = false;
    mediatest::makeCounterMovie(file("silent.mp4"), movie);
    // 25 s ramp at 48000 Hz: sample value tells the position (frame mod 32768).
    testsupport::ffmpeg({"-f", "lavfi", "-i", "aevalsrc=exprs='mod(n\\,32768)/32768|mod(n\\,32768)/32768':s=48000:d=25",
                         "-c:a", "pcm_s16le", file("ramp.wav").string()});
    testsupport::writeFile(file("text.mp4"), "not a movie\n");
}

void ExtractTest::TearDownTestSuite()
{
    CommonUtility::setBaseDirectoriesForTesting("", "");
    delete dir;
    dir = nullptr;
}

void ExtractTest::SetUp()
{
    if (!testsupport::haveFfmpeg())
        GTEST_SKIP() << "ffmpeg is not available";
    std::error_code ec;
    fs::remove_all(extractionFolder(), ec);
}

fs::path ExtractTest::extractionFolder()
{
    return WavConverter::extractionFolder();
}

std::vector<std::string> ExtractTest::extractedNames()
{
    std::vector<std::string> names;
    std::error_code ec;
    // With the error code, a folder that does not exist gives an empty list instead of an
    // exception. The sort below is needed because directory order is unspecified.
    for (const auto& e : fs::directory_iterator(extractionFolder(), ec))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

ExtractTest::Wav ExtractTest::readWav(const fs::path& path)
{
    Wav w;
    audio::WavFileReader reader;
    // A file that cannot be opened gives a Wav of zeros, so checks on its rate or channels fail
    // instead of the helper.
    if (!reader.open(path))
        return w;
    w.channels = reader.channels();
    w.rate = reader.sampleRate();
    w.bits = reader.bytesPerSample() * 8;
    w.frames = reader.frameCount();
    // Samples are interleaved, so the buffer needs frames times channels values. For other sample
    // widths it stays empty while the header fields are still filled.
    if (w.bits == 16) {
        w.samples.resize(static_cast<size_t>(w.frames * w.channels));
        reader.readFrames(w.samples.data(), w.frames);
    }
    return w;
}

} // namespace orbalo
