#pragma once
// The opening of a list of movies on the project session, with its windows:
// the extraction progress window, the sound matching window when the session
// matches sound, and the alerts of a failed opening. Cancel always ends the
// progress windows and leaves the window as it was. A set refused for some of
// its movies names them and offers to open the others; an opening with notes
// (a damaged movie) lists them. The session reports on the main thread;
// nothing here waits for a worker.
#include "app/dialogs/ProgressWindow.h"
#include "session/ProjectSession.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>

class QWidget;

namespace orbalo {

class OpeningPipeline : public QObject {
    Q_OBJECT
public:
    OpeningPipeline(ProjectSession& session, QWidget* window, QObject* parent = nullptr);
    ~OpeningPipeline() override;

    // Starts opening the movies (1 to 4 existing files); false when an opening
    // is already running.
    bool start(const std::vector<std::string>& movies);
    // Asks the running opening to stop; its end comes as usual.
    void cancel();
    bool isRunning() const { return running_; }

    ProgressWindow* extractionWindow() const { return extraction_; }
    ProgressWindow* matchingWindow() const { return matching_; }

signals:
    // The opening ended; on Opened the window should show the new movies.
    void ended(OpeningResult result);

private:
    void progressed(const OpeningProgress& progress);
    void completed(const OpeningResult& result);
    void closeWindows();

    ProjectSession& session_;
    QPointer<QWidget> window_;
    QPointer<ProgressWindow> extraction_;
    QPointer<ProgressWindow> matching_;
    size_t movieCount_ = 0;
    bool running_ = false;
};

// The alert key of a failed opening (none for a cancelled or opened one).
const char* openingAlertKey(const OpeningResult& result);
// The file names of the movies an opening could not use, one a line.
QString unusableMoviesText(const OpeningResult& result);
// What the user should know of an opening that succeeded (a damaged movie
// plays only its first part, …), for the notice bar.
QStringList openingWarnings(const OpeningResult& result);

} // namespace orbalo
