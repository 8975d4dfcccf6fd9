// A segment taken as far as the timeline goes is the user's own work: the
// session, the kept edit and a saved project all take it back. The movies last
// 32.4 s, a length that a 32-bit float rounds up by more than a microsecond;
// the timeline's length was once such a float, and a segment ending there was
// refused as lying past the end of the movies.
#include "session/KeptProjects.h"
#include "session/ProjectFile.h"
#include "session/ProjectSession.h"
#include "session/SegmentEditing.h"

#include "SessionTestMovies.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace orbalo;

namespace fs = std::filesystem;

namespace {

class EndOfTimelineTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (!testsupport::haveFfmpeg())
            return;
        folder = new testsupport::TempDir;
        movies = {sessiontest::makeMovie(folder->path() / "A.MP4", 32.4, false),
                  sessiontest::makeMovie(folder->path() / "B.MP4", 32.4, false)};
    }
    static void TearDownTestSuite()
    {
        delete folder;
        folder = nullptr;
    }

    void SetUp() override
    {
        if (!folder)
            GTEST_SKIP() << "no ffmpeg";
        for (const auto& f : fs::directory_iterator(keptprojects::folder()))
            fs::remove(f.path());
        open(session);
        length = session.timelineLength();
        ASSERT_NEAR(length, 32.4, 0.05);
        // The float nearest to the length lies above it by more than the
        // microsecond the checks allow.
        ASSERT_GT(double(float(length)) - length, 1e-6) << "the movies do not show the rounding";
        editing = std::make_unique<SegmentEditing>(session);
    }

    static void open(ProjectSession& into)
    {
        OpeningRequest request;
        request.movies = movies;
        request.sound = SoundExtraction::None;
        const OpeningResult result = into.openAndWait(request, nullptr, nullptr);
        ASSERT_EQ(result.outcome, OpeningOutcome::Opened) << result.message;
    }

    // The session's choices are taken back by the session itself, from a saved
    // project opened in another session, and from the kept edit.
    void expectTakenBackEverywhere(const ProjectKeeper& keeper)
    {
        const ProjectChoices choices = session.choices();
        EXPECT_EQ(session.refuseChoices(choices), std::nullopt);

        const std::string path = (folder->path() / "end.orbalo").string();
        ASSERT_EQ(projectfile::write(path, session.project(path)), std::nullopt);
        const projectfile::Reading saved = projectfile::read(path);
        ASSERT_TRUE(saved.project) << saved.problem;
        ProjectSession reopened(SessionServices::own());
        open(reopened);
        EXPECT_EQ(reopened.startFrom(saved.project->choices), std::nullopt);
        EXPECT_EQ(reopened.choices().segments, choices.segments);

        EXPECT_FALSE(keeper.pending());
        const keptprojects::Found kept = keptprojects::find(movies);
        ASSERT_TRUE(kept.project) << kept.problem;
        ProjectSession restored(SessionServices::own());
        open(restored);
        EXPECT_EQ(restored.startFrom(kept.project->choices), std::nullopt);
        EXPECT_EQ(restored.choices().segments, choices.segments);
    }

    static inline testsupport::TempDir* folder = nullptr;
    static inline std::vector<std::string> movies;
    ProjectSession session{SessionServices::own()};
    std::unique_ptr<SegmentEditing> editing;
    double length = 0;
};

} // namespace

TEST_F(EndOfTimelineTest, ASegmentMovedAsFarAsItGoesIsTakenBack)
{
    ProjectKeeper keeper(session);
    editing->setMarker(length - 5.0);
    ASSERT_TRUE(editing->addSpeedSegment());
    int moves = 0;
    while (editing->moveSegmentLater() && moves < 1000)
        ++moves;
    ASSERT_GT(moves, 0);
    ASSERT_EQ(session.choices().segments.size(), 1u);
    EXPECT_EQ(session.choices().segments[0].span.end, length);
    keeper.flush();
    expectTakenBackEverywhere(keeper);
}

TEST_F(EndOfTimelineTest, AnEdgeDraggedPastTheEndIsTakenBack)
{
    ProjectKeeper keeper(session);
    editing->setMarker(length - 3.0);
    ASSERT_TRUE(editing->addReverseSegment());
    ASSERT_TRUE(editing->beginDrag(SegmentEditing::Drag::EndEdge));
    editing->dragTo(length + 10.0);
    ASSERT_TRUE(editing->endDrag());
    ASSERT_EQ(session.choices().segments.size(), 1u);
    EXPECT_EQ(session.choices().segments[0].span.end, length);
    keeper.flush();
    expectTakenBackEverywhere(keeper);
}
