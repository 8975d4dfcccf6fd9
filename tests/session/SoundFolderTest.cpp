// Sessions that open movies of the same names at the same moment, in one
// process and in two, each keep their own extracted sound until they close;
// a session with no folder for the sound says so.
#include "SessionTestMovies.h"

#include "session/ProjectSession.h"

#include "audio/WavFile.h"
#include "common/CommonUtility.h"
#include "model/OpenedMovies.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>

#include <cstdlib>
#include <filesystem>
#include <set>

using namespace orbalo;

namespace fs = std::filesystem;
using sessiontest::makeMovie;

namespace {

// Opens pairs of movies with the same file names and checks, through the WAV files a session
// lists, whose sound each file holds. The movies of one folder differ in length from those of the
// other, so a file's duration identifies its owner. One test overlaps two sessions in this
// process; another starts this same program twice, handing each child its folder and expected
// length through environment variables. A further test makes the temporary folder impossible to
// create and checks what the opening reports.
constexpr int kRounds = 4;
constexpr int kWaitMs = 120000;
constexpr const char* kChildMovies = "ORBALO_TEST_SOUND_CHILD_MOVIES";
// Both variables must be set for the child test to run; the parent test sets them in each process
// it starts.
constexpr const char* kChildSeconds = "ORBALO_TEST_SOUND_CHILD_SECONDS";

// a.mp4 and b.mp4 of the given length in a folder: the camera names repeat in every folder.
void makeMovies(const fs::path& folder, double seconds)
{
    fs::create_directories(folder);
    makeMovie(folder / "a.mp4", seconds);
    makeMovie(folder / "b.mp4", seconds);
}

// Leaves the sound choice at its default, which expectOwnSound relies on to give a WAV file for
// both movies.
OpeningRequest requestFor(const fs::path& folder)
{
    OpeningRequest request;
    request.movies = {(folder / "a.mp4").string(), (folder / "b.mp4").string()};
    return request;
}

// Movies without extracted sound are left out, so the size of the result tells how many have some.
std::vector<std::string> wavFiles(const ProjectSession& session)
{
    std::vector<std::string> files;
    for (const auto& item : session.contents().itemList()) {
        if (item->wavFile())
            files.push_back(*item->wavFile());
    }
    return files;
}

// The extracted sound is whole and is this session's: its length is that of the session's movies.
void expectOwnSound(const ProjectSession& session, double seconds, const std::string& who)
{
    // A failed ASSERT returns from this helper alone; the calling test carries on with its next
    // line.
    const auto files = wavFiles(session);
    ASSERT_EQ(files.size(), 2u) << who;
    for (const auto& file : files) {
        audio::WavFileReader reader;
        ASSERT_TRUE(reader.open(file)) << who << ": " << file << ": " << reader.error();
        ASSERT_GT(reader.sampleRate(), 0);
        // Frames divided by frames per second give seconds: 96000 frames at 48000 Hz are 2.0 s.
        // The lengths 2.0 and 1.2 lie 0.8 s apart, far more than the 0.15 s allowed, so the other
        // session's sound cannot pass.
        EXPECT_NEAR(double(reader.frameCount()) / reader.sampleRate(), seconds, 0.15) << who << ": " << file;
    }
}

TEST(SessionSoundFiles, TwoSessionsOpeningMoviesOfTheSameNamesKeepTheirOwnSound)
{
    if (!testsupport::haveFfmpeg())
        GTEST_SKIP() << "no ffmpeg";
    testsupport::TempDir dir;
    // Lengths tell whose sound a file holds.
    makeMovies(dir / "first", 2.0);
    makeMovies(dir / "second", 1.2);
    for (int round = 0; round < kRounds; ++round) {
        ProjectSession first(SessionServices::own()), second(SessionServices::own());
        int finished = 0;
        OpeningResult firstResult, secondResult;
        first.open(requestFor(dir / "first"), nullptr, [&](const OpeningResult& r) {
            firstResult = r;
            ++finished;
        });
        // Asked for before this thread handles further events, so that the two openings can
        // overlap.
        second.open(requestFor(dir / "second"), nullptr, [&](const OpeningResult& r) {
            secondResult = r;
            ++finished;
        });
        const QDeadlineTimer deadline(kWaitMs);
        // The callbacks count while this thread processes events, so a plain sleep would not do
        // here. Each pass handles events for up to 50 ms, then looks at the count and the deadline
        // again.
        while (finished < 2 && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        // Checked first, since after a timeout a result may still be the default one.
        ASSERT_EQ(finished, 2);
        ASSERT_EQ(firstResult.outcome, OpeningOutcome::Opened) << firstResult.message;
        ASSERT_EQ(secondResult.outcome, OpeningOutcome::Opened) << secondResult.message;
        expectOwnSound(first, 2.0, "first");
        expectOwnSound(second, 1.2, "second");
        // The paths are noted while both sessions are open, to look for the files after closing.
        const auto firstFiles = wavFiles(first), secondFiles = wavFiles(second);
        // A set drops duplicates: two paths from each session make 4 entries, and one shared path
        // would make 3.
        std::set<std::string> all(firstFiles.begin(), firstFiles.end());
        all.insert(secondFiles.begin(), secondFiles.end());
        EXPECT_EQ(all.size(), 4u) << "no file is shared";

        // Closing one leaves the other's files whole.
        first.close();
        for (const auto& f : firstFiles)
            EXPECT_FALSE(fs::exists(f)) << f;
        expectOwnSound(second, 1.2, "second, after the first closed");
        second.close();
        for (const auto& f : secondFiles)
            EXPECT_FALSE(fs::exists(f)) << f;
    }
}

TEST(SessionSoundFiles, NoFolderForTheSoundIsSaidNotPassedOverInSilence)
{
    if (!testsupport::haveFfmpeg())
        GTEST_SKIP() << "no ffmpeg";
    testsupport::TempDir dir;
    makeMovies(dir / "movies", 1.0);
    // The program's temporary folder lies under a file: no folder can be made there.
    testsupport::writeFile(dir / "file", "x");
    // Creating a folder below a regular file fails whatever the user's permissions, so this works
    // for root too.
    CommonUtility::setTemporaryBase((dir / "file").string());
    // A shared_ptr calls its deleter even when it holds a null pointer, which a unique_ptr does
    // not. The base is therefore reset however the test ends, including the early return of a
    // failed ASSERT, and later tests don't inherit it.
    const std::shared_ptr<void> restore(nullptr, [](void*) { CommonUtility::setTemporaryBase({}); });
    struct Case {
        SoundExtraction sound;
        OpeningOutcome outcome;
    };
    // The same obstacle has two outcomes: with sound asked of all movies the opening succeeds and
    // adds a note, with the main sound only it fails.
    for (const Case c : {Case{SoundExtraction::AllMovies, OpeningOutcome::Opened},
                         Case{SoundExtraction::MainSoundOnly, OpeningOutcome::Failed}}) {
        SCOPED_TRACE(int(c.sound));
        ProjectSession session(SessionServices::own());
        OpeningRequest request = requestFor(dir / "movies");
        request.sound = c.sound;
        const OpeningResult result = session.openAndWait(request, nullptr, nullptr);
        ASSERT_EQ(result.outcome, c.outcome) << result.message;
        if (c.outcome == OpeningOutcome::Opened) {
            // The pictures open; the missing sound is told, with the folder.
            EXPECT_TRUE(wavFiles(session).empty());
            // The reported folder lies two levels below the base, so two steps up must lead back
            // to the file.
            EXPECT_EQ(fs::path(result.unusableSoundFolder).parent_path().parent_path(), dir / "file");
            ASSERT_EQ(result.notes.size(), 1u);
            EXPECT_NE(result.notes[0].find(result.unusableSoundFolder), std::string::npos) << result.notes[0];
        } else {
            EXPECT_EQ(result.failure, OpeningFailure::SoundUnreadable);
            EXPECT_NE(result.message.find((dir / "file").string()), std::string::npos) << result.message;
        }
    }
}

// Run by the test below in two processes at once; skipped on its own.
TEST(SessionSoundFiles, ChildOpensAndClosesRepeatedly)
{
    const char* movies = std::getenv(kChildMovies);
    const char* seconds = std::getenv(kChildSeconds);
    if (!movies || !seconds)
        GTEST_SKIP() << "run by TwoProcessesOpeningMoviesOfTheSameNamesKeepTheirOwnSound";
    for (int round = 0; round < kRounds; ++round) {
        ProjectSession session(SessionServices::own());
        const OpeningResult result = session.openAndWait(requestFor(movies), nullptr, nullptr);
        ASSERT_EQ(result.outcome, OpeningOutcome::Opened) << result.message;
        expectOwnSound(session, std::atof(seconds), movies);
        // Closing in each round makes the two processes create and remove their sound while the
        // other is at work.
        session.close();
    }
}

TEST(SessionSoundFiles, TwoProcessesOpeningMoviesOfTheSameNamesKeepTheirOwnSound)
{
    if (!testsupport::haveFfmpeg())
        GTEST_SKIP() << "no ffmpeg";
    testsupport::TempDir dir;
    makeMovies(dir / "first", 2.0);
    makeMovies(dir / "second", 1.2);
    // One user's two processes: the same runtime folder, so the same temporary folder.
    const QString runtime = QString::fromStdString((dir / "runtime").string());
    fs::create_directories(runtime.toStdString());
    // The XDG rules ask for a runtime folder open to its owner alone; replace also removes group
    // and other bits that the umask left.
    fs::permissions(runtime.toStdString(), fs::perms::owner_all, fs::perm_options::replace);
    struct Child {
        std::string folder;
        const char* seconds;
    };
    // The lengths are text because they travel through the environment; they must match those
    // given to makeMovies above.
    const Child children[] = {{(dir / "first").string(), "2.0"}, {(dir / "second").string(), "1.2"}};
    QProcess processes[2];
    // Both children are started before either is waited for, otherwise they would run one after
    // the other.
    for (size_t i = 0; i < 2; ++i) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_RUNTIME_DIR", runtime);
        env.insert("ORBALO_TEST_SHARED_RUNTIME", "1");
        env.insert(kChildMovies, QString::fromStdString(children[i].folder));
        env.insert(kChildSeconds, children[i].seconds);
        processes[i].setProcessEnvironment(env);
        // Error output joins standard output, so the text printed on a failure holds both.
        processes[i].setProcessChannelMode(QProcess::MergedChannels);
        processes[i].start(QCoreApplication::applicationFilePath(),
                           {"--gtest_filter=SessionSoundFiles.ChildOpensAndClosesRepeatedly"});
    }
    for (size_t i = 0; i < 2; ++i) {
        ASSERT_TRUE(processes[i].waitForFinished(kWaitMs)) << children[i].folder;
        EXPECT_EQ(processes[i].exitStatus(), QProcess::NormalExit);
        const std::string output = processes[i].readAll().toStdString();
        EXPECT_EQ(processes[i].exitCode(), 0) << output;
        // An exit code of 0 is not enough: a skipped test, or a filter that matches no test, also
        // ends with 0. The text must show one passed test and no skipped one.
        EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
        EXPECT_EQ(output.find("SKIPPED"), std::string::npos) << output;
    }
    // Nothing is left behind: each closed session removed its own folder.
    const fs::path extraction = fs::path(runtime.toStdString()) / "TIL" / "ZentraExtractAudio";
    std::error_code ec;
    // A missing folder passes as well as an empty one. If reading it fails, is_empty returns false
    // with the error in ec, and the check fails.
    EXPECT_TRUE(!fs::exists(extraction) || fs::is_empty(extraction, ec));
}

} // namespace
