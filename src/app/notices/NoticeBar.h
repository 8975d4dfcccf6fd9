#pragma once
// A quiet bar over the top of the pictures for things the user should know
// but need not answer ("None of these movies has sound…"): one line per
// notice, a button to dismiss them. Hidden while it has nothing to say.
#include <QFrame>
#include <QStringList>

#include <functional>

class QLabel;
class QPushButton;
class QToolButton;

namespace orbalo {

class NoticeBar : public QFrame {
    Q_OBJECT
public:
    explicit NoticeBar(QWidget* parent = nullptr);

    // Adds a notice (a notice already shown is not repeated) and shows the bar.
    void addNotice(const QString& text);
    // Removes one notice; the bar hides when it was the last (and no action is offered).
    void removeNotice(const QString& text);
    // Removes every notice (and the action) and hides the bar.
    void clear();
    // A button on the bar that acts on what the notices say ("Start Over"),
    // until the bar is cleared.
    void setAction(const QString& caption, std::function<void()> action);
    QPushButton* actionButton() const { return action_; }
    const QStringList& notices() const { return notices_; }
    QToolButton* dismissButton() const { return dismiss_; }

signals:
    void heightChanged();

private:
    QLabel* text_ = nullptr;
    QToolButton* dismiss_ = nullptr;
    QPushButton* action_ = nullptr;
    std::function<void()> act_;
    QStringList notices_;
};

} // namespace orbalo
