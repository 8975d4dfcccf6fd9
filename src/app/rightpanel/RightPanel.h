#pragma once
// The right-hand panel's controls: layout and playback-point buttons, the two
// mirror views with the swap button between them, the start-point check box,
// the title, the GPS and sound choices, settings and save. Placed by the
// frames of RightPanelLayout and shown per the movies opened.
#include "app/rightpanel/RightPanelLayout.h"
#include "app/rightpanel/TitleField.h"
#include "app/rightpanel/TrackFileRow.h"
#include "app/views/ColoredView.h"

#include <QColor>
#include <QImage>
#include <QWidget>

#include <array>

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;

namespace orbalo {

// The panels' background colour.
QColor rightPanelColor();

// One movie of two: its picture above a band with the mirror button (the
// button the panel's plan calls the reverse button: it mirrors the picture
// left to right, it does not play backward). The picture is a button named
// "Main Movie A": pressing it makes that movie the main one; the main movie's
// picture is framed.
class MirrorView : public QWidget {
public:
    MirrorView(const QString& letter, QWidget* parent);
    void setSelected(bool selected);
    bool isSelected() const { return selected_; }
    // The movie's still as shown (mirrored when the movie is); null shows the letter.
    void setPicture(const QImage& picture);
    const QImage& picture() const { return picture_; }
    const QString& letter() const { return letter_; }
    QPushButton* mainButton() const { return mainButton_; }
    QPushButton* mirrorButton() const { return mirrorButton_; }
    // Compact: the picture on the left of the mirror button, for a row of the panel.
    void setCompact(bool compact);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QString letter_;
    QImage picture_;
    QPushButton* mainButton_;
    QPushButton* mirrorButton_;
    bool selected_ = false;
    bool compact_ = false;
};

// One compact row per movie for three and four movies: the movie's picture
// and mirror button, its sound and track cells and its track file button.
class MovieRow : public QWidget {
public:
    MovieRow(size_t index, QWidget* parent);
    MirrorView* view() const { return view_; }
    QRadioButton* soundCell() const { return sound_; }
    QRadioButton* trackCell() const { return track_; }
    QPushButton* trackFileButton() const { return trackFile_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    MirrorView* view_;
    QRadioButton* sound_;
    QRadioButton* track_;
    QPushButton* trackFile_;
};

class RightPanelContent : public ColoredView {
    Q_OBJECT
public:
    explicit RightPanelContent(QWidget* parent = nullptr);

    void applyState(const rightpanel::State& state);
    // The theme strip, placed above the other controls in the room left.
    void setThemeStrip(QWidget* strip);
    // selectGPSWithIndex: 0 cell A, 1 cell B, 2 the no-GPS cell; others change nothing.
    void selectGPSWithIndex(int64_t index);
    int64_t getSelectedGPSIndex() const;

    QPushButton* btnChangeLayout = nullptr;
    QPushButton* btnAdjustPlayback = nullptr;
    QFrame* horizonLine1 = nullptr;
    QFrame* horizonLine2 = nullptr;
    QFrame* horizonLine3 = nullptr;
    MirrorView* selectMirrorView1 = nullptr;
    MirrorView* selectMirrorView2 = nullptr;
    QToolButton* swapMovieButton = nullptr;
    QCheckBox* adjustStartPointCheckbox = nullptr;
    QLineEdit* adjustStartPointTextField = nullptr;
    QLabel* titleImageView = nullptr;
    TitleField* titleTextField = nullptr;
    QFrame* titleSeperateLine = nullptr;
    QLabel* gpsIconImageView = nullptr;
    QWidget* gpsMatrix = nullptr;
    QRadioButton* gpsCellA = nullptr;
    QRadioButton* gpsCellB = nullptr;
    QWidget* noGPSMatrix = nullptr;
    QRadioButton* noGPSCell = nullptr;
    QCheckBox* displayGPSCheckbox = nullptr;
    QLabel* soundIconImageView = nullptr;
    QWidget* soundMatrix = nullptr;
    QRadioButton* soundCellA = nullptr;
    QRadioButton* soundCellB = nullptr;
    QPushButton* settingBtn = nullptr;
    QPushButton* saveButton = nullptr;
    TrackFileRow* trackFileRow = nullptr;
    // Movies A to D for three and four movies.
    std::array<MovieRow*, 4> movieRows{};

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // Places every control in the frames for the panel's height.
    void placeControls();
    void place(QWidget* w, const Rect& frame);
    QButtonGroup* gpsGroup_ = nullptr;
    QWidget* themeStrip_ = nullptr;
    rightpanel::State state_;
};

// The panel that replaces the right-hand panel for one movie without a track:
// a description, a track file button, settings and save.
class OneLayoutPanelContent : public ColoredView {
public:
    explicit OneLayoutPanelContent(QWidget* parent = nullptr);
    QLabel* rightPanelViewText = nullptr;
    QPushButton* trackFileButton = nullptr; // "Track File of Movie A"

    QPushButton* settingBtnOnlyOneMovie = nullptr;
    QPushButton* saveButtonOnlyOneMovie = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;
};

} // namespace orbalo
