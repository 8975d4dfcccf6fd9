#pragma once
// The layout window, opened by the Layout button: over the player area, at
// 80 % black, one tile per movie placed as the current layout places the
// movies. Tiles are dragged onto each other to exchange places; each has a
// track, a sound and a mirror button. OK applies the arrangement as one
// undoable edit of the session, Cancel (or Escape) forgets it. The right-hand
// panel is greyed out while the window is open.
#include "app/layout/LayoutArrangement.h"

#include <QWidget>

#include <vector>

class QLabel;
class QPushButton;

namespace orbalo {

class LayoutTile;
class MovieStills;
class RightPanelView;
class ProjectSession;

class LayoutWindow : public QWidget {
    Q_OBJECT
public:
    // parent: the window's content, whose part left of the panel the window
    // covers (following the content's size).
    LayoutWindow(ProjectSession& session, MovieStills& stills, RightPanelView* panel, QWidget* parent);

    // Opens with the session's arrangement (nothing without movies).
    void open();
    bool isOpen() const { return open_; }

    void okButtonClicked();
    void cancelButtonClicked();
    // Exchanges two tiles (a drop of tile from onto tile to).
    void swap(size_t from, size_t to);

    const layoutwindow::Arrangement& arrangement() const { return arrangement_; }
    const std::vector<LayoutTile*>& tiles() const { return tiles_; }
    QPushButton* okButton() const { return ok_; }
    QPushButton* cancelButton() const { return cancel_; }
    // The identity its drags carry.
    const QByteArray& identity() const { return identity_; }

signals:
    void openChanged(bool open);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildTiles();
    void showTiles();
    void placeTiles();
    void close_();
    void sessionChanged(ProjectChanges what);
    QRect area() const;
    void tickGPS(size_t place);
    void tickSound(size_t place);
    void toggleMirrored(size_t place);

    ProjectSession& session_;
    MovieStills& stills_;
    RightPanelView* panel_;
    QByteArray identity_;
    layoutwindow::Arrangement arrangement_;
    layoutwindow::Arrangement lastArrangement_; // as when the window opened
    std::vector<LayoutTile*> tiles_;
    QLabel* introduce_;
    QPushButton* ok_;
    QPushButton* cancel_;
    bool open_ = false;
};

} // namespace orbalo
