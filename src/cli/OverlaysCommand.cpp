// orbalo-cli overlays: renders the meter overlays and the route map of a theme
// over a dark checkerboard (so that transparency shows), for review.
#include "cli/CliSupport.h"
#include "cli/CommandTable.h"
#include "cli/OutputFile.h"

#include "gps/GPSDataParser.h"
#include "overlay/OverlayScene.h"
#include "overlay/OverlayState.h"
#include "overlay/SampleRoute.h"

#include <QGuiApplication>
#include <QPainter>

#include <cmath>
#include <cstdlib>
#include <iostream>

namespace orbalo {

namespace {

// Shown in the help, in the usage error and in the command registration.
const char* kSynopsis = "overlays --theme A|B|C --layout 0-6 [--width W --height H] [--speed V --max M] [--title TEXT] "
                        "[--track LOG] [--time T] [--no-gps] [--force] OUT.png";

void printHelp()
{
    std::cout << "Usage: orbalo-cli " << kSynopsis << "\n\n"
              << "Renders the speed meter, the parameter plates, the title, the date-and-time plates and the\n"
              << "route map of a theme over a dark checkerboard.\n"
              << "  --theme A|B|C     theme type\n"
              << "  --layout 0-6      parameter layout 0 to 6 (1 is the vertical one)\n"
              << "  --width, --height picture size (1920 x 1080)\n"
              << "  --speed V         speed shown by the meter (default: the track's speed at the time)\n"
              << "  --max M           the meter's maximum (default: the track's maximum)\n"
              << "  --title TEXT      title text\n"
              << "  --track LOG       a GPS log (RMC sentences); a made-up route of 600 fixes otherwise\n"
              << "  --time T          seconds into the track (default: 60 % of it)\n"
              << "  --no-gps          lay out as without GPS: the meters are hidden\n"
              << "  --force           replace OUT.png when it is there already (never LOG, never a link)\n";
}

// Cells are a 48th of the width but at least 8 pixels: 1920 gives cells of 40, while a width of 16
// would give 0, and the loops would not advance. Cells reaching over the right or lower edge are
// clipped by the painter. The parity of column plus row makes the two greys alternate in both
// directions.
QImage checkerboard(QSize size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    const int cell = std::max(8, size.width() / 48);
    for (int y = 0; y < size.height(); y += cell) {
        for (int x = 0; x < size.width(); x += cell) {
            p.fillRect(x, y, cell, cell, ((x / cell + y / cell) % 2) ? QColor(58, 62, 70) : QColor(42, 45, 52));
        }
    }
    return image;
}

// Goes from arguments to track, state, scene and picture. The cheap checks of options and output
// name come first, so a wrong command line ends before Qt is started or a log is read.
int run(const std::vector<std::string>& args)
{
    cli::ArgReader reader(args);
    // -1 marks an option not given; both are required and are tested after the loop.
    long long theme = -1, layout = -1;
    int width = 1920, height = 1080;
    // Left empty, these mean that the value is derived from the track.
    std::optional<double> speed, maxSpeed, time;
    std::string title, trackPath;
    bool gps = true;
    bool force = false;
    while (!reader.atEnd() && reader.peek().rfind("--", 0) == 0) {
        if (reader.take("--help")) {
            printHelp();
            return cli::kExitOk;
        }
        // Copied before the reader moves on, because the name is still needed to read the value,
        // to choose the branch and to word the errors.
        const std::string option = reader.peek();
        if (reader.take("--no-gps")) {
            gps = false;
            continue;
        }
        if (reader.take("--force")) {
            force = true;
            continue;
        }
        // The flags without a value have been dealt with above, so from here on an option is
        // expected to have one. A new flag belongs above this line, or it would swallow the next
        // argument.
        reader.next();
        auto value = reader.value(option);
        if (!value) {
            return cli::kExitUsage;
        }
        if (option == "--theme") {
            if (*value != "A" && *value != "B" && *value != "C") {
                return cli::usageError("--theme takes A, B or C");
            }
            // Turns the letter into the number the scene works with: A is 0, B is 1, C is 2.
            theme = (*value)[0] - 'A';
        } else if (option == "--layout") {
            const auto n = cli::parseInt(*value);
            if (!n || *n < 0 || *n > 6) {
                return cli::usageError("--layout takes 0 to 6");
            }
            layout = *n;
        } else if (option == "--width" || option == "--height") {
            // One branch serves both sizes: the conditional that follows yields the variable
            // itself, so the assignment goes to width or height.
            const auto n = cli::parseInt(*value);
            if (!n || *n < 16 || *n > 8192) {
                return cli::usageError(option + " takes 16 to 8192");
            }
            (option == "--width" ? width : height) = *n;
        } else if (option == "--speed" || option == "--max" || option == "--time") {
            // Infinity and NaN are refused here for all three options; negative numbers pass.
            const auto v = cli::parseDouble(*value);
            if (!v || !std::isfinite(*v)) {
                return cli::usageError(option + " takes a number");
            }
            (option == "--speed" ? speed : option == "--max" ? maxSpeed : time) = *v;
        } else if (option == "--title") {
            title = *value;
        } else if (option == "--track") {
            trackPath = *value;
        } else {
            return cli::usageError("unknown option " + option);
        }
    }
    const auto rest = reader.rest();
    if (theme < 0 || layout < 0 || rest.size() != 1) {
        return cli::usageError(std::string("usage: orbalo-cli ") + kSynopsis);
    }
    // Naming the log as an input makes refuseOutput turn it down as the target even with --force.
    cli::OutputRules rules;
    rules.replace = force;
    if (!trackPath.empty()) {
        rules.inputs.push_back({trackPath, "the GPS log"});
    }
    if (auto refused = cli::refuseOutput(rest.front(), rules)) {
        return *refused;
    }

    // Qt needs the application object before text is drawn, and it has to outlive the painting, so
    // it is held until run() returns.
    const auto app = cli::makeGuiApplication();

    GPSPositionList track;
    if (!trackPath.empty()) {
        const auto read = GPSDataParser::readPositionsFromFile(trackPath);
        if (!read) {
            return cli::failure("cannot read " + trackPath);
        }
        track = *read;
        // An empty log is refused because front() and back() are called on the track below.
        if (track.empty()) {
            return cli::failure("no GPS fixes in " + trackPath);
        }
    } else {
        track = sampleRoute(600);
    }

    // Time is counted from the first fix, so span is the seconds between the first and the last
    // one, and 0 for a single fix.
    const int64_t first = track.front()->timeInSecond();
    const double span = double(track.back()->timeInSecond() - first);
    OverlayState state;
    state.theme = theme;
    state.paramLayout = layout;
    state.title = title;
    state.shown = gps;
    state.track = track;
    state.gpsStart = double(first);
    state.duration = span;
    // Midnight UTC of the current day, not a date from the log.
    state.displayDate = QDateTime(QDate::currentDate(), QTime(0, 0), QTimeZone::utc());
    // Hours, minutes and seconds of the span: 3725 s gives 01:02:05.
    state.totalTimeText =
        QString::asprintf("%02d:%02d:%02d", int(span) / 3600, int(span) / 60 % 60, int(span) % 60).toStdString();

    OverlayScene scene;
    const QSize size(width, height);
    // The scene is laid out for theme, layout and size first, then the overlays are set up from
    // the state, and only then fed with a moment of the track.
    scene.layout(theme, layout, size, gps);
    auto& controller = scene.controller();
    setUpOverlays(controller, scene.routeMap(), state, size);
    if (!gps) {
        controller.titleLayer()->updateHidden();
    }
    // Without --time the moment is 60 % of the span in whole seconds: 599 s gives 359.4 and so
    // 359.
    feedOverlays(controller, &scene.routeMap(), state, time.value_or(std::floor(span * 0.6)));
    // Set after feedOverlays, so that the values of the options are the last ones the meter
    // receives.
    if (maxSpeed) {
        controller.velocimeterLayer()->setMaxSpeed(float(*maxSpeed));
    }
    // With --max alone the meter's present speed is read back and set again, so that setSpeed
    // follows a change of the maximum in that case too.
    if (speed || maxSpeed) {
        controller.velocimeterLayer()->setSpeed(float(speed.value_or(controller.velocimeterLayer()->speed())));
    }

    // The background is painted first, as the scene is drawn over it.
    QImage picture = checkerboard(size);
    scene.render(picture);
    std::string error;
    auto pending = cli::PendingOutput::create(rest.front(), &error);
    if (!pending) {
        return cli::failure(error);
    }
    // The format is named because Qt would otherwise choose it by the file's suffix, and the
    // temporary file bears the target's name, whatever that ends in.
    if (!picture.save(QString::fromStdString(pending->path().string()), "PNG")) {
        return cli::failure("cannot write " + rest.front());
    }
    // Until this succeeds the picture exists only in the temporary folder, which pending removes
    // on the way out.
    if (auto failed = pending->commit(force)) {
        return *failed;
    }
    return cli::kExitOk;
}

// Registers the command at program start, through the constructor of this object.
const cli::CommandRegistration registration("overlays", kSynopsis,
                                            "Renders a theme's meter overlays and route map for review",
                                            "orbalo-cli overlays --theme C --layout 3 --title Climb meters.png",
                                            run);

} // namespace

} // namespace orbalo
