// Picture and sound of whole exports stay together: footage made by ffmpeg
// carries a white flash and a beep at the same moments; after slow, fast and
// reverse segments every flash of the exported movie must still sit on its
// beep, within one frame, for constant and for variable frame rate sources.
#include "ExportTestMovies.h"

#include "export/ExportJob.h"

#include "common/CommonUtility.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

using namespace orbalo;

namespace {

constexpr double kFps = 30;
// Flash and beep starts (seconds of the source); each lasts 0.1 s, three
// pictures at 30 fps. All are multiples of 0.1 s so that a stretch at 10 fps
// keeps one picture of each, and none lies near a segment's edge.
const std::vector<double> kFlashes{0.4, 1.1, 2.3, 3.0, 3.4, 4.0, 4.5, 5.3, 5.8};
constexpr double kFlashLength = 0.1;

// A 6 s movie of 320 x 240, black with white flashes, silent with 1 kHz beeps.
// variableRate keeps every picture up to 3 s and every third one after: 30 fps
// joined to 10 fps.
bool makeFootage(const std::string& path, bool variableRate)
{
    std::string video, sound;
    for (double f : kFlashes) {
        std::ostringstream v, a;
        v << (video.empty() ? "" : "+") << "between(t," << f << "," << f + kFlashLength - 0.01 << ")";
        a << (sound.empty() ? "" : "+") << "gte(t," << f << ")*lt(t," << f + kFlashLength << ")";
        video += v.str();
        sound += a.str();
    }
    std::string filter = "drawbox=x=0:y=0:w=iw:h=ih:color=white:t=fill:enable='" + video + "'";
    if (variableRate)
        filter += ",select='lt(t,2.99)+gte(t,2.99)*not(mod(n,3))'";
    return testsupport::ffmpeg(
        {"-f",   "lavfi",   "-i",        "color=c=black:s=320x240:r=30:d=6",
         "-f",   "lavfi",   "-i",        "aevalsrc=exprs='0.5*sin(2*PI*1000*t)*(" + sound + ")':s=48000:d=6:c=stereo",
         "-vf",  filter,    "-fps_mode", "vfr",
         "-c:v", "libx264", "-preset",   "ultrafast",
         "-g",   "30",      "-pix_fmt",  "yuv420p",
         "-c:a", "aac",     "-b:a",      "128k",
         path});
}

struct Span {
    double start = 0;
    double end = 0;
    double middle() const { return (start + end) / 2; }
};

// Runs of pictures brighter than mid grey.
std::vector<Span> flashesOf(const std::string& path)
{
    std::vector<Span> flashes;
    auto reader = exporttest::startedReader(path, media::MediaType::Video);
    if (!reader)
        return flashes;
    bool inFlash = false;
    while (auto sample = reader->copyNextSampleBuffer()) {
        const QImage& image = sample->image;
        int64_t sum = 0, count = 0;
        for (int y = 0; y < image.height(); y += 8)
            for (int x = 0; x < image.width(); x += 8, ++count)
                sum += qGray(image.pixel(x, y));
        const bool bright = count > 0 && sum / count > 128;
        const double start = sample->presentationTime.seconds();
        const double end = start + sample->duration.seconds();
        if (bright && inFlash)
            flashes.back().end = end;
        else if (bright)
            flashes.push_back({start, end});
        inFlash = bright;
    }
    return flashes;
}

// Stretches of loud sound, in 1 ms windows; quiet gaps under 20 ms do not end
// one. Blips shorter than 20 ms are left out: the time stretch can repeat a
// few milliseconds of a beep's end.
std::vector<Span> beepsOf(const std::string& path)
{
    std::vector<Span> beeps;
    auto reader = exporttest::startedReader(path, media::MediaType::Audio);
    if (!reader)
        return beeps;
    std::vector<int> peaks; // per window
    int rate = 0;
    double first = -1;
    std::vector<int16_t> mono;
    while (auto sample = reader->copyNextSampleBuffer()) {
        rate = sample->sampleRate;
        if (first < 0)
            first = sample->presentationTime.seconds();
        const auto* s = reinterpret_cast<const int16_t*>(sample->samples.data());
        for (int i = 0; i < sample->frameCount; ++i)
            mono.push_back(s[size_t(i) * size_t(sample->channelCount)]);
    }
    if (rate <= 0)
        return beeps;
    const size_t window = size_t(rate / 1000);
    for (size_t w = 0; w + window <= mono.size(); w += window) {
        int peak = 0;
        for (size_t i = w; i < w + window; ++i)
            peak = std::max(peak, std::abs(int(mono[i])));
        peaks.push_back(peak);
    }
    const double windowSeconds = double(window) / rate;
    constexpr int kLoud = 4000;
    constexpr size_t kGap = 20;
    for (size_t w = 0; w < peaks.size();) {
        if (peaks[w] < kLoud) {
            ++w;
            continue;
        }
        size_t last = w;
        for (size_t v = w + 1; v < peaks.size() && v - last < kGap; ++v)
            if (peaks[v] >= kLoud)
                last = v;
        if (last + 1 - w >= kGap)
            beeps.push_back({first + double(w) * windowSeconds, first + double(last + 1) * windowSeconds});
        w = last + 1;
    }
    return beeps;
}

std::string describe(const std::vector<Span>& flashes, const std::vector<Span>& beeps)
{
    std::ostringstream out;
    out.setf(std::ios::fixed);
    out.precision(3);
    for (size_t i = 0; i < std::max(flashes.size(), beeps.size()); ++i) {
        out << "\n  ";
        if (i < flashes.size())
            out << "flash " << flashes[i].start << "-" << flashes[i].end;
        if (i < beeps.size())
            out << "  beep " << beeps[i].start << "-" << beeps[i].end;
        if (i < flashes.size() && i < beeps.size())
            out << "  picture - sound " << flashes[i].middle() - beeps[i].middle();
    }
    return out.str();
}

class ExportSync : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        if (!testsupport::haveFfmpeg())
            GTEST_SKIP() << "needs the ffmpeg command-line tool";
        CommonUtility::setBaseDirectoriesForTesting((dir / "support").string(), dir.path().string());
    }
    void TearDown() override { CommonUtility::setBaseDirectoriesForTesting("", ""); }

    testsupport::TempDir dir;
};

TEST_P(ExportSync, FlashesStayOnTheirBeepsThroughEverySegmentKind)
{
    const bool variableRate = GetParam();
    const std::string path = (dir / "flash.mp4").string();
    const std::string wav = (dir / "flash.wav").string();
    ASSERT_TRUE(makeFootage(path, variableRate));
    // The movie's sound as the extraction would write it.
    ASSERT_TRUE(testsupport::ffmpeg({"-i", path, "-vn", "-ac", "2", "-ar", "48000", "-c:a", "pcm_s16le", wav}));

    ExportMovieSource movie;
    movie.path = path;
    movie.asset = media::MediaAsset::assetWithPath(path);
    movie.wavFile = wav;
    ExportJobDescription job;
    job.movies = {movie};
    job.timelineLength = movie.asset->duration();
    // Slow and fast, then three reverse segments: each of them used to move the
    // picture later than its sound, and the error added up.
    job.segments = {
        Segment::speed({0.8, 1.6}, {0.5f, "x1/2"}),
        Segment::speed({1.9, 2.9}, {2.0f, "x2"}),
        Segment::reverse({3.2, 3.8}),
        Segment::reverse({4.2, 4.8}),
        Segment::reverse({5.1, 5.6}),
    };

    ExportJob controller(job);
    ExportOutputSettings out;
    out.renderSize = {320, 240};
    out.frameRate = float(kFps * 100);
    out.outBitrate = 1'000'000;
    controller.setOutputSettingsOverride(out);
    ASSERT_EQ(controller.exportMovie(), kExportSucceeded) << controller.failureReason();

    const auto flashes = flashesOf(controller.outputFilePath());
    const auto beeps = beepsOf(controller.outputFilePath());
    // One flash for each plain, slow and fast one, three for each reverse one.
    ASSERT_EQ(flashes.size(), 15u) << describe(flashes, beeps);
    ASSERT_EQ(beeps.size(), flashes.size()) << describe(flashes, beeps);
    for (size_t i = 0; i < flashes.size(); ++i)
        EXPECT_NEAR(flashes[i].middle(), beeps[i].middle(), 1.0 / kFps) << i << describe(flashes, beeps);
}

INSTANTIATE_TEST_SUITE_P(FrameRate, ExportSync, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Variable" : "Constant"; });

} // namespace
