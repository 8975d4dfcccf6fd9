// Every orbalo-cli command that writes a file keeps what its output names when
// it must not write there: a file that is there already (unless --force), one of
// its inputs under any name (./B.mp4, a hard link), the project, a symbolic
// link. The file named keeps its bytes, the refusal says which it was (exit
// status 73), and nothing half-written is left beside it.
#include "session/ProjectFile.h"
#include "session/ProjectSession.h"

#include "DemoMovies.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>

using namespace orbalo;

namespace fs = std::filesystem;
using testsupport::cliPath;
using testsupport::readFile;
using testsupport::runCommand;

namespace {

// One way of calling orbalo-cli, with the files it must protect. The tests run through a table of
// these, so a new command that writes a file needs just another row in commands().
struct Command {
    const char* name;
    // Gives the arguments after the program's name. The command's own name must come first, since
    // run() puts --force right behind it.
    std::function<std::vector<std::string>(const fs::path& out)> args;
    std::vector<fs::path> inputs; // what the command reads, the first one the victim of the input cases
    const char* inputRole;        // how the refusal names it
    // Set where the command reads a project; without it the Project case is passed over.
    std::optional<fs::path> project;
    bool writesOneFile = true; // demo writes a folder of files
};

enum class Victim { Existing, InputSpelledOtherwise, InputHardLink, Project, Link, LinkWithForce };

// One way for an output to name something that must be kept. The input and project cases pass
// --force, so the refusal cannot come from the plain rule about files already there.
struct VictimCase {
    Victim victim;
    const char* name;
    bool force;
    // Null when the wording depends on the command; its inputRole is expected instead.
    const char* says;
};

const VictimCase kVictims[] = {
    {Victim::Existing, "a file there already", false, "already exists; nothing was written (--force replaces it)"},
    {Victim::InputSpelledOtherwise, "an input as ./NAME", true, nullptr},
    {Victim::InputHardLink, "a hard link to an input", true, nullptr},
    {Victim::Project, "the project", true, "is the project"},
    {Victim::Link, "a symbolic link", false, "is a symbolic link"},
    {Victim::LinkWithForce, "a symbolic link, with --force", true, "is a symbolic link"},
};

// The footage, sound and project are made once and shared by all tests here, which works as long
// as refused commands leave them unchanged. work_ is emptied for each test.
class OutputFileTest : public ::testing::Test {
protected:
    // Without ffmpeg this returns early and leaves dir_ null and movies_ empty; SetUp then skips
    // each test before it touches them.
    static void SetUpTestSuite()
    {
        if (!testsupport::haveFfmpeg())
            return;
        dir_ = new testsupport::TempDir;
        movies_ = testsupport::demoMovies(dir_->path() / "footage", 2, 2, QSize(160, 90));
        ASSERT_EQ(movies_.size(), 2u);
        sound_ = dir_->path() / "footage" / "tone.wav";
        ASSERT_TRUE(testsupport::ffmpeg({"-f", "lavfi", "-i", "sine=frequency=440:duration=1", "-ac", "2",
                                         "-c:a", "pcm_s16le", sound_.string()}));
        // The project is saved from a real session, so the command reads what projectfile::write
        // produces.
        ProjectSession session(SessionServices::own());
        OpeningRequest request;
        request.movies = movies_;
        ASSERT_EQ(session.openAndWait(request, nullptr, nullptr).outcome, OpeningOutcome::Opened);
        project_ = dir_->path() / "footage" / "ride.orbalo";
        ASSERT_EQ(projectfile::write(project_.string(), session.project(project_.string())), std::nullopt);
    }
    static void TearDownTestSuite()
    {
        delete dir_;
        dir_ = nullptr;
    }
    void SetUp() override
    {
        if (!testsupport::haveFfmpeg())
            GTEST_SKIP() << "no ffmpeg";
        work_ = dir_->path() / "work";
        fs::remove_all(work_);
        fs::create_directories(work_);
    }

    // Call this after the suite's set-up, as it reads movies_[0] and movies_[1]. The lambdas
    // outlive this call, so they capture the local paths by value.
    static std::vector<Command> commands()
    {
        const fs::path a = movies_[0], b = movies_[1];
        // Builds the name beside the first movie, X.MP4 giving X.LOG. No file is made here: the
        // log must already be in the footage.
        const fs::path log = fs::path(a).replace_extension(".LOG");
        auto with = [](std::vector<std::string> head, const fs::path& out) {
            head.push_back(out.string());
            return head;
        };
        // The first still lists b before a, so its victim is the second movie on the command line
        // and a check of the first movie alone would not pass.
        return {
            {"still",
             [=](const fs::path& out) { return with({"still", "--setting", "2", "--at", "0.5", a, b}, out); },
             {b, a},
             "is one of the movies",
             std::nullopt,
             true},
            {"still --project",
             [=](const fs::path& out) {
                 // No movie stands on this command line; the victim is known to the command
                 // through the project file.
                 return with({"still", "--setting", "2", "--project", project_.string(), "--at", "0.5"}, out);
             },
             {a},
             "is a movie of the project",
             project_,
             true},
            {"extract",
             [=](const fs::path& out) { return with({"extract", a}, out); },
             {a},
             "is the source",
             std::nullopt,
             true},
            {"stretch",
             [=](const fs::path& out) { return with({"stretch", "--speed", "2", sound_.string()}, out); },
             {sound_},
             "is the input",
             std::nullopt,
             true},
            {"overlays",
             [=](const fs::path& out) {
                 return with({"overlays", "--theme", "A", "--layout", "0", "--width", "64", "--height", "64",
                              "--track", log.string()},
                             out);
             },
             {log},
             "is the GPS log",
             std::nullopt,
             true},
            {"preview-copy",
             [=](const fs::path& out) {
                 return std::vector<std::string>{"preview-copy", "--size", "64x64", "--out", out.string(), a};
             },
             {a},
             "is the source",
             std::nullopt,
             true},
            {"demo",
             [](const fs::path& out) {
                 // demo takes a folder, so it gets the parent of out and chooses the file names
                 // itself.
                 return std::vector<std::string>{"demo", "--seconds", "1", "--size", "64x64",
                                                 out.parent_path().string()};
             },
             {},
             "",
             std::nullopt,
             false},
        };
    }

    // Returns the paths and not a count, so a failed comparison with the empty list prints what
    // was left.
    static std::vector<std::string> partialFiles(const fs::path& folder)
    {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(folder))
            if (e.path().filename().string().find(".part") != std::string::npos)
                names.push_back(e.path().string());
        return names;
    }

    static testsupport::CommandResult run(const Command& command, const fs::path& out, bool force)
    {
        std::vector<std::string> argv{cliPath().string()};
        const auto args = command.args(out);
        argv.insert(argv.end(), args.begin(), args.end());
        // Index 2 is just after the program and the command: "orbalo-cli still --force ...". An
        // output given last stays last.
        if (force)
            argv.insert(argv.begin() + 2, "--force");
        return runCommand(argv);
    }

    static inline testsupport::TempDir* dir_ = nullptr;
    static inline std::vector<std::string> movies_;
    static inline fs::path sound_;
    static inline fs::path project_;
    fs::path work_;
};

TEST_F(OutputFileTest, AnOutputThatNamesWhatMustNotBeWrittenIsRefusedAndKept)
{
    // Seven commands by six cases make 42 pairs. Eight are passed over: three for demo, which has
    // no input or project, and the Project case of five others.
    for (const Command& command : commands()) {
        for (const VictimCase& v : kVictims) {
            SCOPED_TRACE(std::string(command.name) + " into " + v.name);
            // Links cannot be created over an existing name, so what the previous case left at
            // ownName must go first.
            fs::remove_all(work_);
            fs::create_directories(work_);
            // The demo writes its own file names into the folder it is given.
            const fs::path ownName = command.writesOneFile ? work_ / "result.out" : work_ / "ZNTA0001.MP4";
            fs::path out, victim;
            const std::string says = v.says ? v.says : command.inputRole;
            switch (v.victim) {
            case Victim::Existing:
                out = victim = ownName;
                testsupport::writeFile(victim, "the user's own");
                break;
            case Victim::InputSpelledOtherwise:
                // Inside the switch, continue moves the case loop on, so nothing is run for this
                // pair.
                if (command.inputs.empty())
                    continue;
                victim = command.inputs.front();
                // Gives footage/./NAME: another string for the same file, which comparing the path
                // texts would miss.
                out = victim.parent_path() / "." / victim.filename();
                break;
            case Victim::InputHardLink:
                if (command.inputs.empty())
                    continue;
                victim = command.inputs.front();
                out = ownName;
                // Both names now lead to the same bytes though the paths have nothing in common,
                // so writing in place through out would change the input.
                fs::create_hard_link(victim, out);
                break;
            case Victim::Project:
                if (!command.project)
                    continue;
                out = victim = *command.project;
                break;
            case Victim::Link:
            case Victim::LinkWithForce:
                // The link's target is a real file with known bytes, so a write that followed the
                // link would show.
                victim = work_ / "elsewhere.bin";
                testsupport::writeFile(victim, "the user's own");
                out = ownName;
                fs::create_symlink(victim, out);
                break;
            }
            // Must be read before the command runs, to have something to compare with.
            const std::string before = readFile(victim);
            const auto r = run(command, out, v.force);
            EXPECT_EQ(r.exitCode, 73) << r.output;
            EXPECT_NE(r.output.find(says), std::string::npos) << r.output;
            EXPECT_EQ(readFile(victim), before) << "the file named keeps its bytes";
            if (v.victim == Victim::Link || v.victim == Victim::LinkWithForce) {
                // Replacing the link by a new file would leave the target's bytes intact, so the
                // link needs its own check.
                EXPECT_TRUE(fs::is_symlink(out)) << "the link stays";
            }
            EXPECT_EQ(partialFiles(out.parent_path()), std::vector<std::string>());
        }
    }
}

TEST_F(OutputFileTest, ForceReplacesAFileThereAlreadyAndLeavesNothingBeside)
{
    for (const Command& command : commands()) {
        if (!command.writesOneFile)
            continue; // the demo's --force has a test of its own
        SCOPED_TRACE(command.name);
        // Five characters keep the space of "still --project" out of the name. Both stills then
        // use still.out, which is written afresh before each run.
        const fs::path out = work_ / (std::string(command.name).substr(0, 5) + ".out");
        testsupport::writeFile(out, "the user's own");
        const auto r = run(command, out, true);
        EXPECT_EQ(r.exitCode, 0) << r.output;
        EXPECT_NE(readFile(out), "the user's own");
        // The text put there has 14 bytes, so more than 100 means that real output took its place.
        EXPECT_GT(fs::file_size(out), 100u);
        EXPECT_EQ(partialFiles(work_), std::vector<std::string>());
    }
    // Without a file there nothing needs --force.
    const Command still = commands().front();
    const auto r = run(still, work_ / "new.png", false);
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_TRUE(fs::exists(work_ / "new.png"));
}

TEST_F(OutputFileTest, AFailedWriteLeavesNeitherTheTargetNorAPartialFile)
{
    // The input is no sound file: stretch fails after it began writing.
    testsupport::writeFile(work_ / "text.wav", "not a sound file, just some text that is long enough");
    const auto r =
        runCommand({cliPath().string(), "stretch", "--speed", "2", (work_ / "text.wav").string(),
                    (work_ / "out.wav").string()});
    // 1 and not 73: the target was free to write, and the work itself failed.
    EXPECT_EQ(r.exitCode, 1) << r.output;
    EXPECT_FALSE(fs::exists(work_ / "out.wav"));
    EXPECT_EQ(partialFiles(work_), std::vector<std::string>());
}

} // namespace
