#pragma once
// One tile of the layout window: a movie's picture with its letter, and the
// track, sound and mirror buttons along its lower edge (smaller on the small
// tiles drawn over a larger one). A tile's picture can be dragged onto
// another tile; it accepts only a drag of its own window's tiles (a blue frame
// shows where it would go). From the keyboard, Left and Right exchange the
// focused tile with the one before or after it. The buttons act on a toggle
// however it comes (a click, the keyboard, a screen reader's "Toggle").
#include <QByteArray>
#include <QImage>
#include <QPoint>
#include <QWidget>

#include <optional>

class QMimeData;
class QToolButton;

namespace orbalo {

class LayoutTile : public QWidget {
    Q_OBJECT
public:
    // place: the tile's place in the window; window: the window's identity in its drags.
    LayoutTile(size_t place, QByteArray window, QWidget* parent);

    struct Look {
        QImage picture;     // upright, mirrored as the tile says
        QString letter;     // "A" for the movie first when the window opened
        bool hasGPS = false;
        bool hasSound = false;
        bool mainGPS = false;
        bool mainSound = false;
        bool mirrored = false;
        bool small = false;
    };
    void showLook(const Look& look);
    const Look& look() const { return look_; }
    size_t place() const { return place_; }
    // How many tiles the window has (drops naming others are refused).
    void setTileCount(size_t count) { tileCount_ = count; }

    QToolButton* gpsButton() const { return gps_; }
    QToolButton* soundButton() const { return sound_; }
    QToolButton* mirrorButton() const { return mirror_; }
    bool isHighlighted() const { return highlighted_; }

signals:
    void gpsClicked(size_t place);
    void soundClicked(size_t place);
    void mirrorClicked(size_t place);
    // A tile of this window was dropped here.
    void tileDropped(size_t from, size_t to);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    // Left and Right exchange the tile with its neighbour (the drag for the keyboard).
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void placeButtons();
    void startDrag();
    std::optional<size_t> acceptable(const QMimeData* data) const;

    size_t place_;
    QByteArray window_;
    size_t tileCount_ = 0;
    Look look_;
    QToolButton* gps_;
    QToolButton* sound_;
    QToolButton* mirror_;
    QPoint pressedAt_;
    bool pressed_ = false;
    bool highlighted_ = false;
};

} // namespace orbalo
