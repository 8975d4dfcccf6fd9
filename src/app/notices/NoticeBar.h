#pragma once
// A quiet bar over the top of the pictures for things the user should know
// but need not answer ("None of these movies has sound…"): one line per
// notice, a button to dismiss them. Hidden while it has nothing to say.
#include <QFrame>
#include <QStringList>

class QLabel;
class QToolButton;

class NoticeBar : public QFrame {
    Q_OBJECT
public:
    explicit NoticeBar(QWidget* parent = nullptr);

    // Adds a notice (a notice already shown is not repeated) and shows the bar.
    void addNotice(const QString& text);
    // Removes every notice and hides the bar.
    void clear();
    const QStringList& notices() const { return notices_; }
    QToolButton* dismissButton() const { return dismiss_; }

signals:
    void heightChanged();

private:
    QLabel* text_ = nullptr;
    QToolButton* dismiss_ = nullptr;
    QStringList notices_;
};
