// orbalo-cli demo: camera footage made by the project, for trying the export.
#include "cli/CliSupport.h"
#include "cli/CommandTable.h"
#include "cli/OutputFile.h"

#include "demo/DemoFootage.h"

#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>
#include <iostream>

namespace orbalo {

namespace {

// Options, folder and clashing files are checked first, so a usage error or a refused file ends
// the command before any footage is written. The steps after that can fail only through
// writeDemoFootage, whose text goes to cli::failure.
int runDemo(const std::vector<std::string>& args)
{
    demo::DemoFootageOptions options;
    cli::ArgReader reader(args);
    // Stops at the first argument that does not begin with "--", so options must stand before DIR.
    // In "demo DIR --force" the loop ends at once and --force is not read as an option.
    while (!reader.atEnd() && reader.peek().rfind("--", 0) == 0) {
        if (reader.take("--help")) {
            std::cout << "Usage: orbalo-cli demo [--movies 2-4] [--seconds S] [--size WxH] [--force] DIR\n"
                         "Writes camera movies of one scene (29.97 fps H.264/AAC with a frame counter and\n"
                         "sound heard by every camera from its own start), their GPS logs and the folder's\n"
                         "tag table into DIR. Default: two 10-second 1920x1080 movies.\n"
                         "Files of the same names already in DIR are kept and nothing is written\n"
                         "(exit status 73), unless --force replaces them; a link or a folder of such\n"
                         "a name is never replaced.\n";
            return cli::kExitOk;
        }
        if (reader.take("--force")) {
            options.replaceExisting = true;
            continue;
        }
        if (reader.take("--movies")) {
            auto v = reader.value("--movies");
            auto n = v ? cli::parseInt(*v) : std::nullopt;
            // n is empty both for a left-out value and for text that is no number; testing it
            // first keeps *n from being read empty.
            if (!n || *n < 2 || *n > 4)
                return cli::usageError("--movies takes 2 to 4");
            options.movies = *n;
        } else if (reader.take("--seconds")) {
            auto v = reader.value("--seconds");
            auto s = v ? cli::parseDouble(*v) : std::nullopt;
            if (!s || *s < 1 || *s > 600)
                return cli::usageError("--seconds takes 1 to 600");
            options.seconds = *s;
        } else if (reader.take("--size")) {
            auto v = reader.value("--size");
            // For "1280x720" x is 4, so w comes from "1280" and h from "720". Without an "x" both
            // stay empty and the size is refused; npos + 1 would wrap to 0 and read the whole text
            // as the height.
            const auto x = v ? v->find('x') : std::string::npos;
            auto w = x != std::string::npos ? cli::parseInt(v->substr(0, x)) : std::nullopt;
            auto h = x != std::string::npos ? cli::parseInt(v->substr(x + 1)) : std::nullopt;
            // Both sides must be even as well as in range: 65x64 is refused though it is large
            // enough.
            if (!w || !h || *w < 64 || *h < 64 || *w > 3840 || *h > 2160 || *w % 2 || *h % 2)
                return cli::usageError("--size takes WxH (even, 64x64 to 3840x2160)");
            options.size = QSize(*w, *h);
        } else {
            return cli::usageError("unknown option " + reader.peek());
        }
    }
    const auto rest = reader.rest();
    if (rest.size() != 1)
        return cli::usageError("demo needs one folder");
    // Each file the demo writes follows the rules of every command's output.
    for (const auto& file : demo::existingDemoFootageFiles(rest.front(), options)) {
        // The first refused file ends the command with the status refuseOutput chose. This runs
        // after the option loop because the files looked for depend on the options, and --force
        // may come last.
        if (auto refused = cli::refuseOutput(file, {{}, options.replaceExisting}))
            return *refused;
    }
    const auto app = cli::makeGuiApplication();
    std::string error;
    int shown = -1;
    auto movies = demo::writeDemoFootage(rest.front(), options, &error, [&](double p) {
        const int percent = int(p * 100);
        // Compares tens, so a line appears when a new ten is reached: after 12 was printed, 19
        // stays silent and 20 prints.
        if (percent / 10 != shown / 10) {
            std::fprintf(stderr, "demo footage %d%%\n", percent);
            shown = percent;
        }
    });
    if (!movies)
        return cli::failure(error);
    // Paths go to standard output and progress to standard error, so a script can read the paths
    // alone.
    for (const auto& m : *movies)
        std::cout << m.path << "\n";
    return cli::kExitOk;
}

// The synopsis repeats the usage line of --help above; an option added to one belongs in the other
// too.
const cli::CommandRegistration registration("demo", "demo [--movies 2-4] [--seconds S] [--size WxH] [--force] DIR",
                                            "write demo camera footage with GPS logs into DIR",
                                            "orbalo-cli demo --movies 3 --seconds 20 footage", runDemo);

} // namespace

} // namespace orbalo
