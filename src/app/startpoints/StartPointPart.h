#pragma once
// The start points' part of the window: the playback-point button opens the
// dialog that aligns the movies by their sound (with a progress window that
// can be cancelled), and the Sync check box opens the start-point field to
// type movie B's start point against movie A's. Both are edits of the session.
#include "session/ProjectChoices.h"
#include "session/StartPointAdjustment.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>

class QWidget;

namespace orbalo {

class AlignmentDialog;
class ProgressWindow;
class ProjectSession;
class RightPanelContent;

// A typed number of seconds ("2.5", "-1", "2.5 s"); none for anything else.
std::optional<double> parseSeconds(const QString& text);

class StartPointPart : public QObject {
    Q_OBJECT
public:
    StartPointPart(ProjectSession& session, RightPanelContent& panel, QWidget* window);
    ~StartPointPart() override;

    // Opens the dialog (the playback-point button).
    void adjustSetting();
    // Starts an alignment with the dialog's row.
    void startAdjustcall(int row);
    bool isAdjusting() const { return adjustment_ != nullptr; }

    AlignmentDialog* dialog() const { return adjustSelect_; }
    ProgressWindow* progressWindow() const { return progress_; }
    // Asked when Cancel is chosen in the progress window: true stops the
    // alignment (by default a yes/no question).
    void setCancelConfirmation(std::function<bool()> confirm) { confirmCancel_ = std::move(confirm); }

signals:
    // An alignment ended (its progress window is closed).
    void adjustmentEnded(const StartPointAdjustmentResult& result);

private:
    void sessionChanged(ProjectChanges what);
    void showStartPoint();
    void takeTypedStartPoint();
    void askToCancel();
    void adjustmentFinished(const StartPointAdjustmentResult& result);
    void closeProgressWindow();

    ProjectSession& session_;
    RightPanelContent& panel_;
    QWidget* window_;
    AlignmentDialog* adjustSelect_ = nullptr;
    QPointer<ProgressWindow> progress_;
    StartPointAdjustment* adjustment_ = nullptr;
    std::function<bool()> confirmCancel_;
    bool askingToCancel_ = false; // the question runs an event loop of its own
};

} // namespace orbalo
