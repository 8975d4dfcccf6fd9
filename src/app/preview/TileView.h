#pragma once
// One movie's place in the preview: a paint surface for the picture its tile
// in the session's preview has on display (made at this view's pixel size and
// drawn as it is), with a busy indicator while the movie loads and a short
// message when the movie cannot be shown. It tells the preview its pixel size;
// playing is the preview's.
#include <QWidget>

class QTimer;

namespace orbalo {

class SessionPreview;

class TileView : public QWidget {
    Q_OBJECT
public:
    TileView(SessionPreview& preview, size_t index, QWidget* parent = nullptr);

    size_t index() const { return index_; }

protected:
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
};

} // namespace orbalo
