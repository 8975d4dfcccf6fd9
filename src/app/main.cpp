// orbalo: the desktop application. Started by the host with "--f MOVIE" pairs
// or by a user with movie paths (or none).
#include "app/launch/AppDelegate.h"
#include "app/launch/LaunchArguments.h"
#include "app/launch/Application.h"
#include "app/launch/QuitSignals.h"
#include "app/mainwindow/MainWindowController.h"
#include "common/UsableFolders.h"

#include <QTimer>

#include <iostream>

using namespace orbalo;

int main(int argc, char** argv)
{
    // Answered without a display, before anything else is set up.
    switch (launchQuery(std::vector<std::string>(argv, argv + argc))) {
    case LaunchQuery::Help:
        std::cout << launchUsage();
        return 0;
    case LaunchQuery::Version:
        std::cout << "orbalo " << ORBALO_VERSION << "\n";
        return 0;
    case LaunchQuery::None:
        break;
    }
    // Before Qt or the sound server read the folders' variables; the delegate tells the user.
    usablefolders::checkAtStart();
    Application app(argc, argv);
    MainWindowController controller;
    app.setController(&controller);
    AppDelegate delegate(&controller);
    quitsignals::install([&delegate] { delegate.terminate(); });
    QTimer::singleShot(0, &delegate, [&] { delegate.applicationDidFinishLaunching(QCoreApplication::arguments()); });
    const int code = app.exec();
    app.setController(nullptr);
    return code;
}
