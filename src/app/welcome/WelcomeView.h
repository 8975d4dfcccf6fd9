#pragma once
// The window with nothing open: what Orbalo does in one line, an
// "Open Movies…" button, a drop target, and the movie sets opened lately to
// reopen with one click.
#include "app/welcome/RecentMovieSets.h"

#include <QWidget>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace orbalo {

class WelcomeView : public QWidget {
    Q_OBJECT
public:
    explicit WelcomeView(QWidget* parent = nullptr);

    // The sets offered for reopening (newest first).
    void setRecentSets(const std::vector<recentmoviesets::MovieSet>& sets);
    QPushButton* openButton() const { return openButton_; }
    const std::vector<QPushButton*>& recentButtons() const { return recentButtons_; }

    // A set's caption: its movies' file names.
    static QString captionOf(const recentmoviesets::MovieSet& set);

signals:
    void openRequested();
    void reopenRequested(const recentmoviesets::MovieSet& set);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPushButton* openButton_ = nullptr;
    QLabel* recentTitle_ = nullptr;
    QVBoxLayout* recentList_ = nullptr;
    QWidget* recentParent_ = nullptr;
    std::vector<QPushButton*> recentButtons_;
};

} // namespace orbalo
