/*
 * Connects the right panel's start-point controls to the session, and runs the alignment by sound.
 * Typed offsets go from the field through parseSeconds to the session's setStartTimes, and the
 * field is then written again from the session, which holds the true values. An alignment goes
 * from the dialog to startAdjustcall, which creates the run and its progress window, and ends in
 * adjustmentFinished. adjustment_ is non-null exactly while a run is current, and that blocks a
 * second one. The cancel question may outlast the run, so askToCancel and adjustmentFinished share
 * the closing of the window through askingToCancel_.
 */
#include "app/startpoints/StartPointPart.h"

#include "app/dialogs/Alerts.h"
#include "app/dialogs/ProgressWindow.h"
#include "app/rightpanel/RightPanel.h"
#include "app/startpoints/AlignmentDialog.h"
#include "common/Localization.h"
#include "session/ProjectSession.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRegularExpression>

#include <cmath>

namespace orbalo {

namespace {

// The movie whose start point the field shows and sets, against movie A.
constexpr size_t kTypedMovie = 1;

// Only PastEnd has a message of its own; the other refusals share the one about the common part.
// Without a default label the compiler can warn when a new refusal is not listed.
const char* refusalKey(StartPointRefusal refusal)
{
    switch (refusal) {
    case StartPointRefusal::PastEnd: return "START_POINT_PAST_END_MSG";
    case StartPointRefusal::WrongCount:
    case StartPointRefusal::NotANumber:
    case StartPointRefusal::ShortCommonPart: break;
    }
    return "START_POINT_SHORT_COMMON_MSG";
}

} // namespace

std::optional<double> parseSeconds(const QString& text)
{
    QString t = text.trimmed();
    // Drops a unit at the end with the space before it: "2,5 s" becomes "2,5", then "2.5" with the
    // next line, and is read as 2.5.
    t.remove(QRegularExpression(QStringLiteral("\\s*s$")));
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double seconds = QLocale::c().toDouble(t, &ok);
    // The conversion can accept words such as "inf" and "nan", which are no usable start point.
    if (!ok || !std::isfinite(seconds))
        return std::nullopt;
    return seconds;
}

StartPointPart::StartPointPart(ProjectSession& session, RightPanelContent& panel, QWidget* window)
    : QObject(window), session_(session), panel_(panel), window_(window)
{
    // The default question; setCancelConfirmation can replace it, for instance with an answer that
    // opens no window.
    confirmCancel_ = [this] { return alerts::askQuestion(window_, "MESSAGE_CANCEL_SOUND_MATCHING"); };
    connect(panel_.btnAdjustPlayback, &QPushButton::clicked, this, &StartPointPart::adjustSetting);
    connect(panel_.adjustStartPointCheckbox, &QCheckBox::toggled, panel_.adjustStartPointTextField,
            &QLineEdit::setEnabled);
    connect(panel_.adjustStartPointTextField, &QLineEdit::editingFinished, this,
            &StartPointPart::takeTypedStartPoint);
    connect(&session_, &ProjectSession::changed, this, &StartPointPart::sessionChanged);
}

StartPointPart::~StartPointPart() = default;

void StartPointPart::sessionChanged(ProjectChanges what)
{
    if (what & ProjectChange::Movies) {
        const bool several = session_.movieCount() >= 2;
        panel_.btnAdjustPlayback->setEnabled(several);
        panel_.adjustStartPointCheckbox->setEnabled(several);
        // The field needs both conditions, several movies and the ticked box; the toggled
        // connection alone looks only at the box.
        panel_.adjustStartPointTextField->setEnabled(several && panel_.adjustStartPointCheckbox->isChecked());
    }
    // A new order counts too, as another movie may then stand in second place.
    if (what & (ProjectChange::Movies | ProjectChange::Order | ProjectChange::StartPoints))
        showStartPoint();
}

void StartPointPart::showStartPoint()
{
    std::vector<double> starts;
    for (size_t i = 0; i < session_.movieCount(); ++i)
        starts.push_back(session_.startTime(i));
    // In the user's way of writing numbers ("1,50" in German); the field reads both marks.
    QLocale shown;
    // A group separator could not be read back: 1234.5 shown as "1,234.50" would become "1.234.50"
    // in parseSeconds and be refused.
    shown.setNumberOptions(QLocale::OmitGroupSeparator);
    // With fewer than two movies there is no offset to show, and the field is emptied.
    const QString text = starts.size() > kTypedMovie
                             ? shown.toString(offsetFromFirst(starts, kTypedMovie), 'f', 2)
                             : QString();
    panel_.adjustStartPointTextField->setText(text);
}

void StartPointPart::takeTypedStartPoint()
{
    QLineEdit* field = panel_.adjustStartPointTextField;
    if (session_.movieCount() <= kTypedMovie || !field->isEnabled())
        return;
    // Copied before showStartPoint replaces the field's text, since the alert quotes what was
    // typed.
    const QString typed = field->text();
    std::vector<double> starts;
    for (size_t i = 0; i < session_.movieCount(); ++i)
        starts.push_back(session_.startTime(i));
    const auto seconds = parseSeconds(typed);
    if (!seconds) {
        // The field is put back before the alert, so the refused text is gone if losing the focus
        // ends the editing a second time.
        showStartPoint();
        alerts::showAlert(window_, "START_POINT_NOT_NUMBER_MSG", typed);
        return;
    }
    const std::vector<double> wanted = startPointsWithOffset(starts, kTypedMovie, *seconds);
    // A returned value means the session refused the start points; an empty one means they were
    // taken.
    if (auto refusal = session_.setStartTimes(wanted, UiText::tr("Move Start Point of Movie B"))) {
        showStartPoint();
        alerts::showAlert(window_, refusalKey(*refusal));
        return;
    }
    // Shows the accepted value in the field's own format: "2.5 s" turns into "2.50" where the
    // decimal mark is a point.
    showStartPoint();
}

void StartPointPart::adjustSetting()
{
    if (isAdjusting())
        return;
    // Created at the first use and then kept, so the dialog still knows the row of the last
    // started alignment when it is opened again.
    if (!adjustSelect_) {
        adjustSelect_ = new AlignmentDialog(window_);
        connect(adjustSelect_, &AlignmentDialog::startAdjustcall, this, &StartPointPart::startAdjustcall);
    }
    adjustSelect_->showCentred();
}

void StartPointPart::startAdjustcall(int row)
{
    // Checked again here, as this method is public and can be called without the dialog.
    if (isAdjusting() || session_.movieCount() < 2)
        return;
    // The row is cast straight to StartPointSearch, so the dialog's rows and that enumeration must
    // stay in the same order. A row outside 0 to 3 means no search.
    const auto search = row >= 0 && row <= 3 ? StartPointSearch(row) : StartPointSearch::None;
    adjustment_ = new StartPointAdjustment(session_, search, this);
    progress_ = new ProgressWindow("EDITDIALOG_BUTTON_PLAYBACKPOINT", "PLAYPOSITIONDIALOG_PROGRESS", window_);
    progress_->setPercentShown(true);
    progress_->cancelButton()->setAccessibleName(UiText::tr("Cancel Alignment"));
    connect(progress_, &ProgressWindow::cancelRequested, this, &StartPointPart::askToCancel);
    // The run reports a fraction and the window takes percent: 0.25 is shown as 25. With the
    // window as context, the connection ends when the window is deleted.
    connect(adjustment_, &StartPointAdjustment::progressed, progress_,
            [this](double fraction) { progress_->updateProgress(fraction * 100.0); });
    connect(adjustment_, &StartPointAdjustment::finished, this, &StartPointPart::adjustmentFinished);
    progress_->showCentred();
    // Started last, with the signals connected and the window open, so that even an immediate end
    // is received and finds a window to close.
    adjustment_->start();
}

void StartPointPart::askToCancel()
{
    // The last condition stops a second click on Cancel from opening another question on top of
    // the first.
    if (!adjustment_ || adjustment_->isCancelled() || askingToCancel_)
        return;
    // The run may end while the question is open: its window is closed only
    // once the question is answered, as the question came from its button.
    askingToCancel_ = true;
    const bool stop = confirmCancel_();
    askingToCancel_ = false;
    // adjustment_ is read again because the run may have ended during the question.
    // adjustmentFinished then only hid the window and left it to be closed here, whatever the
    // answer was.
    if (!adjustment_) {
        closeProgressWindow();
        return;
    }
    if (!stop)
        return;
    // The window stays until the run has stopped, so that nothing else starts meanwhile.
    adjustment_->cancel();
    progress_->setMessage(localizedText("PLAYPOSITIONDIALOG_STOPPING"));
    progress_->cancelButton()->setEnabled(false);
}

void StartPointPart::closeProgressWindow()
{
    if (!progress_)
        return;
    // Deleted later, not at once, because this can run inside a signal of the window itself. The
    // pointer is cleared here since QPointer would do so only at the actual deletion.
    progress_->hide();
    progress_->deleteLater();
    progress_ = nullptr;
}

void StartPointPart::adjustmentFinished(const StartPointAdjustmentResult& result)
{
    // The run is the sender of this signal, so it must outlive the call. Clearing adjustment_
    // first makes isAdjusting() false for the alerts below and for the receivers of
    // adjustmentEnded.
    adjustment_->deleteLater();
    adjustment_ = nullptr;
    if (progress_)
        progress_->updateProgress(100.0);
    // While the cancel question is open the window is only hidden; askToCancel deletes it after
    // the answer.
    if (askingToCancel_ && progress_)
        progress_->hide();
    else
        closeProgressWindow();
    using R = StartPointAdjustmentResult;
    if (result.outcome == R::Outcome::Failed) {
        switch (result.failure) {
        case R::Failure::Busy: alerts::showAlert(window_, "ADJUST_BUSY_MSG"); break;
        case R::Failure::NoMatch: alerts::showAlert(window_, "ADJUST_NO_MATCH_MSG"); break;
        case R::Failure::MoviesChanged: alerts::showAlert(window_, "ADJUST_MOVIES_CHANGED_MSG"); break;
        case R::Failure::Refused:
            // A refusal without a stated reason is reported as a too short common part.
            alerts::showAlert(window_, refusalKey(result.refusal.value_or(StartPointRefusal::ShortCommonPart)));
            break;
        // These two end without an alert.
        case R::Failure::NotEnough:
        case R::Failure::None: break;
        }
    }
    if (window_) {
        window_->raise();
        window_->activateWindow();
    }
    emit adjustmentEnded(result);
}

} // namespace orbalo
