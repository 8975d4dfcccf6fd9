#pragma once
// The export window: where the movie goes, a progress bar with its percentage
// and a Cancel button. It is application-modal while shown: nothing else can
// be started. Cancel, Escape and the close box only ask the owner to cancel
// (cancelRequested); the owner closes the window when the export has ended.
#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

namespace orbalo {

class ExportWindow : public QDialog {
    Q_OBJECT
public:
    explicit ExportWindow(QWidget* parent = nullptr);

    // Where the result goes; the window grows to show all of it.
    void setSavingDstStr(const QString& text);
    // 0 ... 100 on the bar and as "N%".
    void setProgress(int percent);
    // What is being done, over the destination ("Saving..." unless told otherwise).
    void setHeading(const QString& text);
    int progress() const;
    // Back to 0 % and ready to be shown again.
    void reset();
    // Shows the window centred over its parent, modal, without waiting.
    void showCentred();
    // Closes the window without asking (the export has ended).
    void closeForced();

    QPushButton* cancelButton() const { return cancel_; }
    QProgressBar* progressBar() const { return bar_; }
    QLabel* percentText() const { return percent_; }
    QLabel* destinationText() const { return destination_; }

signals:
    void cancelRequested();

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    QLabel* saving_;
    QLabel* destination_;
    QProgressBar* bar_;
    QLabel* percent_;
    QPushButton* cancel_;
    bool forceClose_ = false;
};

namespace exportwindow {
// The width of a button fitted to its caption: the caption's width plus 20,
// at least minWidth.
int fittedButtonWidth(const QPushButton& button, int minWidth = 80);
} // namespace exportwindow

} // namespace orbalo
