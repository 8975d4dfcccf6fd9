// orbalo-cli still: one composed export picture at a timeline time.
#include "cli/CliSupport.h"
#include "cli/CommandTable.h"

#include "cli/ExportCommandOptions.h"
#include "cli/ExportCommandProject.h"

#include "render/StillPicture.h"
#include "session/ProjectSession.h"

#include <QGuiApplication>
#include <QImage>

#include <cstdlib>
#include <iostream>
#include <optional>

namespace {

// Composes one picture of an export and saves it as PNG. Each step feeds the next: the parsed
// options open the project into a session, and the session's export description and render size go
// to composeStillPicture. Progress lines go to the standard error, so the standard output holds
// just the written file's path.
int runStill(const std::vector<std::string>& args)
{
    // Looks through the whole list before parsing, so a request for help wins even when other
    // arguments are wrong or missing.
    for (const auto& a : args) {
        if (a == "--help" || a == "-h") {
            std::cout << "Usage: orbalo-cli still [export options] --at SECONDS MOVIE... OUT.png\n"
                         "       orbalo-cli still --project FILE.orbalo [export options] --at SECONDS OUT.png\n"
                         "Writes the exported picture at a timeline time as a PNG file.\n\nOptions:\n"
                      << exportOptionsHelp();
            return cli::kExitOk;
        }
    }
    ExportCommandOptions options;
    if (auto error = parseExportCommandLine(args, options, true))
        return cli::usageError(*error);
    // Declared before the session and the picture so that it is destroyed after them; it has to
    // stay alive until the function returns.
    const auto app = cli::makeGuiApplication();

    ProjectSession session;
    auto status = [](const std::string& line) { std::cerr << line << "\n"; };
    bool usage = false;
    if (auto error = openExportProject(
            session, options, status, [] { return false; }, &usage))
        return usage ? cli::usageError(*error) : cli::failure(*error);
    std::string error;
    QImage picture =
        composeStillPicture(session.exportDescription(), session.outputSettings().renderSize, *options.at, &error);
    // A null image is the sign of failure. The error text may still be empty, hence the general
    // message.
    if (picture.isNull())
        return cli::failure(error.empty() ? "no picture at that time" : error);
    if (!picture.save(QString::fromStdString(options.outPicture), "PNG"))
        return cli::failure("cannot write " + options.outPicture);
    std::cout << options.outPicture << std::endl;
    return cli::kExitOk;
}

const cli::CommandRegistration registration("still", "still [export options] --at SECONDS MOVIE... OUT.png",
                                            "the composed export picture at a timeline time, as PNG", runStill);

} // namespace
