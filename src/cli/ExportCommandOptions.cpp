/*
 * Turns the arguments of "export" or "still" into an ExportCommandOptions and answers with the
 * text of the first mistake found. One pass over the arguments checks each value by itself and
 * collects the plain arguments; rules that need the whole line, such as the movie count, come
 * afterwards. Names of options that take values are also noted in given, which lets the code
 * opening a project tell a chosen value from a default. With --project the checks of movie numbers
 * and layout are left to that code, since the count is not known here.
 */
#include "cli/ExportCommandOptions.h"

#include "session/MovieFiles.h"

#include "session/ProjectSession.h"
#include "session/UserSettings.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace orbalo {

namespace {

// Accepts one or two digits, so the result is 0 to 99 and stoll cannot overflow; signs, spaces and
// empty text are refused. "07" gives 7. Callers set their own upper limit.
std::optional<int64_t> parseIndex(const std::string& text)
{
    if (text.empty() || text.size() > 2)
        return std::nullopt;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
    }
    return std::stoll(text);
}

// stod by itself would take the 5 out of "5s" and would accept "inf" and "nan". Comparing used
// with the length refuses the first (1 of 2 characters read), isfinite the others. Text without a
// number, or a number out of range, makes stod throw and ends as none too.
std::optional<double> parseSeconds(const std::string& text)
{
    try {
        size_t used = 0;
        const double v = std::stod(text, &used);
        if (used != text.size() || !std::isfinite(v) || v < 0)
            return std::nullopt;
        return v;
    } catch (...) {
        return std::nullopt;
    }
}

// An option that takes a value must be listed here as well as handled in parseExportCommandLine.
// Otherwise a preceding option whose value was left out would swallow its name as the value.
const char* const kValueOptions[] = {"--project", "--slow", "--reverse", "--theme",   "--layout", "--title",
                                     "--gps",     "--sound", "--mirror",  "--sync",    "--start",  "--setting",
                                     "--units",   "--out",   "--preset",  "--at",     "--track",   "--track-offset"};

// True for "--" and the names of the options of the command.
bool isOptionName(const std::string& text, bool still)
{
    // The flags depend on the command: for "still", "--stats" is no option name, so it could be
    // the value of --title there.
    if (text == "--" || text == "--no-gps" || text == (still ? "--force" : "--stats") ||
        (!still && (text == "--draft" || text == "--full-decode")))
        return true;
    return std::find(std::begin(kValueOptions), std::end(kValueOptions), text) != std::end(kValueOptions);
}

} // namespace

std::string exportOptionsHelp()
{
    return "  --project FILE.orbalo       the movies and choices of a saved project (options given override them)\n"
           "  --slow START-END:RATE       slow or fast segment (x1/8 ... x16)\n"
           "  --reverse START-END[:R1,R2,R3]  reverse replay segment\n"
           "  --theme A|B|C               overlay theme (default A)\n"
           "  --layout 0-6                0-2 for two movies, 3-4 for three, 5-6 for four\n"
           "  --title TEXT                title shown over the movie\n"
           "  --no-gps                    draw no GPS overlays\n"
           "  --gps INDEX                 movie whose GPS track the overlays show\n"
           "  --sound INDEX               movie whose sound is used\n"
           "  --mirror INDEX              show that movie mirrored (repeatable)\n"
           "  --track INDEX:FILE          GPS track of that movie from a GPX or FIT file (repeatable)\n"
           "  --track-offset INDEX:SECONDS  seconds added to that track file's times\n"
           "  --sync SECONDS              align the movies by their sound within this range\n"
           "  --start INDEX=SECONDS       manual start point of a movie (repeatable)\n"
           "  --setting 0|1|2|3           1080p 25 Mbit/s 50/60p, 1080p 14 Mbit/s, 720p 2.25 Mbit/s, draft\n"
           "  --draft                     a quick draft (--setting 3): 960 x 540 from the preview copies,\n"
           "                              made first where the cache has none\n"
           "  --units metric|imperial     speed and distance units\n"
           "  --out DIR                   folder for the exported movie\n"
           "  --preset NAME               x264 preset (default: chosen by bits per pixel)\n";
}

// Fills o while reading, so after an error it holds part of the line and must not be used. Where
// an option with a single value is repeated the last one counts, except for --project, which is
// refused.
std::optional<std::string> parseExportCommandLine(const std::vector<std::string>& args, ExportCommandOptions& o,
                                                  bool still)
{
    size_t i = 0;
    // The option's value, the next argument; none when the list ends.
    // Another option or "--" in its place is a value left out, whatever the form.
    auto value = [&]() -> std::optional<std::string> {
        // Just the known names are held back: "--title --holiday--" is accepted, whereas "--title
        // --theme" reports a missing value.
        if (i + 1 >= args.size() || isOptionName(args[i + 1], still))
            return std::nullopt;
        // Moves the loop's own index, so the value is not read again as a movie. It stays put when
        // there is no value.
        i += 1;
        return args[i];
    };
    // Options may come before, between or after the movies; after "--" every
    // argument is a movie (or the picture).
    std::vector<std::string> rest;
    for (; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--") {
            rest.insert(rest.end(), args.begin() + long(i) + 1, args.end());
            break;
        }
        // A single dash does not make an option: "-a.mp4" is taken as a movie.
        if (a.rfind("--", 0) != 0) {
            rest.push_back(a);
            continue;
        }
        // These flags are handled before value() is called, so they neither consume the next
        // argument nor appear in given.
        if (!still && a == "--stats") {
            o.stats = true;
            continue;
        }
        if (!still && a == "--draft") {
            // Writes the same field as --setting, so of the two the later one on the line wins.
            o.setting = usersettings::kDraftFormat;
            continue;
        }
        if (!still && a == "--full-decode") {
            o.fullDecode = true;
            continue;
        }
        if (still && a == "--force") {
            o.force = true;
            continue;
        }
        auto v = value();
        // From here on v holds a value for each option but --no-gps, which is why the branches
        // below read *v without a test.
        if (!v && a != "--no-gps")
            return a + " needs a value";
        // Kept once per name, in the order of first use.
        if (std::find(o.given.begin(), o.given.end(), a) == o.given.end())
            o.given.push_back(a);
        if (a == "--no-gps") {
            // value() has already stepped onto the next argument. In "--no-gps a.mp4" that is the
            // movie, so the step is undone and the loop reads a.mp4 next.
            if (v)
                --i;
            o.noGps = true;
        } else if (SegmentOptions::isSegmentOption(a)) {
            std::string error;
            if (!o.segments.add(a, *v, error))
                return error;
        } else if (a == "--theme") {
            if (*v != "A" && *v != "B" && *v != "C")
                return "--theme takes A, B or C";
            // The letters become 0, 1 and 2: "B" gives 1.
            o.theme = (*v)[0] - 'A';
        } else if (a == "--layout") {
            auto n = parseIndex(*v);
            // Just the overall range; whether the layout suits the number of movies is checked
            // once that number is known.
            if (!n || *n > 6)
                return "--layout takes 0 to 6";
            o.layout = *n;
        } else if (a == "--title") {
            o.title = *v;
        } else if (a == "--gps" || a == "--sound" || a == "--mirror") {
            auto n = parseIndex(*v);
            // 3 is the highest place of four movies. A smaller set is checked further down, or
            // against the project when there is one.
            if (!n || *n > 3)
                return a + " takes a movie index 0 to 3";
            if (a == "--gps")
                o.gps = *n;
            else if (a == "--sound")
                o.sound = *n;
            else
                o.mirror.push_back(*n);
        } else if (TrackOptions::isTrackOption(a)) {
            if (auto error = o.tracks.add(a, *v))
                return error;
        } else if (a == "--sync") {
            auto s = parseSeconds(*v);
            if (!s)
                return "--sync takes seconds";
            o.syncRange = *s;
        } else if (a == "--start") {
            // "1=2.5" splits into movie 1 and 2.5 seconds. Without "=" both parts stay empty and
            // the same message results. A second --start for a movie replaces its first.
            const auto eq = v->find('=');
            auto n = eq == std::string::npos ? std::nullopt : parseIndex(v->substr(0, eq));
            auto s = eq == std::string::npos ? std::nullopt : parseSeconds(v->substr(eq + 1));
            if (!n || !s || *n > 3)
                return "--start takes INDEX=SECONDS";
            o.starts[*n] = *s;
        } else if (a == "--setting") {
            auto n = parseIndex(*v);
            if (!n || *n > usersettings::kDraftFormat)
                return "--setting takes 0, 1, 2 or 3";
            o.setting = *n;
        } else if (a == "--units") {
            if (*v != "metric" && *v != "imperial")
                return "--units takes metric or imperial";
            o.metric = *v == "metric";
        } else if (a == "--out") {
            if (v->empty())
                return std::string("--out needs a folder (an empty name is no folder)");
            o.outDir = *v;
        } else if (a == "--project") {
            if (v->empty())
                return std::string("--project needs a project file");
            if (o.project)
                return "--project is given twice (" + *o.project + " and " + *v + "); give one project";
            o.project = *v;
        } else if (a == "--preset") {
            o.preset = *v;
        } else if (still && a == "--at") {
            auto s = parseSeconds(*v);
            if (!s)
                return "--at takes seconds";
            o.at = *s;
        } else {
            return "unknown option " + a;
        }
    }
    // Segments that overlap or are too short are wrong whatever the movies;
    // their place on the timeline is checked once its length is known.
    {
        // An endless timeline lets "4-6" pass here even for a five-second movie. The built
        // segments are dropped; openExportProject builds them again with the real length.
        std::string error;
        if (!o.segments.build(std::numeric_limits<double>::infinity(), error))
            return error;
    }
    if (still) {
        if (!o.at)
            return "still needs --at SECONDS";
        // The picture is the last plain argument. "a.mp4 b.mp4 out.png" leaves two movies and
        // out.png; with a project the picture stands alone.
        if (rest.size() < (o.project ? 1u : 2u))
            return o.project ? "still needs OUT.png" : "still needs MOVIE... OUT.png";
        o.outPicture = rest.back();
        rest.pop_back();
    }
    // A range of 0 means no matching, so "--sync 0" may stand beside --start.
    if (o.syncRange > 0 && !o.starts.empty())
        return "--sync and --start exclude each other";
    if (o.project) {
        // The movies are the project's; what the options name is checked against them.
        if (!rest.empty())
            return "--project takes no movies (the project names them)";
        return std::nullopt;
    }
    if (rest.empty() || rest.size() > moviefiles::kMostMovies)
        return "give 1 to " + std::to_string(moviefiles::kMostMovies) + " movies";
    o.movies = rest;
    // The real count; it replaces the general limit of four for the movie numbers checked below.
    const size_t n = rest.size();
    const auto offered = offeredLayouts(n);
    // The default is filled in here, so without a project the layout is set once parsing succeeds.
    // For a single movie any layout from 0 to 6 is let through.
    if (!o.layout)
        o.layout = offered.front();
    else if (n > 1 && std::find(offered.begin(), offered.end(), *o.layout) == offered.end())
        return "--layout " + std::to_string(*o.layout) + " is not offered for " + std::to_string(n) + " movies";
    // With two movies "--mirror 2" got past the 0 to 3 check and fails here. The cast is harmless
    // because parseIndex yields no negative number.
    for (int64_t index : o.mirror) {
        if (size_t(index) >= n)
            return "--mirror " + std::to_string(index) + " names no movie";
    }
    if (auto error = o.tracks.check(n))
        return error;
    for (const auto& [index, s] : o.starts) {
        if (size_t(index) >= n)
            return "--start " + std::to_string(index) + " names no movie";
    }
    if (o.gps && size_t(*o.gps) >= n)
        return "--gps " + std::to_string(*o.gps) + " names no movie";
    if (o.sound && size_t(*o.sound) >= n)
        return "--sound " + std::to_string(*o.sound) + " names no movie";
    return std::nullopt;
}

} // namespace orbalo
