#pragma once
// One movie's place in the preview: a paint surface for the picture its tile
// in the session's preview has on display (made at this view's pixel size and
// drawn as it is), with a busy indicator while the movie loads and a short
// message when the movie cannot be shown. It tells the preview its pixel size;
// playing is the preview's. A GPX or FIT file dropped on it is offered as its
// movie's track (other drops go on to the window).
#include <QWidget>

#include <string>

class QTimer;

namespace orbalo {

class SessionPreview;

class TileView : public QWidget {
    Q_OBJECT
public:
    TileView(SessionPreview& preview, size_t index, QWidget* parent = nullptr);

    size_t index() const { return index_; }

signals:
    void trackFileDropped(size_t index, const std::string& path);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The tile put a new picture on display.
    void pictureChanged();
    void updateSpinner();

    SessionPreview& preview_;
    size_t index_;
    QTimer* spinner_;
    int spinAngle_ = 0;
    bool dropHovering_ = false; // a track file is dragged over the tile
};

} // namespace orbalo
