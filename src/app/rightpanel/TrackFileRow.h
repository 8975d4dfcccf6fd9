#pragma once
// The track files' line of the right-hand panel, under the sound choice: for
// one or two movies a button per movie that chooses a GPX or FIT file for it
// ("Track File of Movie A"; three and four movies have theirs in their rows),
// and the offset of the track file in use, in seconds, shown while the main
// track comes from a chosen file.
#include <QWidget>

#include <array>
#include <optional>

class QDoubleSpinBox;
class QLabel;
class QPushButton;

namespace orbalo {

class TrackFileRow : public QWidget {
public:
    explicit TrackFileRow(QWidget* parent);

    QPushButton* fileButton(size_t movie) const { return buttons_.at(movie); }
    QDoubleSpinBox* offsetField() const { return offset_; }
    // How many movies have their button here (0 to 2).
    void showButtons(size_t count);
    // The offset field for that movie's track file, or hidden.
    void showOffset(std::optional<size_t> movie, double seconds);
    std::optional<size_t> offsetMovie() const { return offsetMovie_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QLabel* icon_;
    std::array<QPushButton*, 2> buttons_{};
    QLabel* caption_;
    QDoubleSpinBox* offset_;
    size_t buttonCount_ = 0;
    std::optional<size_t> offsetMovie_;
};

// A small button with the track file artwork that chooses a movie's track
// file (named "Track File of Movie C"), for the rows of three and four movies.
QPushButton* makeTrackFileButton(size_t movie, QWidget* parent);
// The accessible name and tool tip of a movie's track file button.
void nameTrackFileButton(QPushButton* button, size_t movie);

} // namespace orbalo
