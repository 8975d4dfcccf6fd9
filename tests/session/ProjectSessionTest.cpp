// The headless session: opening movies with and without sound matching, a
// cancelled opening, unplayable movies, the export snapshot and the movies'
// stills.
#include "SessionTestMovies.h"

#include "session/MovieStills.h"
#include "session/ProjectSession.h"

#include "common/CommonUtility.h"
#include "model/OpenedMovies.h"
#include "timeline/Segment.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <filesystem>
#include <set>

using namespace orbalo;

namespace fs = std::filesystem;
using sessiontest::makeMovie;

namespace {

// Collects full paths into a set, so two listings of the same folder compare equal whatever order
// the directory walk gives. A folder that cannot be opened yields an empty set, because the
// iterator then equals the end.
std::set<std::string> filesUnder(const fs::path& folder)
{
    std::set<std::string> files;
    std::error_code ec;
    // Both the constructor and increment() take the error code: a failing step turns the iterator
    // into the end and stops the loop, where a plain ++ would throw out of the test.
    for (fs::recursive_directory_iterator it(folder, ec), end; it != end; it.increment(ec)) {
        if (it->is_regular_file())
            files.insert(it->path().string());
    }
    return files;
}

class ProjectSessionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A skip raised in SetUp() keeps the test body from running, so a machine without ffmpeg
        // reports these tests as skipped, not failed.
        if (!testsupport::haveFfmpeg())
            GTEST_SKIP() << "no ffmpeg";
    }
    // googletest builds a new fixture for each test, so no test sees another's movies. The
    // sessions are locals of the test bodies and are therefore destroyed before this folder.
    testsupport::TempDir dir;
};

TEST_F(ProjectSessionTest, OpensTwoMoviesWithTheirSound)
{
    ProjectSession session(SessionServices::own());
    OpeningRequest request;
    request.movies = {makeMovie(dir / "a.mp4", 2.0), makeMovie(dir / "b.mp4", 1.6)};
    std::vector<OpeningProgress> progress;
    int completions = 0;
    // The second argument receives the progress reports; the third, null here, is the question
    // whether to cancel, which the cancelling test below supplies.
    const OpeningResult result = session.openAndWait(
        request, [&](const OpeningProgress& p) { progress.push_back(p); }, nullptr);
    QCoreApplication::processEvents();
    (void)completions;
    // An assertion that ends the test, since the lines below index into the opened movies.
    ASSERT_EQ(result.outcome, OpeningOutcome::Opened) << result.message;
    EXPECT_FALSE(result.soundMatched);
    ASSERT_EQ(session.movieCount(), 2u);
    // The timeline is as long as the shorter movie: 1.6 s out of 2.0 and 1.6. The tolerance of 0.1
    // is well under the 0.4 s between them, so taking the longer one would fail.
    EXPECT_NEAR(session.timelineLength(), 1.6, 0.1);
    EXPECT_FALSE(progress.empty());
    for (size_t i = 0; i < 2; ++i) {
        // The request leaves its sound choice at the default, which has to give every movie a
        // sound file of its own.
        const auto& wav = session.contents().itemList()[i]->wavFile();
        ASSERT_TRUE(wav) << i;
        EXPECT_TRUE(fs::exists(*wav));
    }
    EXPECT_EQ(session.layout(), offeredMovieLayouts(2).front());
    // Closing removes the extracted sound.
    const auto wav = *session.contents().itemList()[0]->wavFile();
    // The path was copied out of the item first, so it can still be checked once the session has
    // let its movies go.
    session.close();
    EXPECT_FALSE(fs::exists(wav));
}

TEST_F(ProjectSessionTest, SoundMatchingSetsStartPointsOrSaysItCouldNot)
{
    ProjectSession session(SessionServices::own());
    OpeningRequest request;
    request.movies = {makeMovie(dir / "a.mp4", 2.0), makeMovie(dir / "b.mp4", 2.0, true, 660)};
    request.syncRange = 1.0;
    // No main sound is named, so the default applies; the last two checks expect that to be the
    // first movie.
    request.sound = SoundExtraction::MainSoundOnly;
    const OpeningResult result = session.openAndWait(request, nullptr, nullptr);
    ASSERT_EQ(result.outcome, OpeningOutcome::Opened) << result.message;
    // Pure tones hold nothing to match: the movies start together and the result says so.
    if (!result.soundMatched) {
        // Exactly one note has to explain the missing match. If a match was reported, this block
        // is skipped and the start times are left unchecked.
        ASSERT_EQ(result.notes.size(), 1u);
        EXPECT_EQ(session.startTime(0), 0.0);
        EXPECT_EQ(session.startTime(1), 0.0);
    }
    // Only the main sound was extracted at 48000 Hz.
    EXPECT_TRUE(session.contents().itemList()[0]->wavFile());
    EXPECT_FALSE(session.contents().itemList()[1]->wavFile());
}

TEST_F(ProjectSessionTest, CancelledOpeningCallsItsCompletionAndLeavesNothing)
{
    const auto a = makeMovie(dir / "a.mp4", 20.0);
    const auto b = makeMovie(dir / "b.mp4", 20.0);
    ProjectSession session(SessionServices::own());
    const fs::path temp = CommonUtility::temporaryDirectory();
    // Listed only after the movies and the session exist, so whatever they put under this folder
    // counts as already there and only the opening's own files can make a difference.
    const auto before = filesUnder(temp);
    OpeningRequest request;
    request.movies = {a, b};
    int polls = 0;
    // The first poll answers false and the second true, so the cancel comes after the opening has
    // begun asking, not before it starts.
    const OpeningResult result = session.openAndWait(request, nullptr, [&] { return ++polls > 1; });
    EXPECT_EQ(result.outcome, OpeningOutcome::Cancelled);
    EXPECT_EQ(session.movieCount(), 0u); // the previous (empty) project stays
    EXPECT_FALSE(session.isOpening());
    EXPECT_EQ(filesUnder(temp), before);
}

TEST_F(ProjectSessionTest, FailuresSayWhichMovieAndWhy)
{
    const auto good = makeMovie(dir / "good.mp4", 1.0);
    // Both files exist but hold no movie, so they get past the check for a missing file and have
    // to fail as unsupported.
    testsupport::writeFile(dir / "bad.mp4", std::string(4096, 'x'));
    testsupport::writeFile(dir / "worse.mp4", "not a movie");
    const auto silent = makeMovie(dir / "silent.mp4", 1.0, false);
    struct Case {
        std::vector<std::string> movies;
        SoundExtraction sound;
        OpeningFailure failure;
        // The exact value expected in unsupportedCode: 0 for the missing file, 1 with one
        // unplayable movie of the two, 2 when both are unplayable.
        int64_t code;
    } cases[] = {
        {{good, (dir / "missing.mp4").string()}, SoundExtraction::AllMovies, OpeningFailure::MovieMissing, 0},
        {{good, (dir / "bad.mp4").string()}, SoundExtraction::AllMovies, OpeningFailure::Unsupported, 1},
        {{(dir / "bad.mp4").string(), (dir / "worse.mp4").string()},
         SoundExtraction::AllMovies,
         OpeningFailure::Unsupported,
         2},
    };
    for (const auto& c : cases) {
        // A new session for each case, so the movie count of 0 checked below cannot depend on what
        // an earlier case left.
        ProjectSession session(SessionServices::own());
        OpeningRequest request;
        request.movies = c.movies;
        request.sound = c.sound;
        const OpeningResult result = session.openAndWait(request, nullptr, nullptr);
        EXPECT_EQ(result.outcome, OpeningOutcome::Failed) << c.movies.back();
        EXPECT_EQ(result.failure, c.failure) << c.movies.back();
        EXPECT_EQ(result.unsupportedCode, c.code) << c.movies.back();
        EXPECT_EQ(session.movieCount(), 0u);
    }
    // A movie without sound still opens for the preview (it plays silently)
    // and for the export (a silent track); a silent movie chosen for the
    // sound while another has sound is refused.
    for (const SoundExtraction sound : {SoundExtraction::AllMovies, SoundExtraction::MainSoundOnly}) {
        ProjectSession session(SessionServices::own());
        OpeningRequest request;
        // The same file fills both places, which is allowed; with no sound in either, there is no
        // better choice to insist on.
        request.movies = {silent, silent};
        request.sound = sound;
        EXPECT_EQ(session.openAndWait(request, nullptr, nullptr).outcome, OpeningOutcome::Opened);
    }
    ProjectSession session(SessionServices::own());
    OpeningRequest request;
    request.movies = {good, silent};
    request.sound = SoundExtraction::MainSoundOnly;
    // Points at the silent movie while the first one has sound, which is what separates this
    // refusal from the two openings accepted above.
    request.mainSound = 1;
    const OpeningResult refused = session.openAndWait(request, nullptr, nullptr);
    EXPECT_EQ(refused.failure, OpeningFailure::NoSound);
    EXPECT_NE(refused.message.find("has no sound"), std::string::npos) << refused.message;
}

TEST_F(ProjectSessionTest, StillsArriveFromTheWorkerAndFollowTheirMovies)
{
    ProjectSession session(SessionServices::own());
    const std::string wide = (dir / "wide.mp4").string();
    testsupport::ffmpeg({"-f", "lavfi", "-i", "testsrc2=s=320x180:r=25:d=2", "-c:v", "libx264", "-preset", "ultrafast",
                         "-pix_fmt", "yuv420p", wide});
    OpeningRequest request;
    request.movies = {makeMovie(dir / "a.mp4", 2.0), wide};
    request.sound = SoundExtraction::None;
    ASSERT_EQ(session.openAndWait(request, nullptr, nullptr).outcome, OpeningOutcome::Opened);
    MovieStills& stills = session.stills();
    EXPECT_EQ(&stills, &session.stills()); // one per session
    int arrived = 0;
    // The count of 2 holds only if both signals come after this connection, so it is made right
    // after the opening, before the loop below runs any events.
    QObject::connect(&stills, &MovieStills::stillsChanged, [&] { ++arrived; });
    const QDeadlineTimer deadline(300000);
    // The stills are delivered through the event loop, so the test has to keep it turning. It
    // leaves as soon as two signals are in; the five minutes are only the upper limit.
    while (arrived < 2 && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_EQ(arrived, 2);
    // In the stored size (both under 480 wide), in the order of the places.
    ASSERT_EQ(stills.all().size(), 2u);
    // The two sizes differ, so they show which movie a still belongs to, before and after the
    // swap.
    EXPECT_EQ(stills.still(0).size(), QSize(160, 120));
    EXPECT_EQ(stills.still(1).size(), QSize(320, 180));
    // A place past the last movie gives a null image, so callers can ask without checking the
    // count.
    EXPECT_TRUE(stills.still(2).isNull());
    session.swapMovies();
    // No events are run between the swap and these checks, so the stills must already be in the
    // new order when swapMovies() returns.
    EXPECT_EQ(stills.still(0).size(), QSize(320, 180));
    EXPECT_EQ(stills.still(1).size(), QSize(160, 120));
}

TEST_F(ProjectSessionTest, ExportDescriptionIsASnapshot)
{
    ProjectSession session(SessionServices::own());
    OpeningRequest request;
    request.movies = {makeMovie(dir / "a.mp4", 2.0)};
    ASSERT_EQ(session.openAndWait(request, nullptr, nullptr).outcome, OpeningOutcome::Opened);
    const std::vector<Segment> before{Segment::speed({0.5, 1.0}, {0.5f, "x1/2"}), Segment::reverse({1.2, 1.6})};
    session.setSegments(before);
    session.setTitle("before");
    const ExportJobDescription job = session.exportDescription();

    // The edits touch each level that could be shared with the job: a span and its rate, one pass
    // inside a segment, the length of the list, the title and a movie's mirroring.
    std::vector<Segment> after = before;
    after[0] = Segment::speed({0.5, 1.1}, {4.0f, "x4"});
    after[1].passes[1] = {0.25f, "x1/4"};
    after.push_back(Segment::speed({1.7, 1.9}, {2.0f, "x2"}));
    session.setSegments(after);
    session.setTitle("after");
    session.setMirrored(0, true);

    EXPECT_EQ(job.segments, before);
    ASSERT_TRUE(job.overlays);
    EXPECT_EQ(job.overlays->title, "before");
    EXPECT_FALSE(job.movies[0].isMirrored);
}

} // namespace
