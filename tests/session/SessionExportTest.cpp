// Exports from a session: one controller running two exports one after the
// other, and two controllers exporting at once, each in its own working folder.
#include "SessionTestMovies.h"

#include "session/ProjectSession.h"

#include "export/ExportJob.h"
#include "timeline/Segment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

using namespace orbalo;

namespace fs = std::filesystem;

namespace {

// Opens a short generated movie in a session, adds a reverse segment and checks that export jobs
// built from that session succeed. SetUp must open the movie before a test asks for a controller,
// since each job starts from the description the session gives at that moment. The tests then
// compare the jobs' result codes and output paths.
class SessionExportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!testsupport::haveFfmpeg())
            GTEST_SKIP() << "no ffmpeg";
        OpeningRequest request;
        request.movies = {sessiontest::makeMovie(dir / "ride.mp4", 1.5)};
        request.sound = SoundExtraction::MainSoundOnly;
        request.exportDir = (dir / "out").string();
        fs::create_directories(dir / "out");
        ASSERT_EQ(session.openAndWait(request, nullptr, nullptr).outcome, OpeningOutcome::Opened);
        session.setSegments({Segment::reverse({0.4, 0.8})});
        session.setExportSetting(2); // 720p, quick
    }

    std::unique_ptr<ExportJob> controller()
    {
        auto c = std::make_unique<ExportJob>(session.exportDescription());
        c->setExportSettingOverride(2);
        return c;
    }

    // Declared before the session, so it is destroyed after it: the folder outlives the session
    // that has its movie open.
    testsupport::TempDir dir;
    ProjectSession session{SessionServices::own()};
};

TEST_F(SessionExportTest, OneControllerExportsTwiceInARow)
{
    auto c = controller();
    ASSERT_EQ(c->exportMovie(), kExportSucceeded);
    // Copied before the second run, because the same controller is then asked for its path again.
    const std::string first = c->outputFilePath();
    ASSERT_EQ(c->exportMovie(), kExportSucceeded);
    const std::string second = c->outputFilePath();
    EXPECT_NE(first, second);
    EXPECT_TRUE(fs::exists(first));
    EXPECT_TRUE(fs::exists(second));
    EXPECT_GT(c->framesWritten(), 0);
}

TEST_F(SessionExportTest, TwoControllersExportAtOnce)
{
    auto a = controller();
    auto b = controller();
    // Each thread writes its own variable and both are read after the joins, so no lock is needed.
    int64_t codeA = -1, codeB = -1;
    std::thread ta([&] { codeA = a->exportMovie(); });
    std::thread tb([&] { codeB = b->exportMovie(); });
    ta.join();
    tb.join();
    EXPECT_EQ(codeA, kExportSucceeded);
    EXPECT_EQ(codeB, kExportSucceeded);
    EXPECT_NE(a->outputFilePath(), b->outputFilePath());
}

} // namespace
