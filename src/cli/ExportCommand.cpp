// orbalo-cli export: the edited movie of one to four camera movies.
#include "cli/CliSupport.h"
#include "cli/CommandTable.h"

#include "cli/ExportCommandOptions.h"
#include "cli/ExportCommandProject.h"
#include "export/ExportSettings.h"
#include "session/ExportRun.h"
#include "session/ProjectSession.h"

#include <QGuiApplication>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <mutex>
#include <optional>
#include <unistd.h>

namespace orbalo {

namespace {

// The one thing the signal handler shares with the rest of the program. sig_atomic_t can be
// written whole inside a handler, and volatile makes the polling lambdas in runExport read it
// afresh.
volatile std::sig_atomic_t interrupted = 0;

// Sets the flag and nothing else, since printing, locking or allocating is not allowed inside a
// signal handler. The export notices the flag when it next calls its stop function.
void onInterrupt(int)
{
    interrupted = 1;
}

// Ctrl-C, SIGTERM, a closed terminal (SIGHUP), Ctrl-\ (SIGQUIT) and a reader
// that went away (SIGPIPE, as in "| head") all cancel the export cleanly.
void catchStopSignals()
{
    // With a handler in place SIGPIPE no longer ends the process; the write fails instead, and
    // ProgressPrinter::show sees that as a stream error.
    for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE})
        std::signal(signal, onInterrupt);
}

// The option lines shared with "still" come from exportOptionsHelp; the two added here are refused
// by the parser for "still". The exit statuses listed must stay in step with what runExport
// returns.
void printUsage(std::ostream& out)
{
    out << "Usage: orbalo-cli export [options] MOVIE...\n"
           "       orbalo-cli export --project FILE.orbalo [options]\n"
           "Exports one to four movies as one movie with the speed segments and overlays.\n"
           "The result goes beside the first movie (or into --out DIR); its path is printed.\n\n"
           "Options:\n"
        << exportOptionsHelp()
        << "  --stats                     print where the time went (per stage and thread) on standard error\n"
        << "  --full-decode               decode every picture in full, also of movies shown at half size or\n"
        << "                              less (where the loop filter's work is otherwise left out)\n"
        << "\nExit status: 0 written, 2 failure or cancelled, 3 folder not writable, 4 not enough\n"
           "free space, 5 a movie is missing, 64 usage error, 130 interrupted.\n";
}

// A bar on a terminal, plain percentages otherwise.
class ProgressPrinter {
public:
    ProgressPrinter() : terminal_(isatty(STDERR_FILENO)) { }
    void show(int percent)
    {
        // Held for the whole line, so that two reports cannot mix their output and the flags
        // change together with what was printed.
        std::lock_guard lock(mutex_);
        if (closed_)
            return;
        if (terminal_) {
            // The bar has 40 cells: 50 percent gives 20 "#" and 20 ".". percent must lie within 0
            // to 100, because 40 - filled is turned into an unsigned length and must not be
            // negative.
            const int filled = percent * 40 / 100;
            std::fprintf(stderr, "\rexporting [%s%s] %3d%%", std::string(size_t(filled), '#').c_str(),
                         std::string(size_t(40 - filled), '.').c_str(), percent);
        } else {
            std::fprintf(stderr, "%d%%\n", percent);
        }
        // Nobody reads any more (a closed pipe): stop writing.
        if (std::fflush(stderr) != 0 || std::ferror(stderr))
            closed_ = true;
        shown_ = true;
    }
    void end()
    {
        std::lock_guard lock(mutex_);
        // The bar is redrawn with "\r" and has no line end of its own; without this newline the
        // next message would continue on the bar's line.
        if (terminal_ && shown_ && !closed_)
            std::fprintf(stderr, "\n");
    }

private:
    bool terminal_;
    bool shown_ = false;
    bool closed_ = false;
    std::mutex mutex_;
};

// Runs in a fixed order: parse, check the folder and the movies, catch signals, open the session,
// export, report. The cheap checks come first so that they can answer with their own exit codes
// before the session is opened.
int runExport(const std::vector<std::string>& args)
{
    // Help is looked for before parsing, so it wins over a mistake elsewhere on the line. It also
    // wins when "-h" stands as a value, as in "--title -h".
    for (const auto& a : args) {
        if (a == "--help" || a == "-h") {
            printUsage(std::cout);
            return cli::kExitOk;
        }
    }
    ExportCommandOptions options;
    if (auto error = parseExportCommandLine(args, options, false))
        return cli::usageError(*error);

    // The folder given and the movies are checked before any work: a folder
    // that cannot take the movie is the job's "not writable" result, a movie
    // that is gone its "movie missing" one.
    if (options.outDir) {
        if (auto problem = ExportRun::outputFolderProblem(*options.outDir)) {
            std::cerr << "orbalo-cli: " << *problem << " (code " << kExportNotWritable << ")\n";
            return int(kExportNotWritable);
        }
    }
    for (const auto& movie : options.movies) {
        std::error_code ec;
        // The error_code form does not throw; a path that cannot be examined counts as missing.
        // With --project the list is empty and the check below takes over.
        if (!std::filesystem::is_regular_file(movie, ec)) {
            std::cerr << "orbalo-cli: a movie no longer exists: " << movie << " (code " << kExportSourceMissing
                      << ")\n";
            return int(kExportSourceMissing);
        }
    }
    if (options.project) {
        // A project that cannot be read yields nothing here; openExportProject then fails with the
        // reason.
        if (auto missing = missingProjectMovie(*options.project)) {
            std::cerr << "orbalo-cli: " << *missing << " (code " << kExportSourceMissing << ")\n";
            return int(kExportSourceMissing);
        }
    }
    const auto app = cli::makeGuiApplication();
    // Cleared before the handlers are installed; the other way round, a signal arriving in between
    // would be forgotten.
    interrupted = 0;
    catchStopSignals();

    ProjectSession session;
    auto status = [](const std::string& line) { std::cerr << line << "\n"; };
    bool usage = false;
    if (auto error = openExportProject(
            session, options, status, [] { return interrupted != 0; }, &usage)) {
        // Tested before the error text, because a cancelled opening also comes back as text
        // ("interrupted") and would otherwise end with the general failure code.
        if (interrupted)
            return cli::kExitInterrupted;
        if (usage)
            return cli::usageError(*error);
        std::cerr << "orbalo-cli: " << *error << "\n";
        return kExportGeneralFailure;
    }

    ExportRun run(session);
    if (options.fullDecode) {
        // Starts from the session's own settings so that the format and preset chosen while
        // opening survive; just fullDecode differs.
        ExportOutputSettings settings = session.outputSettings();
        settings.fullDecode = true;
        run.setOutputSettings(settings);
    }
    ProgressPrinter progress;
    QObject::connect(&run, &ExportRun::progressed, &run, [&progress](int percent) { progress.show(percent); });
    const auto started = std::chrono::steady_clock::now();
    const ExportRunResult result = run.runAndWait([] { return interrupted != 0; });
    // Ends the bar before the statistics or any message is printed to the same stream.
    progress.end();
    if (options.stats)
        std::cerr << result.stats.report();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

    // Once the movie has its final name the export has succeeded, whatever
    // signal came after that.
    if (result.cancelled) {
        std::cerr << "orbalo-cli: export cancelled\n";
        return cli::kExitInterrupted;
    }
    const int64_t code = result.code;
    if (code != kExportSucceeded) {
        // Indexed by the exit code, hence the two empty entries for 0 and 1. Code 4 with a failure
        // reason "R" prints "not enough free space: R (code 4)"; a code outside 2 to 5 gets the
        // general text instead of reading past the array.
        static const char* reasons[] = {"",
                                        "",
                                        "the export failed",
                                        "the output folder is not writable",
                                        "not enough free space",
                                        "a movie no longer exists"};
        const std::string& why = result.failureReason;
        std::cerr << "orbalo-cli: " << (code >= 2 && code <= 5 ? reasons[code] : "the export failed")
                  << (why.empty() ? "" : ": " + why) << " (code " << code << ")\n";
        return int(code);
    }
    // A run too short for the clock to measure reports 0 frames per second instead of dividing by
    // zero.
    const double fps = seconds > 0 ? double(result.framesWritten) / seconds : 0;
    std::fprintf(stderr, "%lld frames in %.2f s (%.1f frames per second)\n",
                 static_cast<long long>(result.framesWritten), seconds, fps);
    // The path is the sole line on standard output of a successful export; the frame count above
    // goes to standard error.
    std::cout << result.outputPath << std::endl;
    return cli::kExitOk;
}

const cli::CommandRegistration
    registration("export", "export [options] MOVIE...",
                 "export 1 to 4 movies as one movie with speed segments and overlays (see export --help)",
                 "orbalo-cli export --theme B --layout 1 --slow 4-6:x1/2 --out movies ZNTA0001.MP4 ZNTB0001.MP4",
                 runExport);

} // namespace

} // namespace orbalo
