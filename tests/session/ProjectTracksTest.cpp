// A track file chosen for a movie: read before it is taken, an edit that undo
// takes back, its offset an edit too, kept by the project file beside the
// movies (relative and absolute path) while files without tracks still open.
#include "session/ProjectFile.h"
#include "session/ProjectSession.h"

#include "DemoMovies.h"
#include "TestSupport.h"
#include "TrackFixtures.h"
#include "model/OpenedMovies.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUndoStack>

#include <gtest/gtest.h>

#include <filesystem>

using namespace orbalo;

namespace fs = std::filesystem;

namespace {

class ProjectTracksTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The skip also returns from SetUp() here, so nothing below runs without ffmpeg.
        if (!testsupport::haveFfmpeg())
            GTEST_SKIP() << "no ffmpeg";
        const auto footage = testsupport::demoMovies(dir / "footage", 1, 3, QSize(160, 90));
        ASSERT_EQ(footage.size(), 1u);
        OpeningRequest request;
        request.movies = footage;
        const OpeningResult result = session.openAndWait(request, nullptr, nullptr);
        ASSERT_EQ(result.outcome, OpeningOutcome::Opened) << result.message;
        const auto date = session.contents().itemList()[0]->dateTaken();
        // The track is timed from the moment the movie was taken, so without a date no overlapping
        // track could be built and the test stops here.
        ASSERT_TRUE(date);
        // One fix a second from 5 s before the movie to 25 s after its start.
        fit = dir / "tracks" / "ride.fit";
        fs::create_directories(fit.parent_path());
        testsupport::writeFile(
            fit, testsupport::fitBytes(testsupport::eastwardPath(double(date->toSecsSinceEpoch()) - 5, 30)));
    }

    testsupport::TempDir dir;
    // Declared after the folder and so destroyed before it: the session is gone by the time its
    // movie and track are deleted.
    ProjectSession session{SessionServices::own()};
    fs::path fit;
};

} // namespace

TEST_F(ProjectTracksTest, ChoosingATrackFileIsAnEditThatUndoTakesBack)
{
    const std::string before = session.trackSource(0);
    // The counts below are relative to this one, so they hold whatever opening the movie left on
    // the stack.
    const int edits = session.undoStack()->count();

    const auto empty = dir / "empty.gpx";
    testsupport::writeFile(empty, "");
    // The return value is the problem, or nothing on success. A refused file must leave both the
    // stack and the movie's track as they were.
    const auto refused = session.setTrackFile(0, empty.string());
    ASSERT_TRUE(refused);
    EXPECT_NE(refused->find("empty.gpx\" is empty"), std::string::npos) << *refused;
    EXPECT_EQ(session.undoStack()->count(), edits);
    EXPECT_FALSE(session.trackFile(0));

    EXPECT_EQ(session.setTrackFile(0, fit.string()), std::nullopt);
    EXPECT_EQ(session.trackSource(0), "fit");
    EXPECT_TRUE(session.trackProblem(0).empty()) << session.trackProblem(0);
    EXPECT_TRUE(session.overlaysShown());
    EXPECT_EQ(session.undoStack()->count(), edits + 1);

    // An hour's shift moves the track, about half a minute long, clear of the movie. The offset is
    // still taken as an edit; the mismatch is only reported as a problem.
    session.setTrackOffset(0, 3600);
    EXPECT_NE(session.trackProblem(0).find("do not overlap in time"), std::string::npos);
    EXPECT_EQ(session.undoStack()->count(), edits + 2);

    // The first undo takes back only the offset, 3600 to 0, and keeps the file; the second removes
    // the file and brings back the earlier source.
    session.undoStack()->undo();
    EXPECT_TRUE(session.trackProblem(0).empty());
    ASSERT_TRUE(session.trackFile(0));
    EXPECT_EQ(session.trackFile(0)->offset, 0);
    session.undoStack()->undo();
    EXPECT_FALSE(session.trackFile(0));
    EXPECT_EQ(session.trackSource(0), before);
}

TEST_F(ProjectTracksTest, TheProjectKeepsTheTrackFileBesideItAndItsOffset)
{
    ASSERT_EQ(session.setTrackFile(0, fit.string()), std::nullopt);
    // Negative and fractional, and exact in binary, so it can be compared for equality after the
    // round trip through text.
    session.setTrackOffset(0, -2.5);
    const std::string path = (dir / "ride.orbalo").string();
    ASSERT_EQ(projectfile::write(path, session.project(path)), std::nullopt);
    const QJsonObject saved =
        QJsonDocument::fromJson(QByteArray::fromStdString(testsupport::readFile(path))).object();
    EXPECT_EQ(saved["version"].toInt(), 2);

    // The folder moved with its project: the track is found beside it.
    fs::rename(dir / "tracks", dir / "elsewhere");
    // After the move the absolute path in the project points at nothing, so only the path relative
    // to the project can find the track.
    fs::create_directories(dir / "moved");
    fs::rename(dir / "elsewhere", dir / "moved" / "tracks");
    fs::copy_file(path, dir / "moved" / "ride.orbalo");
    const projectfile::Reading reading = projectfile::read((dir / "moved" / "ride.orbalo").string());
    ASSERT_TRUE(reading.project) << reading.problem;
    ASSERT_EQ(reading.project->choices.tracks.size(), 1u);
    ASSERT_TRUE(reading.project->choices.tracks[0]);
    EXPECT_EQ(reading.project->choices.tracks[0]->file, (dir / "moved" / "tracks" / "ride.fit").string());
    EXPECT_EQ(reading.project->choices.tracks[0]->offset, -2.5);

    // Without the tracks (as older files are) the project opens with none.
    QJsonObject older = saved;
    older.remove("tracks");
    older["version"] = 1;
    const projectfile::Reading old = projectfile::fromJson(QJsonDocument(older).toJson());
    ASSERT_TRUE(old.project) << old.problem;
    // The list still has an entry for the movie, an empty one; at() would throw if the list were
    // shorter.
    EXPECT_FALSE(old.project->choices.tracks.at(0));

    QJsonObject bad = saved;
    // An entry with an offset but no file is refused, and the message counts entries from 1.
    bad["tracks"] = QJsonArray{QJsonObject{{"offset", 1}}};
    EXPECT_NE(projectfile::fromJson(QJsonDocument(bad).toJson()).problem.find("track 1 of \"tracks\""),
              std::string::npos);
}
