/*
 * Ties the start and end of the application to the main window's controller. Launching starts the
 * service check, sorts the arguments, shows the window with its notices and then opens the movies.
 * Quitting, the end of the event loop and destruction all lead to applicationWillTerminate, whose
 * terminated_ flag lets the cleanup run once.
 */
#include "app/launch/AppDelegate.h"

#include "app/dialogs/Alerts.h"
#include "app/dialogs/FolderNotice.h"
#include "app/launch/AppTemporaryFiles.h"
#include "app/launch/AppTrace.h"
#include "app/launch/LaunchArguments.h"
#include "app/mainwindow/MainWindowController.h"
#include "app/mainwindow/MainWindow.h"
#include "app/service/ServiceConfiguration.h"
#include "app/service/ServiceCheck.h"
#include "common/CommonUtility.h"
#include "common/Localization.h"

#include <QApplication>
#include <QSessionManager>
#include <QTimer>

namespace orbalo {

AppDelegate::AppDelegate(MainWindowController* controller, QObject* parent) : QObject(parent), mainWindowController_(controller)
{
    // The service is asked about at the time of each call, so an answer that arrives after launch
    // still counts.
    mainWindowController_->setServiceAvailable([this] { return isServiceAvailable(); });
    connect(mainWindowController_, &MainWindowController::quitRequested, this, &AppDelegate::terminate);
    connect(qApp, &QCoreApplication::aboutToQuit, this, &AppDelegate::applicationWillTerminate);
    // The desktop session ending: the same question as quitting, when the session lets the program ask.
    connect(qApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager& manager) {
        const bool mayAsk = manager.allowsInteraction();
        // A refusal stops the desktop session from ending, whether or not a question could be
        // shown.
        if (!mainWindowController_->mayEndSession(mayAsk))
            manager.cancel();
        // Permission to interact was granted by allowsInteraction, so it is given back once the
        // question is settled.
        if (mayAsk)
            manager.release();
    });
}

// Unless the cleanup has already run, this uses the controller, which must then still exist.
AppDelegate::~AppDelegate()
{
    applicationWillTerminate();
}

void AppDelegate::checkServiceAvailable()
{
    if (serviceCheck_)
        return;
    serviceCheck_ = std::make_unique<ServiceCheck>();
    const auto language = CommonUtility::getOSLanguage();
    serviceCheck_->start(ServiceConfiguration::getConfiguration().getServiceInfoUri(),
                         QString::fromStdString(CommonUtility::currentRegion()),
                         language ? std::optional<QString>(QString::fromStdString(*language)) : std::nullopt);
}

bool AppDelegate::isServiceAvailable() const
{
    // Answers false until a check has been started.
    return serviceCheck_ && serviceCheck_->isServiceAvailable();
}

void AppDelegate::applicationDidFinishLaunching(const QStringList& arguments)
{
    checkServiceAvailable();
    std::vector<std::string> args;
    for (const QString& a : arguments)
        args.push_back(a.toStdString());
    const LaunchArguments launch = scanLaunchArguments(args);
    // Paths that cannot be opened are named with the reason.
    const QString problems = launchProblems(launch);
    // Without hostStyle, an empty list of movies is no reason to quit, and the window is shown as
    // usual.
    if (launch.movies.empty() && launch.hostStyle) {
        // Started by the host with nothing usable: tell the user why and end.
        alerts::showAlertText(nullptr, "SOME_MODULE_LOST_MSG",
                              problems + QStringLiteral("\n\n") + localizedText("LAUNCH_NOTHING_TO_OPEN_MSG"));
        // Queued, because exit() has no effect before the event loop is running.
        QTimer::singleShot(0, this, &AppDelegate::terminate);
        return;
    }
    // Shown first, so that the notices below have a window to belong to.
    mainWindowController_->showWindow();
    // The folders main checked before anything used them.
    foldernotice::showStartNotice(mainWindowController_->window(), usablefolders::checkAtStart());
    if (!problems.isEmpty())
        alerts::showAlertText(mainWindowController_->window(), "LAUNCH_NOT_FOUND_MSG",
                              launch.movies.empty()
                                  ? problems
                                  : problems + QStringLiteral("\n\n") + localizedText("LAUNCH_OTHERS_OPENED_MSG"));
    // Started with nothing to open, the window welcomes the user with its
    // open button and the sets opened lately.
    if (!launch.movies.empty())
        mainWindowController_->openContentList(launch.movies);
}

void AppDelegate::applicationWillTerminate()
{
    if (terminated_)
        return;
    // Set before the work, so that a call arriving during the shutdown returns at once.
    terminated_ = true;
    if (serviceCheck_)
        serviceCheck_->stop();
    // Running work is stopped before its temporary files are removed.
    mainWindowController_->shutdown();
    apptemp::removeRunFiles();
    apptrace::note(QStringLiteral("temporary files removed"));
}

void AppDelegate::terminate()
{
    // The cleanup comes first; the aboutToQuit signal that follows exit() then finds it done.
    applicationWillTerminate();
    QCoreApplication::exit(0);
}

} // namespace orbalo
