// orbalo-cli still: one composed export picture at a timeline time.
#include "cli/CliSupport.h"
#include "cli/CommandTable.h"

#include "cli/ExportCommandOptions.h"
#include "cli/ExportCommandProject.h"
#include "cli/OutputFile.h"

#include "render/StillPicture.h"
#include "session/ProjectSession.h"

#include <QGuiApplication>
#include <QImage>

#include <cstdlib>
#include <iostream>
#include <optional>

namespace orbalo {

namespace {

// Checks the paths first, then opens the project, composes the picture and stores it. Each step
// returns its own exit status on failure, so later steps can rely on the earlier ones.
int runStill(const std::vector<std::string>& args)
{
    // Looked for before the real parsing, so that help is printed wherever it stands, even on a
    // line that lacks a movie or a time.
    for (const auto& a : args) {
        if (a == "--help" || a == "-h") {
            std::cout << "Usage: orbalo-cli still [export options] [--force] --at SECONDS MOVIE... OUT.png\n"
                         "       orbalo-cli still --project FILE.orbalo [export options] [--force] --at SECONDS OUT.png\n"
                         "Writes the exported picture at a timeline time as a PNG file. OUT.png is never one\n"
                         "of the movies or the project, never written through a link, and a file there already\n"
                         "is kept (exit status 73) unless --force replaces it.\n\nOptions:\n"
                      << exportOptionsHelp()
                      << "  --force                     replace OUT.png when it is there already\n";
            return cli::kExitOk;
        }
    }
    ExportCommandOptions options;
    if (auto error = parseExportCommandLine(args, options, true))
        return cli::usageError(*error);
    cli::OutputRules rules;
    rules.replace = options.force;
    for (const auto& movie : options.movies)
        rules.inputs.push_back({movie, "one of the movies"});
    // A project brings in movies that are not on the command line, so their paths are read from it
    // and protected like the project file itself.
    if (options.project) {
        rules.inputs.push_back({*options.project, "the project"});
        for (const auto& movie : projectMoviePaths(*options.project))
            rules.inputs.push_back({movie, "a movie of the project"});
    }
    // Done before the application and session exist, so a refused output costs no opening of
    // movies.
    if (auto refused = cli::refuseOutput(options.outPicture, rules))
        return *refused;
    // Declared before the session, and therefore destroyed after it.
    const auto app = cli::makeGuiApplication();

    ProjectSession session;
    // Progress goes to the error stream, which leaves standard output to the path printed at the
    // end.
    auto status = [](const std::string& line) { std::cerr << line << "\n"; };
    // Tells a mistake in the command line from a failure while opening, as the two end with
    // different messages and exit statuses.
    bool usage = false;
    if (auto error = openExportProject(
            session, options, status, [] { return false; }, &usage))
        return usage ? cli::usageError(*error) : cli::failure(*error);
    std::string error;
    QImage picture =
        composeStillPicture(session.exportDescription(), session.outputSize(), *options.at, &error);
    // A null picture may come without an error text, and then a general message stands in.
    if (picture.isNull())
        return cli::failure(error.empty() ? "no picture at that time" : error);
    // The picture is written beside OUT.png and moved into place when complete.
    auto pending = cli::PendingOutput::create(options.outPicture, &error);
    if (!pending)
        return cli::failure(error);
    // The format is named because QImage would otherwise derive it from the file name's suffix,
    // and the pending file's name need not end in .png.
    if (!picture.save(QString::fromStdString(pending->path().string()), "PNG"))
        return cli::failure("cannot write " + options.outPicture);
    if (auto failed = pending->commit(options.force))
        return *failed;
    // Reached only after the commit, so a printed path means that the picture is in place.
    std::cout << options.outPicture << std::endl;
    return cli::kExitOk;
}

// Constructing this at program start is what makes runStill reachable as "still".
const cli::CommandRegistration registration("still", "still [export options] [--force] --at SECONDS MOVIE... OUT.png",
                                            "the composed export picture at a timeline time, as PNG",
                                            "orbalo-cli still --project ride.orbalo --at 12.5 frame.png", runStill);

} // namespace

} // namespace orbalo
