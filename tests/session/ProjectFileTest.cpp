// The project file: every choice survives saving and opening, damaged or
// unusable files are refused with the problem named and left as they were,
// an interrupted write leaves the former file whole, and movies are found
// again when their folder moved.
#include "session/ProjectFile.h"
#include "session/ProjectSession.h"


#include "TestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUndoStack>

#include "DemoMovies.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <unistd.h>

using namespace orbalo;

namespace fs = std::filesystem;
using namespace projectfile;

namespace {

// A project of two movies with a choice of every kind.
Project sampleProject()
{
    // The per-place lists hold unequal values, so entries that came back swapped or dropped would
    // show when the choices are compared.
    Project p;
    // One movie has a relative path and the other an empty one, so both forms are written and read
    // back. The modification times are far above the 32-bit range, and the odd last digits of the
    // first would expose a value that was rounded or cut on its way through JSON.
    p.movies = {{"/rides/a/ZNTA0001.MP4", "a/ZNTA0001.MP4", 1234, 1700000000123},
                {"/elsewhere/ZNTB0001.MOV", "", 99, 1700000001000}};
    ProjectChoices& c = p.choices;
    // The order lists movies by the place they were opened in, while the choices below go by the
    // place they have now. Place 0 therefore shows the second movie, mirrored and starting at 0.5,
    // and main sound 1 means the first movie of the list.
    c.order = {1, 0};
    c.mirrored = {true, false};
    c.startTimes = {0.5, 0};
    c.mainSound = 1;
    c.mainGPS = 1;
    c.routeShown = false;
    c.overlaysShown = false;
    c.theme = Theme::C;
    c.layout = MovieLayout::PictureInPicture;
    // The dash outside ASCII and the quotation marks test the text encoding and the JSON escaping
    // together.
    c.title = "Col du Galibier – \"descent\"";
    // The file names a rate by its label, such as "x2", so each number here has to agree with its
    // label for the segments to compare equal after reading.
    c.segments = {Segment::speed({0.25, 0.75}, {0.25f, "x1/4"}), Segment::reverse({1.0, 1.5})};
    // A reverse segment has three passes. Changing just the last shows that they are kept one by
    // one and in order, not as a single rate for the whole segment.
    c.segments[1].passes[2] = {2.0f, "x2"};
    return p;
}

QJsonObject sampleJson()
{
    // Starting from the writer's own output gives the refusal cases a document that is otherwise
    // accepted, so the one change a case makes is what gets it refused.
    return QJsonDocument::fromJson(toJson(sampleProject())).object();
}

QByteArray bytesOf(const QJsonObject& o)
{
    return QJsonDocument(o).toJson();
}

TEST(ProjectFileTest, EveryChoiceAndMovieSurvivesTheDocument)
{
    const Project p = sampleProject();
    // The round trip stays in memory, so a failure here points at the format and not at the disk.
    const Reading r = fromJson(toJson(p));
    ASSERT_TRUE(r.project) << r.problem;
    EXPECT_EQ(r.project->movies, p.movies);
    ProjectChoices expected = p.choices;
    expected.metric = r.project->choices.metric; // the units are the user's, not the project's
    EXPECT_EQ(r.project->choices, expected);
    // Looked up in the document itself, because the comparison above takes the units from the
    // reading and could not notice them being stored.
    EXPECT_FALSE(QJsonDocument::fromJson(toJson(p)).object().contains(QStringLiteral("metric")));
}

TEST(ProjectFileTest, BadDocumentsAreRefusedWithTheProblemNamed)
{
    using Change = std::function<QByteArray()>;
    // Gives back a function that does its work when the case runs. It builds a new sample each
    // time, so no case sees the change of another.
    auto edited = [](std::function<void(QJsonObject&)> change) {
        return [change] {
            QJsonObject o = sampleJson();
            change(o);
            return bytesOf(o);
        };
    };
    // Replaces the whole list, so the sample's own segments cannot overlap the ones a case puts
    // in.
    auto segments = [](QJsonArray list) { return [list](QJsonObject& o) { o["segments"] = list; }; };
    // Makes a document whose movies are consistent in all but their count or their name. With 1
    // and "passwd" the only path is "/r/0passwd"; with 5 and ".mp4" the paths run from "/r/0.mp4"
    // to "/r/4.mp4".
    auto movies = [](int count, const char* name) {
        return [count, name](QJsonObject& o) {
            QJsonArray list;
            for (int i = 0; i < count; ++i)
                list.append(QJsonObject{{"absolutePath", QStringLiteral("/r/%1%2").arg(i).arg(QLatin1String(name))},
                                        {"size", 1},
                                        {"modified", 1}});
            o["movies"] = list;
            // The sample's lists have two entries. Left alone they would disagree with the new
            // number of movies, which is a problem with a message of its own and could hide the
            // one the case is after.
            QJsonArray order, mirrored, starts;
            for (int i = 0; i < count; ++i) {
                order.append(i);
                mirrored.append(false);
                starts.append(0);
            }
            o["order"] = order;
            o["mirrored"] = mirrored;
            o["startTimes"] = starts;
            // The sample names movie 1 for sound and track, which does not exist when there is a
            // single movie.
            o["mainSound"] = 0;
            o["mainGPS"] = 0;
            o["layout"] = count == 4 ? 5 : 0;
        };
    };
    // The expected part of the message tells the refusals apart, so a document refused for another
    // reason fails its case. The versions 2.5 and 1e300 must be named as the file has them: turned
    // into an int first, 2.5 would read as 2, and 1e300 does not fit at all.
    const struct Case {
        const char* name;
        Change bytes;
        const char* problem; // a part of the message
    } cases[] = {
        {"not JSON", [] { return QByteArray("movies: a.mp4\n"); }, "not a project"},
        {"truncated", [] { return toJson(sampleProject()).left(200); }, "not a project"},
        {"empty", [] { return QByteArray(); }, "not a project"},
        {"a list, not an object", [] { return QByteArray("[1, 2]"); }, "not a project"},
        {"another format", edited([](QJsonObject& o) { o["format"] = "something-else"; }), "not a project"},
        {"newer version", edited([](QJsonObject& o) { o["version"] = kFormatVersion + 1; }), "newer"},
        {"version 2.5", edited([](QJsonObject& o) { o["version"] = 2.5; }), "(format 2.5;"},
        {"version 1e300", edited([](QJsonObject& o) { o["version"] = 1e300; }), "(format 1e+300;"},
        {"version not a number", edited([](QJsonObject& o) { o["version"] = "1"; }), "\"version\" is not a number"},
        {"no title", edited([](QJsonObject& o) { o.remove("title"); }), "has no \"title\""},
        {"no movies", edited([](QJsonObject& o) { o.remove("movies"); }), "has no \"movies\""},
        {"mirrored wrongly typed", edited([](QJsonObject& o) { o["mirrored"] = "yes"; }), "\"mirrored\" is not a list"},
        {"mirrored holds numbers", edited([](QJsonObject& o) {
             // As many entries as there are movies, so the type is wrong and the length is not.
             o["mirrored"] = QJsonArray{1, 0};
         }),
         "not true or false"},
        {"theme unknown", edited([](QJsonObject& o) { o["theme"] = "D"; }), "\"theme\""},
        {"layout not offered", edited([](QJsonObject& o) { o["layout"] = 5; }), "not offered for 2 movies"},
        {"main sound names no movie", edited([](QJsonObject& o) { o["mainSound"] = 2; }), "\"mainSound\""},
        {"order not a permutation", edited([](QJsonObject& o) {
             // The right length and both numbers in range, but movie 0 comes twice and movie 1 is
             // lost.
             o["order"] = QJsonArray{0, 0};
         }),
         "\"order\""},
        {"start point below 0", edited([](QJsonObject& o) {
             o["startTimes"] = QJsonArray{-1, 0};
         }),
         "before 0"},
        {"start points for one movie", edited([](QJsonObject& o) { o["startTimes"] = QJsonArray{0}; }),
         "one entry per movie"},
        {"overlapping segments",
         edited(segments({QJsonObject{{"kind", "speed"}, {"start", 1}, {"end", 3}, {"rate", "x2"}},
                          QJsonObject{{"kind", "speed"}, {"start", 2}, {"end", 4}, {"rate", "x2"}}})),
         "overlaps"},
        {"segment without length",
         edited(segments({QJsonObject{{"kind", "speed"}, {"start", 2}, {"end", 2}, {"rate", "x2"}}})), "no length"},
        {"rate not in the table",
         edited(segments({QJsonObject{{"kind", "speed"}, {"start", 1}, {"end", 2}, {"rate", "x3"}}})), "rate table"},
        {"reverse with two passes",
         edited(segments(
             {QJsonObject{{"kind", "reverse"}, {"start", 1}, {"end", 2}, {"passes", QJsonArray{"x1", "x1"}}}})),
         "three passes"},
        {"segment kind unknown", edited(segments({QJsonObject{{"kind", "pause"}, {"start", 1}, {"end", 2}}})),
         "\"kind\""},
        {"five movies", edited(movies(5, ".mp4")), "5 movies"},
        {"no movie at all", edited(movies(0, ".mp4")), "0 movies"},
        {"a path to a file that is no movie", edited(movies(1, "passwd")), "not a movie"},
        {"a relative absolute path", edited([](QJsonObject& o) {
             // Qt's JSON values are copies, so the changed movie has to be put back into the list
             // and the list back into the document. Without those two steps the sample would stay
             // as it was and be accepted.
             QJsonArray list = o["movies"].toArray();
             QJsonObject m = list[0].toObject();
             m["absolutePath"] = "rides/a.mp4";
             list[0] = m;
             o["movies"] = list;
         }),
         "not an absolute path"},
        {"larger than 1 MB", edited([](QJsonObject& o) { o["title"] = QString(int(kLargestFile), QLatin1Char('x')); }),
         "1 MB"},
    };
    testsupport::TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Made once and used for both readings, so the text and the file are certain to hold the
        // same bytes.
        const QByteArray bytes = c.bytes();
        const Reading fromBytes = fromJson(bytes);
        EXPECT_FALSE(fromBytes.project);
        EXPECT_NE(fromBytes.problem.find(c.problem), std::string::npos) << fromBytes.problem;
        // Read from a file: the same refusal, and the file is as it was.
        const fs::path file = dir / "bad.orbalo";
        testsupport::writeFile(file, bytes.toStdString());
        const Reading fromFile = read(file.string());
        EXPECT_FALSE(fromFile.project);
        EXPECT_NE(fromFile.problem.find(c.problem), std::string::npos) << fromFile.problem;
        EXPECT_EQ(testsupport::readFile(file), bytes.toStdString());
    }
    // These two have no content to judge: a missing file and a folder are refused with messages of
    // their own.
    EXPECT_NE(read((dir / "none.orbalo").string()).problem.find("does not exist"), std::string::npos);
    EXPECT_NE(read(dir.path().string()).problem.find("not a file"), std::string::npos);
}

TEST(ProjectFileTest, AnInterruptedWriteLeavesTheFormerFileWhole)
{
    testsupport::TempDir dir;
    const fs::path file = dir / "ride.orbalo";
    Project former = sampleProject();
    // A title unlike the sample's makes the two documents differ. With equal ones, a write that
    // went through would look the same as one that left the former file alone.
    former.choices.title = "former";
    ASSERT_EQ(write(file.string(), former), std::nullopt);
    const std::string formerBytes = testsupport::readFile(file);
    // Stops the write at each of these steps in turn, from making the temporary file to putting it
    // in the project's place.
    for (WriteStep step : {WriteStep::CreateTemporary, WriteStep::WriteData, WriteStep::Flush, WriteStep::Rename}) {
        SCOPED_TRACE(int(step));
        failWritesAtForTesting(step);
        const auto error = write(file.string(), sampleProject());
        // Cleared before the checks, since a failed ASSERT leaves the test at once and the setting
        // would go on failing the writes of later tests.
        failWritesAtForTesting(std::nullopt);
        ASSERT_TRUE(error);
        EXPECT_NE(error->find(dir.path().filename().string()), std::string::npos) << *error; // names where
        EXPECT_EQ(testsupport::readFile(file), formerBytes);
        // The directory iterator also lists hidden files, so a leftover temporary file would make
        // this 2 instead of 1.
        size_t files = 0;
        for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir.path()))
            ++files;
        EXPECT_EQ(files, 1u) << "a temporary file was left behind";
    }
    // After four failed writes an ordinary one still goes through, so the failures left nothing in
    // its way.
    ASSERT_EQ(write(file.string(), sampleProject()), std::nullopt);
    EXPECT_EQ(read(file.string()).project->choices.title, sampleProject().choices.title);
}

// What a killed write left beside a project (".NAME.PID.new") goes when a
// project of that folder is opened or saved, and nothing else does.
TEST(ProjectFileTest, NewFilesOfKilledWritesGoWhenAProjectOfTheFolderIsOpenedOrSaved)
{
    const std::string gone = std::to_string(testsupport::goneProcessId());
    // The parent process is surely running and is not this one. This process's own id would not
    // do, as a file bearing it counts as left over when this process saves.
    const std::string alive = std::to_string(getppid());
    struct Case {
        const char* what;
        std::string name;
        bool link;
        bool removed;
    };
    // With 4242 as the id of a process that is gone, ".ride.orbalo.4242.new" goes and
    // ".ride.orbalo.04242.new" stays. Being removed takes the exact form of the name, a process
    // that has ended, a project of that name in the folder, and a regular file instead of a link.
    const Case cases[] = {
        {"a killed write of the project", ".ride.orbalo." + gone + ".new", false, true},
        {"a killed write of another project there", ".other.orbalo." + gone + ".new", false, true},
        {"a write still under way", ".ride.orbalo." + alive + ".new", false, false},
        {"a project that is not there", ".gone.orbalo." + gone + ".new", false, false},
        {"not a project", ".ride.mp4." + gone + ".new", false, false},
        {"not hidden", "ride.orbalo." + gone + ".new", false, false},
        {"something after it", ".ride.orbalo." + gone + ".new.txt", false, false},
        {"a leading zero", ".ride.orbalo.0" + gone + ".new", false, false},
        {"no process id", ".ride.orbalo..new", false, false},
        {"a link named like one", ".ride.orbalo." + gone + ".new", true, false},
    };
    // Opening and saving both clean up, so the whole table runs once for each, with a new folder
    // for every case.
    for (bool bySaving : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (bySaving ? ", saved" : ", opened"));
            testsupport::TempDir dir;
            fs::create_directory(dir / "rides");
            const fs::path project = dir / "rides" / "ride.orbalo";
            ASSERT_EQ(write(project.string(), sampleProject()), std::nullopt);
            // This project has to exist for its leftover to count as one in the second case.
            ASSERT_EQ(write((dir / "rides" / "other.orbalo").string(), sampleProject()), std::nullopt);
            // Lies outside the project's folder, as the target for the link case.
            testsupport::writeFile(dir / "footage.mp4", "someone's footage");
            // Put there after both projects are written, because writing cleans up too and would
            // take the file away before the step being tested.
            const fs::path left = dir / "rides" / c.name;
            if (c.link)
                fs::create_symlink(dir / "footage.mp4", left);
            else
                testsupport::writeFile(left, "half a project");

            if (bySaving)
                ASSERT_EQ(write(project.string(), sampleProject()), std::nullopt);
            else
                ASSERT_TRUE(read(project.string()).project);
            // Asks about the entry itself and not what it points to, so a link counts as present
            // whatever became of its target.
            EXPECT_EQ(fs::exists(fs::symlink_status(left)), !c.removed);
            // Neither the link's target nor its content may be touched, even where the link bears
            // a leftover's name.
            EXPECT_EQ(testsupport::readFile(dir / "footage.mp4"), "someone's footage");
            EXPECT_TRUE(read((dir / "rides" / "other.orbalo").string()).project);
        }
    }
}

TEST(ProjectFileTest, AKilledFirstWriteOfAProjectGoesWhenItIsSaved)
{
    testsupport::TempDir dir;
    // No project of this name exists yet, so this is what remains of a very first save. In the
    // table above, a leftover whose project is not there stays; here the save itself creates the
    // project it belongs to.
    const fs::path left = dir / (".new.orbalo." + std::to_string(testsupport::goneProcessId()) + ".new");
    testsupport::writeFile(left, "half a project");
    ASSERT_EQ(write((dir / "new.orbalo").string(), sampleProject()), std::nullopt);
    EXPECT_FALSE(fs::exists(left));
    EXPECT_TRUE(read((dir / "new.orbalo").string()).project);

    // Left by an earlier process that had this one's id: no write of this one is under way.
    const fs::path ours = dir / (".new.orbalo." + std::to_string(getpid()) + ".new");
    // This is the very name this process uses for its own temporary file, so the save has to
    // succeed although the name is taken, and leave nothing under it.
    testsupport::writeFile(ours, "half a project");
    ASSERT_EQ(write((dir / "new.orbalo").string(), sampleProject()), std::nullopt);
    EXPECT_FALSE(fs::exists(ours));
}

TEST(ProjectFileTest, ALinkInTheFilesPlaceIsReplacedNotWrittenThrough)
{
    testsupport::TempDir dir;
    testsupport::writeFile(dir / "target.txt", "not a project\n");
    // The link has the project's name, so a write that opened the path directly would end up in
    // the text file.
    fs::create_symlink(dir / "target.txt", dir / "ride.orbalo");
    ASSERT_EQ(write((dir / "ride.orbalo").string(), sampleProject()), std::nullopt);
    EXPECT_EQ(testsupport::readFile(dir / "target.txt"), "not a project\n");
    // Renaming onto a link replaces the link itself, which is why the project is a regular file
    // afterwards and the target keeps its text.
    EXPECT_FALSE(fs::is_symlink(dir / "ride.orbalo"));
    EXPECT_TRUE(read((dir / "ride.orbalo").string()).project);
}

TEST(ProjectFileTest, AReadOnlyFolderIsNamedAndNothingChanges)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "root writes into read-only folders";
    testsupport::TempDir dir;
    fs::create_directory(dir / "locked");
    // Reading and entering stay allowed but making new entries does not, so the write fails for
    // want of permission and not because the folder cannot be found.
    fs::permissions(dir / "locked", fs::perms::owner_read | fs::perms::owner_exec);
    const auto error = write((dir / "locked" / "ride.orbalo").string(), sampleProject());
    // Given back before the first ASSERT, which could leave the test early with the folder still
    // locked.
    fs::permissions(dir / "locked", fs::perms::owner_all);
    ASSERT_TRUE(error);
    EXPECT_NE(error->find("locked"), std::string::npos) << *error;
    EXPECT_TRUE(fs::is_empty(dir / "locked"));
}

TEST(ProjectFileTest, MoviesAreFoundBesideAMovedProjectAndInTheFolderTheUserPoints)
{
    testsupport::TempDir dir;
    fs::create_directories(dir / "ride" / "clips");
    fs::create_directories(dir / "other");
    for (const char* name : {"ride/clips/a.mp4", "other/b.mp4", "other/c.mp4"})
        testsupport::writeFile(dir / name, name);
    // No project file is written in this test. The path serves as the point from which the movies'
    // relative paths are measured.
    const std::string projectPath = (dir / "ride" / "ride.orbalo").string();
    Project p;
    // Describing a movie needs the project's path too: seen from "ride/ride.orbalo", the movie
    // "ride/clips/a.mp4" becomes "clips/a.mp4".
    for (const char* name : {"ride/clips/a.mp4", "other/b.mp4", "other/c.mp4"})
        p.movies.push_back(describeMovie((dir / name).string(), projectPath));
    EXPECT_EQ(p.movies[0].relativePath, "clips/a.mp4");
    EXPECT_EQ(p.movies[1].relativePath, ""); // not below the project's folder

    // The project's folder moves to another place: its own movies come with it.
    fs::rename(dir / "ride", dir / "moved");
    // With both folders renamed, none of the stored absolute paths leads anywhere. The first movie
    // can still be found by its relative path; the other two have none and must come out as
    // missing.
    fs::rename(dir / "other", dir / "found");
    const std::string movedPath = (dir / "moved" / "ride.orbalo").string();
    // One entry for each movie, in the project's order and with the missing ones included, so the
    // indexes below match those of the project's movies.
    auto where = locateMovies(p, movedPath);
    ASSERT_EQ(where.size(), 3u);
    EXPECT_EQ(where[0].path, (dir / "moved" / "clips" / "a.mp4").string());
    EXPECT_FALSE(where[0].missing);
    // Renaming a folder alters neither the size nor the modification time of the files in it, so a
    // moved movie is not a changed one.
    EXPECT_FALSE(where[0].changed);
    EXPECT_TRUE(where[1].missing);
    EXPECT_TRUE(where[2].missing);

    // The user shows where one is: the other missing one is looked for there too.
    lookForMissingIn(where, p, (dir / "found").string());
    // The entries are filled in place, matched by file name: what was "other/b.mp4" is found as
    // "b.mp4" in the folder shown.
    EXPECT_EQ(where[1].path, (dir / "found" / "b.mp4").string());
    EXPECT_EQ(where[2].path, (dir / "found" / "c.mp4").string());
    EXPECT_FALSE(where[1].missing || where[2].missing);

    // A movie whose content changed is found, and said to have changed.
    testsupport::writeFile(dir / "moved" / "clips" / "a.mp4", "longer than it was");
    // The content grew from 16 to 18 bytes, so the file differs in size even if the clock is too
    // coarse to give it a new modification time.
    EXPECT_TRUE(locateMovies(p, movedPath)[0].changed);
}

// Opening a saved project gives the session it was saved from.
class ProjectRoundTripTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Skipping in SetUp keeps the test body from running, as a failed ASSERT here does, so the
        // tests can count on having two movies.
        if (!testsupport::haveFfmpeg())
            GTEST_SKIP() << "no ffmpeg";
        const auto footage = testsupport::demoMovies(dir / "footage", 2, 3, QSize(160, 90));
        ASSERT_EQ(footage.size(), 2u);
        movies = {footage[0], footage[1]};
    }
    // An ASSERT needs a function returning void and leaves just this one, so after a failed
    // opening the calling test goes on with a session that is not open.
    static void open(ProjectSession& session, const std::vector<std::string>& paths)
    {
        OpeningRequest request;
        request.movies = paths;
        const OpeningResult result = session.openAndWait(request, nullptr, nullptr);
        ASSERT_EQ(result.outcome, OpeningOutcome::Opened) << result.message;
    }

    testsupport::TempDir dir;
    std::vector<std::string> movies;
};

TEST_F(ProjectRoundTripTest, ASessionWithEveryEditSavedAndOpenedAgainIsTheSame)
{
    ProjectSession original(SessionServices::own());
    open(original, movies);
    // Swapped first, so the indexes in the edits below are places after the swap: place 1 is the
    // movie that was opened first.
    original.swapMovies();
    original.setMirrored(1, true);
    original.setStartTimes({0.4, 0.0}, QStringLiteral("Move Start Points"));
    original.setMainSound(1);
    original.setMainGPS(1);
    // Has to follow the choice of the track, because choosing a movie's track shows the route
    // again and would undo this.
    original.setRouteShown(false);
    original.setOverlaysShown(false);
    original.setTheme(Theme::B);
    original.setLayout(MovieLayout::Stacked);
    original.setTitle("Évasion");
    std::vector<Segment> segments = {Segment::speed({0.2, 0.6}, {0.125f, "x1/8"}), Segment::reverse({1.0, 1.6})};
    // One pass differs from the others, so a reopened session that gave all three the same rate
    // would not compare equal.
    segments[1].passes[1] = {0.25f, "x1/4"};
    // The general way to edit: take a copy of the choices, change it and hand the whole back under
    // a name for the undo stack.
    ProjectChoices edited = original.choices();
    edited.segments = segments;
    original.edit(QStringLiteral("Change Segments"), edited);

    const std::string path = (dir / "ride.orbalo").string();
    ASSERT_EQ(write(path, original.project(path)), std::nullopt);
    const Reading reading = read(path);
    ASSERT_TRUE(reading.project) << reading.problem;
    // Goes through the same search as a real opening. Nothing has moved, so a movie reported
    // missing or changed would mean its description was saved wrongly.
    const auto where = locateMovies(*reading.project, path);
    std::vector<std::string> paths;
    for (const auto& w : where) {
        ASSERT_FALSE(w.missing || w.changed);
        paths.push_back(w.path);
    }
    // The project lists its movies as they were opened, not as they are shown. The saved order {1,
    // 0} counts from that list, so a list already in shown order would be swapped a second time on
    // reopening.
    EXPECT_EQ(paths, original.moviesInOpeningOrder());

    ProjectSession reopened(SessionServices::own());
    open(reopened, paths);
    // The movies must be open first, since the choices are checked against them: their number, the
    // layouts offered and the length of the timeline.
    ASSERT_EQ(reopened.startFrom(reading.project->choices), std::nullopt);
    EXPECT_EQ(reopened.choices(), original.choices());
    EXPECT_EQ(reopened.moviePaths(), original.moviePaths());
    EXPECT_EQ(reopened.undoStack()->count(), 0); // where the movies start, not an edit
    // Equal choices show that the session stores the same. Comparing the exports also shows that
    // the same comes out of it.
    const ExportJobDescription a = original.exportDescription(), b = reopened.exportDescription();
    EXPECT_EQ(b.mainSoundContentIndex, a.mainSoundContentIndex);
    EXPECT_EQ(b.mainGPSContentIndex, a.mainGPSContentIndex);
    EXPECT_EQ(b.layoutDirection, a.layoutDirection);
    EXPECT_EQ(b.routeShown, a.routeShown);
    EXPECT_EQ(b.overlaysShown, a.overlaysShown);
    ASSERT_EQ(b.movies.size(), a.movies.size());
    for (size_t i = 0; i < a.movies.size(); ++i) {
        EXPECT_EQ(b.movies[i].path, a.movies[i].path);
        EXPECT_EQ(b.movies[i].isMirrored, a.movies[i].isMirrored);
        EXPECT_DOUBLE_EQ(b.movies[i].startTime, a.movies[i].startTime);
    }
    EXPECT_DOUBLE_EQ(b.timelineLength, a.timelineLength);
}

TEST_F(ProjectRoundTripTest, ChoicesTheMoviesCannotHaveAreRefusedAndChangeNothing)
{
    ProjectSession session(SessionServices::own());
    open(session, movies);
    // The limits are taken from the opened movies, so the cases hold whatever exact length the
    // footage has. On a timeline of 3 s the first segment would run from 2.5 to 4 s.
    const double length = session.timelineLength();
    const struct Case {
        const char* name;
        std::function<void(ProjectChoices&)> change;
        const char* problem;
    } cases[] = {
        {"segment past the end",
         [&](ProjectChoices& c) {
             c.segments = {Segment::speed({length - 0.5, length + 1}, {2.0f, "x2"})};
         },
         "past the end"},
        {"segment ending at 1e300 s",
         [&](ProjectChoices& c) {
             // The message has to give the end as it is, which a conversion to a whole number on
             // the way could not do.
             c.segments = {Segment::speed({1, 1e300}, {2.0f, "x2"})};
         },
         "ends at 1e+300 s, past the end"},
        {"start point past the end",
         [&](ProjectChoices& c) {
             c.startTimes = {length + 5, 0};
         },
         "start point"},
        {"three movies' choices",
         [](ProjectChoices& c) {
             // Three entries for two open movies, a well-formed order that belongs to another
             // project.
             c.order = {0, 1, 2};
         },
         "for 3 movies"},
        {"layout of four movies", [](ProjectChoices& c) { c.layout = MovieLayout::Grid; }, "layout"},
    };
    const ProjectChoices before = session.choices();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts again from the session's own choices, so the one field a case changes is the
        // reason for its refusal.
        ProjectChoices choices = before;
        c.change(choices);
        // Gives back the message of a refusal, or nothing when the choices are taken.
        const auto refusal = session.startFrom(choices);
        ASSERT_TRUE(refusal);
        EXPECT_NE(refusal->find(c.problem), std::string::npos) << *refusal;
        // A refusal is complete: choices that were partly taken over would show here, and would
        // also spoil the starting point of the next case.
        EXPECT_EQ(session.choices(), before);
    }
}

} // namespace
