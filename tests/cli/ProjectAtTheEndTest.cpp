// orbalo-cli export --project takes a project whose segment ends where the
// timeline ends. The movies last 32.4 s, a length that a 32-bit float rounds up
// by more than a microsecond; such a segment was once refused as lying past the
// end of the movies. A fast segment over the whole timeline keeps the export short.
#include "session/ProjectFile.h"
#include "session/ProjectSession.h"
#include "session/SegmentEditing.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace orbalo;

namespace fs = std::filesystem;
using testsupport::cliPath;
using testsupport::runCommand;

namespace {

std::string makeMovie(const fs::path& path, const std::string& seconds)
{
    testsupport::ffmpeg({"-f", "lavfi", "-i", "testsrc2=s=160x120:r=25:d=" + seconds, "-f", "lavfi", "-i",
                         "sine=frequency=440:sample_rate=48000:d=" + seconds, "-c:a", "aac", "-b:a", "32k", "-c:v",
                         "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p", "-shortest", path.string()});
    return path.string();
}

TEST(ProjectAtTheEnd, ASegmentEndingWithTheTimelineIsExported)
{
    if (!testsupport::haveFfmpeg())
        GTEST_SKIP() << "no ffmpeg";
    testsupport::TempDir dir;
    OpeningRequest request;
    request.movies = {makeMovie(dir.path() / "A.MP4", "32.4"), makeMovie(dir.path() / "B.MP4", "32.4")};
    request.sound = SoundExtraction::None;
    ProjectSession session(SessionServices::own());
    ASSERT_EQ(session.openAndWait(request, nullptr, nullptr).outcome, OpeningOutcome::Opened);
    const double length = session.timelineLength();
    ASSERT_GT(double(float(length)) - length, 1e-6) << "the movies do not show the rounding";

    // x16 from 0 to as far as the end edge goes.
    SegmentEditing editing(session);
    editing.setMarker(0.0);
    editing.setDefaultRate({16.0f, "x16"});
    ASSERT_TRUE(editing.addSpeedSegment());
    ASSERT_TRUE(editing.beginDrag(SegmentEditing::Drag::EndEdge));
    editing.dragTo(length + 10.0);
    ASSERT_TRUE(editing.endDrag());
    ASSERT_EQ(session.choices().segments.size(), 1u);
    ASSERT_EQ(session.choices().segments[0].span.end, length);

    const std::string project = (dir.path() / "end.orbalo").string();
    ASSERT_EQ(projectfile::write(project, session.project(project)), std::nullopt);
    const fs::path out = dir.path() / "out";
    fs::create_directories(out);
    const auto r = runCommand({cliPath().string(), "export", "--project", project, "--setting", "2", "--preset",
                               "ultrafast", "--out", out.string()});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_TRUE(fs::exists(testsupport::lastLine(r.output))) << r.output;
}

} // namespace
