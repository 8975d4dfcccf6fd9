/*
 * Sets up and tears down the state that the shell tests share, and holds the helpers that drive
 * the controller. SetUp prepares the process-wide settings (test paths, a configuration file, the
 * temporary base, the alert answers) before it makes the controller, and TearDown undoes the
 * temporary base only after the controller is gone. Opening is asynchronous, so open turns the
 * controller's signals into a blocking call that returns the outcome.
 */
#include "ShellFixture.h"

#include "DemoMovies.h"

#include "app/dialogs/Alerts.h"
#include "app/launch/Application.h"
#include "app/service/ServiceConfiguration.h"
#include "common/CommonUtility.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

#include <cstdlib>

namespace orbalo {

std::string makeMovie(const fs::path& path, double seconds, bool video, bool sound)
{
    std::vector<std::string> args;
    if (video)
        args.insert(args.end(), {"-f", "lavfi", "-i", "testsrc2=s=160x90:r=25:d=" + std::to_string(seconds)});
    if (sound)
        args.insert(args.end(),
                    {"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=48000:d=" + std::to_string(seconds), "-c:a",
                     "aac", "-b:a", "64k"});
    // ffmpeg applies options to the next file named, so the picture encoder is chosen after both
    // inputs; before an input it would choose a decoder.
    if (video)
        args.insert(args.end(), {"-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p"});
    args.insert(args.end(), {"-shortest", path.string()});
    testsupport::ffmpeg(args);
    return path.string();
}

double pictureDifference(const QImage& a, const QImage& b)
{
    // Two null pictures have equal sizes, so the null test is needed too: it keeps the mean below
    // from dividing 0 by 0.
    if (a.size() != b.size() || a.isNull())
        return 255;
    const QImage ga = a.convertToFormat(QImage::Format_Grayscale8), gb = b.convertToFormat(QImage::Format_Grayscale8);
    double sum = 0;
    for (int y = 0; y < ga.height(); ++y)
        for (int x = 0; x < ga.width(); ++x)
            sum += std::abs(int(ga.constScanLine(y)[x]) - int(gb.constScanLine(y)[x]));
    return sum / (double(ga.width()) * ga.height());
}

bool waitUntil(const std::function<bool()>& condition)
{
    const QDeadlineTimer deadline(kWaitMs);
    while (!condition() && !deadline.hasExpired())
        QTest::qWait(10);
    // Asked once more, so a condition that came true during the last wait still counts.
    return condition();
}

void ShellTest::SetUp()
{
    if (!testsupport::haveFfmpeg())
        GTEST_SKIP() << "no ffmpeg";
    QStandardPaths::setTestModeEnabled(true);
    Application::applyLook(*qApp);
    // The service check asks a port of this machine where nothing listens.
    testsupport::writeFile(ServiceConfiguration::getConfiguration().configurationFilePath().toStdString(),
                           "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>EnabledDevConfiguration</key>"
                           "<true/><key>UriPersonalSpaceBaseURL</key><string>https://127.0.0.1:1/api</string>"
                           "</dict></plist>");
    CommonUtility::setTemporaryBase(temp.path().string());
    alerts::setAutomaticAnswers(true);
    alerts::takeOffersAutomatically(false);
    alerts::clearShownKeys();
    controller = std::make_unique<MainWindowController>(SessionServices::own());
    controller->showWindow();
}

void ShellTest::TearDown()
{
    // The controller goes first, so that it is destroyed while the temporary base it worked with
    // is still set.
    controller.reset();
    CommonUtility::setTemporaryBase({});
}

OpeningOutcome ShellTest::open(const std::vector<std::string>& movies)
{
    // Both spies are connected before the call, so a signal sent while it runs is recorded as
    // well.
    QSignalSpy ended(controller.get(), &MainWindowController::openingEnded);
    QSignalSpy ready(controller.get(), &MainWindowController::playersReady);
    controller->openContentList(movies);
    if (!controller->isOpening() && ended.isEmpty())
        return OpeningOutcome::Failed; // nothing was started
    if (ended.isEmpty()) {
        EXPECT_TRUE(ended.wait(kWaitMs));
    }
    if (ended.isEmpty())
        return OpeningOutcome::Failed;
    const auto outcome = ended.at(0).at(0).value<OpeningOutcome>();
    // playersReady may have come together with the end; waiting again would then run into the
    // timeout.
    if (outcome == OpeningOutcome::Opened && ready.isEmpty()) {
        EXPECT_TRUE(ready.wait(kWaitMs));
    }
    return outcome;
}

std::vector<std::string> ShellTest::wavFiles() const
{
    std::vector<std::string> files;
    std::error_code ec;
    // With the error code nothing is thrown: a folder that cannot be read makes the iterator equal
    // to the end, and the list stays empty or short.
    for (fs::recursive_directory_iterator it(temp.path(), ec), end; it != end; it.increment(ec))
        if (it->path().extension() == ".wav")
            files.push_back(it->path().string());
    return files;
}

std::vector<std::string> ShellTest::twoMoviesWithTracks() const
{
    return testsupport::demoMovies(dir / "footage", 2, 2);
}

} // namespace orbalo
