#pragma once
// The application's delegate: what happens when launch finishes (the service
// check, the scan of the arguments, the first opening) and when the
// application ends (running work stopped, temporary files removed).
#include <QObject>
#include <QStringList>

#include <memory>

namespace orbalo {

class ServiceCheck;
class MainWindowController;
struct ServiceCheckOptions;

class AppDelegate : public QObject {
    Q_OBJECT
public:
    explicit AppDelegate(MainWindowController* controller, QObject* parent = nullptr);
    ~AppDelegate() override;

    MainWindowController* mainWindowController() const { return mainWindowController_; }

    // Launch: the service check, the notice of the folders that could not be
    // used (see common/UsableFolders.h), then the movies of the arguments. With
    // movies the window opens them; with "--f" arguments of which none names
    // a movie the user is told and the application quits; with nothing to
    // open the window waits for the user with the open dialog.
    void applicationDidFinishLaunching(const QStringList& arguments);

    // The service availability check (once per launch).
    void checkServiceAvailable();
    bool isServiceAvailable() const;
    // Shows the open dialog when launch had nothing to open (on by default).

    // The end of the application: stops running work, removes the temporary
    // files of this run, and quits the event loop with code 0.
    void terminate();
    // What terminate does before quitting (also run when the loop ends otherwise).
    void applicationWillTerminate();

private:
    MainWindowController* mainWindowController_;
    std::unique_ptr<ServiceCheck> serviceCheck_;
    bool terminated_ = false;
};

} // namespace orbalo
