#pragma once
// An application-modal progress window: a title, a determinate bar and a
// Cancel button that really cancels. Used while the movies' sound is extracted
// ("LAUNCHDIALOG_WAITFORLAUNCH") and while it is matched ("SOUND_MATCHING_PRG").
#include <QDialog>

class QProgressBar;
class QPushButton;
class QLabel;

namespace orbalo {

class ProgressWindow : public QDialog {
    Q_OBJECT
public:
    // titleKey: the localisation key of the window's title and message.
    explicit ProgressWindow(const char* titleKey, QWidget* parent = nullptr);
    // A title and a message of their own keys.
    ProgressWindow(const char* titleKey, const char* messageKey, QWidget* parent = nullptr);

    // The bar, 0 ... 100.
    void updateProgress(double percent);
    int progressValue() const;
    // The bar also says its percentage.
    void setPercentShown(bool shown);
    void setMessage(const QString& message);
    QString message() const;
    QPushButton* cancelButton() const { return cancel_; }
    // Shows the window centred over its parent (or the screen), modal.
    void showCentred();

signals:
    void cancelRequested();

protected:
    // Closing the window or Escape asks to cancel; the owner closes it.
    void reject() override;

private:
    QProgressBar* bar_;
    QPushButton* cancel_;
    QLabel* message_;
};

} // namespace orbalo
