/*
 * Takes a command line to a ready export job. parseExportCommandLine fills the options and checks
 * what can be judged without opening a movie; ExportCommandSession::prepare then loads the movies
 * into the shared ORBContents and settles start points, segments, sound, output settings and
 * overlays; job finally gathers the result. Each stage relies on the one before, and the first two
 * report failure as a sentence and success as none. While prepare waits for the sound work it
 * serves the event queue, so it belongs on the main thread.
 */
#include "export/ExportCommandLine.h"

#include "export/ExportFromContents.h"
#include "export/ORBEditMovieController.h"

#include "common/ORBUtility.h"
#include "common/UserDefaults.h"
#include "extract/WavStreamExtractor.h"
#include "model/ORBContents.h"
#include "overlay/ORBGPSOpenGLView.h"
#include "sync/SoundMatchingGenerator.h"

#include <QCoreApplication>
#include <QStringList>

#include <atomic>
#include <chrono>
#include <cmath>
#include <limits>
#include <mutex>
#include <thread>

namespace {

std::optional<int64_t> parseIndex(const std::string& text)
{
    // At most two digits, so stoll cannot overflow or throw: "07" gives 7, while "-1", "+1" and
    // "100" are refused. The range is left to the caller.
    if (text.empty() || text.size() > 2)
        return std::nullopt;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
    }
    return std::stoll(text);
}

std::optional<double> parseSeconds(const std::string& text)
{
    try {
        size_t used = 0;
        const double v = std::stod(text, &used);
        // stod stops at the first character it cannot use, so comparing the length refuses "5s";
        // it also accepts "inf" and "nan", which isfinite turns away. It throws on text without a
        // number, hence the catch.
        if (used != text.size() || !std::isfinite(v) || v < 0)
            return std::nullopt;
        return v;
    } catch (...) {
        return std::nullopt;
    }
}

// Waits for a flag set on another thread, serving the main thread's queue
// meanwhile (work handed to the main thread by the sound code).
void waitServingEvents(const std::atomic<bool>& done)
{
    while (!done) {
        if (QCoreApplication::instance())
            QCoreApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

} // namespace

std::string exportOptionsHelp()
{
    // Repeats names and limits that parseExportCommandLine checks, so both have to change
    // together. --at is not listed, since it is accepted just for a still picture.
    return "  --slow START-END:RATE       slow or fast segment (x1/8 ... x16)\n"
           "  --reverse START-END[:R1,R2,R3]  reverse replay segment\n"
           "  --theme A|B|C               overlay theme (default A)\n"
           "  --layout N                  0-2 for two movies, 3-4 for three, 5-6 for four\n"
           "  --title TEXT                title shown over the movie\n"
           "  --no-gps                    draw no GPS overlays\n"
           "  --gps INDEX                 movie whose GPS track the overlays show\n"
           "  --sound INDEX               movie whose sound is used\n"
           "  --mirror INDEX              show that movie mirrored (repeatable)\n"
           "  --sync SECONDS              align the movies by their sound within this range\n"
           "  --start INDEX=SECONDS       manual start point of a movie (repeatable)\n"
           "  --setting 0|1|2             1080p 25 Mbit/s 50/60p, 1080p 14 Mbit/s, 720p 2.25 Mbit/s\n"
           "  --units metric|imperial     speed and distance units\n"
           "  --out DIR                   folder for the exported movie\n"
           "  --preset NAME               x264 preset (default: chosen by bits per pixel)\n";
}

std::vector<int64_t> offeredLayouts(size_t movieCount)
{
    // The first entry of each list is the default layout. The numbers for two, three and four
    // movies do not overlap, so a layout meant for another count can be refused.
    switch (movieCount) {
    case 1:
        return {0};
    case 2:
        return {0, 1, 2};
    case 3:
        return {3, 4};
    case 4:
        return {5, 6};
    default:
        return {};
    }
}

// Works in two passes, because options may stand before the movies: the loop checks each value by
// itself, and the part after it checks indexes and layout against the number of movies. The first
// error ends the parse and may leave o partly filled.
std::optional<std::string> parseExportCommandLine(const std::vector<std::string>& args, ExportCommandOptions& o,
                                                  bool still)
{
    size_t i = 0;
    // The option's value, the next argument; none when the list ends.
    auto value = [&]() -> std::optional<std::string> {
        if (i + 1 >= args.size())
            return std::nullopt;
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
        // A single dash does not make an option, so "-x.mp4" counts as a movie.
        if (a.rfind("--", 0) != 0) {
            rest.push_back(a);
            continue;
        }
        // The value is fetched before the option is known, whatever it looks like: "--title
        // --no-gps" sets the title to "--no-gps". The reference a still names the option, as value
        // moves just the index.
        auto v = value();
        if (!v && a != "--no-gps")
            return a + " needs a value";
        if (a == "--no-gps") {
            // This option takes no value, so the argument fetched above goes back to be read on
            // its own; at the end of the list nothing was fetched and i must stay.
            if (v)
                --i;
            o.noGps = true;
        } else if (ORBSegmentOptions::isSegmentOption(a)) {
            std::string error;
            if (!o.segments.add(a, *v, error))
                return error;
        } else if (a == "--theme") {
            if (*v != "A" && *v != "B" && *v != "C")
                return "--theme takes A, B or C";
            o.theme = (*v)[0] - 'A';
        } else if (a == "--layout") {
            auto n = parseIndex(*v);
            if (!n || *n > 6)
                return "--layout takes 0 to 6";
            o.layout = *n;
        } else if (a == "--title") {
            o.title = *v;
        } else if (a == "--gps" || a == "--sound" || a == "--mirror") {
            auto n = parseIndex(*v);
            if (!n || *n > 3)
                return a + " takes a movie index 0 to 3";
            if (a == "--gps")
                o.gps = *n;
            else if (a == "--sound")
                o.sound = *n;
            else
                o.mirror.push_back(*n);
        } else if (a == "--sync") {
            auto s = parseSeconds(*v);
            if (!s)
                return "--sync takes seconds";
            o.syncRange = *s;
        } else if (a == "--start") {
            const auto eq = v->find('=');
            // "1=2.5" gives movie 1 and 2.5 seconds; without "=" both parts are none and the check
            // below refuses it.
            auto n = eq == std::string::npos ? std::nullopt : parseIndex(v->substr(0, eq));
            auto s = eq == std::string::npos ? std::nullopt : parseSeconds(v->substr(eq + 1));
            if (!n || !s || *n > 3)
                return "--start takes INDEX=SECONDS";
            o.starts[*n] = *s;
        } else if (a == "--setting") {
            auto n = parseIndex(*v);
            if (!n || *n > 2)
                return "--setting takes 0, 1 or 2";
            o.setting = *n;
        } else if (a == "--units") {
            if (*v != "metric" && *v != "imperial")
                return "--units takes metric or imperial";
            o.metric = *v == "metric";
        } else if (a == "--out") {
            if (v->empty())
                return std::string("--out needs a folder (an empty name is no folder)");
            o.outDir = *v;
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
        std::string error;
        if (!o.segments.build(std::numeric_limits<double>::infinity(), error))
            return error;
    }
    if (still) {
        if (!o.at)
            return "still needs --at SECONDS";
        if (rest.size() < 2)
            return "still needs MOVIE... OUT.png";
        // The last free argument is the picture: "a.mp4 b.mp4 out.png" leaves two movies, and the
        // count below no longer sees the picture.
        o.outPicture = rest.back();
        rest.pop_back();
    }
    if (rest.empty() || rest.size() > 4)
        return "give 1 to 4 movies";
    // "--sync 0" together with --start passes here, as a range of 0 means no matching.
    if (o.syncRange > 0 && !o.starts.empty())
        return "--sync and --start exclude each other";
    o.movies = rest;
    const size_t n = rest.size();
    const auto offered = offeredLayouts(n);
    // Without --layout the first offered one is taken, such as 3 for three movies, so the field is
    // set from here on and prepare can read it untested. With a single movie a given number is let
    // through, as prepare then uses 0.
    if (!o.layout)
        o.layout = offered.front();
    else if (n > 1 && std::find(offered.begin(), offered.end(), *o.layout) == offered.end())
        return "--layout " + std::to_string(*o.layout) + " is not offered for " + std::to_string(n) + " movies";
    for (int64_t index : o.mirror) {
        if (size_t(index) >= n)
            return "--mirror " + std::to_string(index) + " names no movie";
    }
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

ExportCommandSession::ExportCommandSession() = default;
ExportCommandSession::~ExportCommandSession() = default;

// Settles things in order of dependency: the item list first, then the start points, the segments
// on the timeline these leave, the sound, and last the overlays. Much of it lands in the
// ORBContents singleton, so it outlasts this call and other users of the singleton see it.
std::optional<std::string> ExportCommandSession::prepare(const ExportCommandOptions& options,
                                                         const std::function<void(const std::string&)>& status,
                                                         const std::function<bool()>& shouldStop)
{
    options_ = options;
    usageError_ = false;
    ORBContents& contents = ORBContents::getInstance();
    for (const auto& path : options.movies) {
        if (!CommonUtility::fileExistsAtPath(path))
            return "no such movie: " + path;
    }
    if (contents.initContentList(options.movies, std::nullopt) != ORBContents::kAllPlayable)
        return "a movie cannot be played";
    auto& items = contents.itemList();
    // Items and options.movies are matched by index from here on, so both must keep the same
    // order.
    for (size_t i = 0; i < items.size(); ++i) {
        if (!items[i]->asset()->firstTrack(media::MediaType::Video))
            return "no picture in " + options.movies[i];
    }
    if (options.outDir)
        items.front()->setExportDir(*options.outDir);
    for (int64_t index : options.mirror)
        items[size_t(index)]->setIsReverse(true);

    // Start points: matched by sound, or given by hand.
    if (options.syncRange > 0 && items.size() > 1) {
        status("matching the sound of the movies");
        std::atomic<bool> done{false};
        std::optional<std::vector<float>> offsets;
        std::mutex m;
        QStringList list;
        for (const auto& p : options.movies)
            list << QString::fromStdString(p);
        SoundMatchingGenerator::generator()->synchronizeTimeInList(
            list, float(options.syncRange),
            [&](float, std::atomic<bool>* stop) {
                if (stop && shouldStop())
                    *stop = true;
            },
            [&](std::optional<std::vector<float>> result) {
                // done is set last and under the lock, so whoever sees it and then takes the lock
                // finds the result complete.
                std::lock_guard lock(m);
                offsets = std::move(result);
                done = true;
            });
        while (!done && !shouldStop()) {
            QCoreApplication::processEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        if (!done)
            return "interrupted";
        std::lock_guard lock(m);
        // Finding no match is no failure: the export goes on with offsets empty.
        if (!offsets)
            status("the sound could not be matched; the movies start together");
        contents.setStartTimeInterval(offsets);
        contents.adjustStartPointForItemList(true);
    } else if (!options.starts.empty()) {
        for (const auto& [index, s] : options.starts)
            items[size_t(index)]->setStartTime(s);
        // The common part is as long as the shortest rest after a start point: 60 seconds started
        // at 15 leave 45, 50 started at 0 leave 50, so all items get 45.
        double common = std::numeric_limits<double>::max();
        for (const auto& item : items)
            common = std::min(common, item->duration() - item->startTime());
        if (!(common > 0))
            return "the start points leave no common part of the movies";
        for (const auto& item : items)
            item->setDurationSoundMatching(common);
    }

    // The segments, on the common timeline: a usage error when they do not fit it.
    {
        std::string error;
        // Built a second time, now against the real length, and after the start points because
        // they decide that length.
        segments_ = options.segments.build(contents.minDuration(), error);
        if (!segments_) {
            usageError_ = true;
            return error;
        }
    }

    // The main sound, extracted as a 48000 Hz WAV file.
    if (options.sound)
        contents.setMainSoundContentIndex(int32_t(*options.sound));
    // A negative index is taken as movie 0.
    const size_t soundIndex = size_t(std::max(0, contents.mainSoundContentIndex()));
    // A still picture needs no sound.
    const bool needsSound = !options.at;
    if (needsSound && (!items[soundIndex]->asset() || !items[soundIndex]->asset()->firstTrack(media::MediaType::Audio)))
        return options.movies[soundIndex] + " has no sound: the exported movie takes its sound from one movie "
                                            "(--sound INDEX)";
    if (needsSound) {
        status("extracting the sound");
        std::atomic<bool> done{false};
        std::vector<std::string> wavs;
        std::mutex m;
        const bool started = WavStreamExtractor::extractor()->extractAudioToWavFromFileList(
            {options.movies[soundIndex]}, 48000,
            [&](float, std::atomic<bool>* stop) {
                if (stop && shouldStop())
                    *stop = true;
            },
            [&](const std::vector<std::string>& paths, const std::optional<std::string>&) {
                std::lock_guard lock(m);
                wavs = paths;
                done = true;
            });
        if (!started)
            return "the sound extraction is busy";
        // shouldStop does not end this wait directly; it goes through the progress callback, and
        // the wait lasts until the final callback has set done, because that one writes into the
        // local variables above.
        waitServingEvents(done);
        std::lock_guard lock(m);
        // Asked before the result is looked at, so that a stopped extraction is not reported as
        // unreadable sound.
        if (shouldStop())
            return "interrupted";
        if (wavs.empty() || wavs.front().empty())
            return "the sound of " + options.movies[soundIndex] + " cannot be read";
        items[soundIndex]->setWavFile(wavs.front());
    }

    // Output settings, as the export will choose them.
    output_ = ExportOutputSettings{};
    // The command line wins over the stored setting, and 0 stands in when neither is there.
    const int64_t setting = options.setting ? *options.setting : UserDefaults::integerForKey(kExportSettingKey).value_or(0);
    ExportMovieSource firstMovie;
    firstMovie.asset = items.front()->asset();
    applyExportSetting(output_, setting, ORBEditMovieController::getFramerateOfItem(firstMovie));
    metric_ = options.metric ? *options.metric : ORBUtility::getcurrentSpeedSetting();

    // GPS tracks and the route map.
    std::optional<ORBGPSPositionList> track = contents.getGPSTraceLogAtTheFirstTime();
    // --gps replaces the track fetched above, and the index has to be set before the new one is
    // asked for.
    if (options.gps) {
        contents.setMainGPSContentIndex(*options.gps);
        track = contents.getGPSTraceLog();
    }
    contents.setNotDisplayGPS(options.noGps);
    // Read after setNotDisplayGPS, so --no-gps already counts.
    const bool gpsShown = contents.hasGPS() && !contents.notDisplayGPS();
    // A single movie uses direction 0 whatever --layout says; for several, the layout must be set,
    // which the parser sees to.
    const int64_t direction = items.size() == 1 ? 0 : *options.layout;
    controller_.loadThemeType(options.theme, direction);
    const ORBRect picture{0, 0, output_.renderSize.width, output_.renderSize.height};
    // The view passes from its first owner to a shared pointer, since job hands it on as well.
    routeMap_ = std::shared_ptr<ORBGPSOpenGLView>(ORBGPSOpenGLView::gpsOpenGLViewWithContainerView(picture).release());
    routeMap_->setThemeController(&controller_);
    const bool metric = metric_;
    routeMap_->setSpeedUnitSource([metric] { return metric; });
    const int64_t gpsIndex = contents.mainGPSContentIndex();
    routeMap_->setRecordingSecondOfDaySource(
        [&contents, gpsIndex] { return contents.getMainDateTakenInSecondsForItemIndex(gpsIndex); });
    routeMap_->setThemeParamLayout(direction);
    routeMap_->setMeterThemeType(options.theme);
    routeMap_->setPosList(track);
    controller_.titleLayer()->setTitle(QString::fromStdString(options.title));
    controller_.updateThemeLayout(picture, gpsShown);
    controller_.updateParamUnitString(metric, routeMap_.get());
    controller_.totalTimeLayer()->setParameterValue(
        QString::fromStdString(ORBUtility::stringFromTime(contents.minDuration())));
    // The GPS index may name no movie, so it is tested before its item is used.
    if (contents.isValidMovieIndex(gpsIndex)) {
        auto item = contents.getGPSPlayerItem();
        if (auto date = item->displayDate())
            controller_.setDisplayDate(*date, contents.getMainTimeZone().value_or(QTimeZone::utc()));
    }

    if (gpsShown)
        status("GPS overlays from movie " + std::to_string(gpsIndex));
    return std::nullopt;
}

// Call it after prepare has succeeded, as it hands on what that left in the members. The address
// of controller_ is passed along, so the session has to outlive the use of the job.
ExportJobDescription ExportCommandSession::job() const
{
    ExportJobDescription job =
        describeExportFromContents(ORBContents::getInstance(), segments_, &controller_, routeMap_, metric_);
    job.encoderPreset = options_.preset;
    return job;
}
