// orbalo-cli sync: the offsets between the sound of two to four movies, and
// the start points they give on the common timeline.
#include "cli/CliSupport.h"
#include "cli/CommandTable.h"

#include "session/MovieFiles.h"
#include "session/SoundMatching.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iostream>

namespace orbalo {

namespace {

// In seconds. The usage text states the same number and must change with it.
constexpr double kDefaultRange = 300.0;

void printUsage(std::ostream& out)
{
    out << "Usage: orbalo-cli sync [--range SECONDS|all] [--json] FILE...\n"
           "Finds how far the sound of each movie (or WAV file) is shifted against the first one's\n"
           "and prints the offsets, the start points they give and the common length.\n\n"
           "  --range SECONDS  how far apart the sound may be (default 300; 0: no matching;\n"
           "                   all: the longest movie's duration)\n"
           "  --json           print {\"offsets\", \"scores\", \"startTimes\", \"commonLength\"}\n\n"
           "An offset (movie i against movie 0) is positive when the common sound comes later in\n"
           "the first movie. Without a match every movie starts at 0 (\"offsets\": null).\n"
           "Exit status: 0 done (matched or not), 1 an input cannot be read, 64 usage error.\n";
}

// The driver's failure in plain words.
std::string explainFailure(const std::string& failure)
{
    // The texts are compared whole, so they must match the matcher's wording exactly; any other
    // failure is passed on as it is. The original text stays in brackets behind the explanation.
    if (failure == "syncSearchSetInputSize error") {
        return "a file holds less than 5.12 s of sound (" + failure + ")";
    }
    if (failure == "can't open file" || failure == "parse_riff_wave_header Error" ||
        failure == "Input file format error" || failure == "fread error") {
        return "the extracted sound could not be read (" + failure + ")";
    }
    return failure;
}

QJsonValue numberArray(const std::vector<double>& values)
{
    QJsonArray a;
    for (double v : values) {
        a.append(v);
    }
    return a;
}

// Reads the options, matches the sound of all files in one call and prints the result as JSON or
// as lines of text. Failures return before anything goes to standard output, so a JSON reader gets
// either a complete object or nothing.
int runSync(const std::vector<std::string>& args)
{
    cli::ArgReader reader(args);
    std::optional<double> range = kDefaultRange; // none: the longest duration
    bool json = false;
    while (!reader.atEnd() && reader.peek().rfind("--", 0) == 0) {
        if (reader.take("--help") || reader.take("-h")) {
            printUsage(std::cout);
            return cli::kExitOk;
        }
        if (reader.take("--json")) {
            json = true;
        } else if (reader.take("--range")) {
            const auto text = reader.value("--range");
            if (!text) {
                return cli::kExitUsage;
            }
            if (*text == "all") {
                // An empty range stands for the longest duration. The continue is needed because
                // "all" would fail as a number below.
                range.reset();
                continue;
            }
            const auto seconds = cli::parseDouble(*text);
            // 0 is valid and turns the matching off. NaN is not below 0, so it takes the isfinite
            // test to refuse it.
            if (!seconds || *seconds < 0.0 || !std::isfinite(*seconds)) {
                return cli::usageError("sync: --range wants seconds (0 or more) or 'all', not '" + *text + "'");
            }
            range = *seconds;
        } else {
            return cli::usageError("sync: unknown option '" + reader.peek() + "'");
        }
    }
    const std::vector<std::string> files = reader.rest();
    // The upper limit comes from kMostMovies, but the message spells out 4, so the two must change
    // together.
    if (files.size() < 2 || files.size() > moviefiles::kMostMovies) {
        return cli::usageError("sync: give 2 to 4 movies or WAV files (see 'orbalo-cli sync --help')");
    }

    const MovieSoundMatch match = matchMovieSound(files, range);
    // An error here concerns the run as a whole, so it is tested before any of the match's figures
    // are used.
    if (match.error) {
        return cli::failure("sync: " + *match.error);
    }
    const std::optional<std::vector<double>>& offsets = match.matching.offsets;
    // Missing offsets have three meanings. With range 0 nothing was searched; a search that left a
    // failure text has failed and ends here; a search without such a text found no match, which is
    // a normal result with exit status 0.
    if (!offsets && match.searchRange > 0.0f && !match.matching.failure.empty()) {
        return cli::failure("sync: the sound could not be matched: " + explainFailure(match.matching.failure));
    }
    // These names refer into match, which lives until the function returns.
    const std::vector<double>& startTimes = match.startTimes;
    const double commonLength = match.commonLength;
    const std::vector<double>& scores = match.matching.scores;

    if (json) {
        QJsonObject o;
        if (offsets) {
            o.insert("offsets", numberArray(*offsets));
        } else {
            // Null, not an empty array, marks the absence of a match. When present, the array has
            // one entry fewer than startTimes, as the first movie has no offset: three files give
            // two offsets and three start times.
            o.insert("offsets", QJsonValue::Null);
        }
        o.insert("scores", numberArray(scores));
        o.insert("startTimes", numberArray(startTimes));
        o.insert("commonLength", commonLength);
        std::cout << QJsonDocument(o).toJson(QJsonDocument::Indented).toStdString();
        return cli::kExitOk;
    }
    if (!offsets) {
        // The listing still follows, since start times and the common length exist without a match
        // too.
        std::cout << (match.searchRange > 0.0f ? "no match: every movie starts at 0\n" : "no matching (range 0)\n");
    }
    for (size_t i = 0; i < files.size(); ++i) {
        char line[160];
        // Movie 0 is the reference and shows just its start. The others are shifted by one, so
        // movie 1 uses offsets[0]; a score missing from the list is shown as 0.
        if (i > 0 && offsets) {
            std::snprintf(line, sizeof line, "movie %zu: offset %+.3f s (score %.3f), start %.3f s  ", i,
                          (*offsets)[i - 1], i - 1 < scores.size() ? scores[i - 1] : 0.0, startTimes[i]);
        } else {
            std::snprintf(line, sizeof line, "movie %zu: start %.3f s  ", i, startTimes[i]);
        }
        // The file name goes straight to the stream and not through the fixed buffer, so a long
        // path is not cut off.
        std::cout << line << files[i] << "\n";
    }
    char line[64];
    std::snprintf(line, sizeof line, "common length: %.3f s\n", commonLength);
    std::cout << line;
    return cli::kExitOk;
}

// Links the name "sync" to runSync when the program starts, with the synopsis, summary and example
// for the command table.
const cli::CommandRegistration registration("sync", "sync [--range SECONDS|all] [--json] FILE...",
                                            "offsets between the sound of 2 to 4 movies and their start points",
                                            "orbalo-cli sync --range 30 ZNTA0001.MP4 ZNTB0001.MP4",
                                            runSync);

} // namespace

} // namespace orbalo
