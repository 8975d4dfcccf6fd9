/*
 * Edits a working copy of the session's arrangement while the window is open and writes it back as
 * one edit on OK. Opening copies the arrangement and builds the tiles; their signals then change
 * arrangement_, from which showTiles and placeTiles refresh the window. The tile widgets keep
 * their place numbers, and a swap exchanges what they show. Changes made to the session meanwhile
 * arrive in sessionChanged, which closes the window or starts the copy again.
 */
#include "app/layout/LayoutWindow.h"

#include "app/layout/LayoutTile.h"
#include "app/layout/ShownStill.h"
#include "session/MovieStills.h"
#include "app/views/RightPanelView.h"
#include "app/views/WidgetGeometry.h"
#include "common/Localization.h"
#include "session/PreviewGeometry.h"
#include "session/ProjectSession.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QUuid>

namespace orbalo {

namespace {

// The tiles drawn over a larger one in a layout.
bool isSmallPlace(MovieLayout layout, size_t place)
{
    // Place 0 is the large picture in these layouts, so it is never small.
    switch (layout) {
    case MovieLayout::PictureInPicture: return place == 1;
    case MovieLayout::TwoInsets: return place == 1 || place == 2;
    case MovieLayout::OneLargeThreeSmall: return place >= 1;
    default: return false;
    }
}

constexpr int kButtonWidth = 80;
constexpr int kButtonHeight = 26;

} // namespace

LayoutWindow::LayoutWindow(ProjectSession& session, MovieStills& stills, RightPanelView* panel, QWidget* parent)
    : QWidget(parent), session_(session), stills_(stills), panel_(panel),
      identity_(QUuid::createUuid().toByteArray(QUuid::WithoutBraces)),
      introduce_(new QLabel(localizedText("EDITDIALOG_LAYOUTCHANGEDESCRIPTION"), this)),
      ok_(new QPushButton(localizedText("OK_BTN"), this)),
      cancel_(new QPushButton(localizedText("CANCEL_BTN"), this))
{
    setAccessibleName(localizedText("LAYOUT_WINDOW_TITLE"));
    setFocusPolicy(Qt::StrongFocus);
    introduce_->setAlignment(Qt::AlignCenter);
    introduce_->setWordWrap(true);
    introduce_->setStyleSheet(QStringLiteral("color: rgb(226, 232, 236);"));
    introduce_->setAccessibleName(UiText::tr("How to Arrange"));
    ok_->setAccessibleName(QStringLiteral("OK"));
    cancel_->setAccessibleName(UiText::tr("Cancel"));
    ok_->setDefault(true);
    connect(ok_, &QPushButton::clicked, this, &LayoutWindow::okButtonClicked);
    connect(cancel_, &QPushButton::clicked, this, &LayoutWindow::cancelButtonClicked);
    connect(&session_, &ProjectSession::changed, this, &LayoutWindow::sessionChanged);
    connect(&stills_, &MovieStills::stillsChanged, this, [this] {
        if (open_)
            showTiles();
    });
    if (parent)
        parent->installEventFilter(this);
    hide();
}

QRect LayoutWindow::area() const
{
    const QWidget* content = parentWidget();
    if (!content)
        return rect();
    // The panel keeps its width; it may not have moved yet when the content is resized.
    const int panel = panel_ ? panel_->width() : 0;
    // A content 1200 wide with a panel of 300 leaves 900; the clamp gives width 0 when the panel
    // is the wider.
    return QRect(0, 0, std::max(0, content->width() - panel), content->height());
}

void LayoutWindow::open()
{
    if (session_.movieCount() == 0 || open_)
        return;
    arrangement_ = layoutwindow::arrangementOf(session_.choices());
    lastArrangement_ = arrangement_;
    buildTiles();
    open_ = true;
    setGeometry(area());
    // Called directly, because a hidden widget gets its resize event only once it is shown.
    placeTiles();
    showTiles();
    show();
    raise();
    setFocus();
    if (panel_)
        panel_->setIsDisabled(true);
    emit openChanged(true);
}

void LayoutWindow::buildTiles()
{
    // The tiles of the last opening are deleted only now, since close_ merely hides the window.
    // Deleting one also takes it out of the window's children and drops its connections.
    for (LayoutTile* t : tiles_)
        delete t;
    tiles_.clear();
    for (size_t place = 0; place < arrangement_.tiles.size(); ++place) {
        auto* tile = new LayoutTile(place, identity_, this);
        tile->setTileCount(arrangement_.tiles.size());
        connect(tile, &LayoutTile::tileDropped, this, &LayoutWindow::swap);
        connect(tile, &LayoutTile::gpsClicked, this, &LayoutWindow::tickGPS);
        connect(tile, &LayoutTile::soundClicked, this, &LayoutWindow::tickSound);
        connect(tile, &LayoutTile::mirrorClicked, this, &LayoutWindow::toggleMirrored);
        tile->show();
        tiles_.push_back(tile);
    }
}

void LayoutWindow::showTiles()
{
    const MovieLayout layout = session_.layout();
    for (size_t place = 0; place < tiles_.size() && place < arrangement_.tiles.size(); ++place) {
        const layoutwindow::Tile& t = arrangement_.tiles[place];
        LayoutTile::Look look;
        look.picture = shownStill(stills_, session_, t.movie, t.mirrored);
        // The letter belongs to the movie, not to the place: movie 2 is C wherever it is dragged.
        look.letter = QString(QChar(char16_t(u'A' + t.movie)));
        look.hasGPS = session_.movieHasGPS(t.movie);
        look.hasSound = session_.movieHasSound(t.movie);
        look.mainGPS = look.hasGPS && t.movie == arrangement_.gpsMovie;
        look.mainSound = t.movie == arrangement_.soundMovie;
        look.mirrored = t.mirrored;
        // With one movie no tile is small, whatever the layout says.
        look.small = session_.movieCount() > 1 && isSmallPlace(layout, place);
        tiles_[place]->showLook(look);
    }
}

void LayoutWindow::placeTiles()
{
    // The working area: the 16:9 frame in (50, 100, width - 100, height - 200).
    const QRect work(50, 100, std::max(0, width() - 100), std::max(0, height() - 200));
    ExportJobDescription job = session_.exportDescription();
    // A copy, because the loop overwrites job.movies. With the tiles showing movies 1 and 0, place
    // 0 takes movies[1] and place 1 still finds the original movies[0].
    const auto movies = job.movies;
    for (size_t place = 0; place < arrangement_.tiles.size() && place < job.movies.size(); ++place)
        job.movies[place] = movies[arrangement_.tiles[place].movie];
    const auto boxes = previewgeometry::playerBoxes(job, {double(work.width()), double(work.height())});
    int bottom = work.top();
    for (size_t place = 0; place < tiles_.size(); ++place) {
        // A place without a box gets an empty one, and its tile is hidden below.
        const Rect box = place < boxes.size() ? boxes[place] : Rect{};
        const QRect r = widgetgeometry::toQt(box, work.height()).translated(work.topLeft());
        tiles_[place]->setGeometry(r);
        tiles_[place]->setVisible(!box.isEmpty());
        bottom = std::max(bottom, r.bottom());
    }
    // Small tiles over the large ones.
    for (size_t place = 0; place < tiles_.size(); ++place)
        if (isSmallPlace(session_.layout(), place) && session_.movieCount() > 1)
            tiles_[place]->raise();
    const int centre = width() / 2;
    // 24 pixels under the lowest tile, but kept 8 above the window's edge: in a window 700 high, a
    // tile bottom of 599 gives 623, and the limit is 666.
    const int buttonsTop = std::min(bottom + 24, height() - kButtonHeight - 8);
    ok_->setGeometry(centre - 8 - kButtonWidth, buttonsTop, kButtonWidth, kButtonHeight);
    cancel_->setGeometry(centre + 8, buttonsTop, kButtonWidth, kButtonHeight);
    introduce_->setGeometry(20, std::max(8, work.top() - 56), std::max(0, width() - 40), 40);
}

void LayoutWindow::swap(size_t from, size_t to)
{
    if (from >= tiles_.size() || to >= tiles_.size())
        return;
    // The boxes are worked out again after this, because playerBoxes is given the movies in their
    // new order.
    layoutwindow::swapTiles(arrangement_, from, to);
    placeTiles();
    showTiles();
    // A tile moved from the keyboard keeps the focus on its movie.
    if (tiles_[from]->hasFocus())
        tiles_[to]->setFocus();
}

// Works like a radio button: gpsMovie names one movie, so choosing another clears the old one, and
// pressing the chosen one keeps it. For a movie without a track nothing changes, and the tile puts
// its button back.
void LayoutWindow::tickGPS(size_t place)
{
    if (place >= arrangement_.tiles.size() || !session_.movieHasGPS(arrangement_.tiles[place].movie))
        return;
    arrangement_.gpsMovie = arrangement_.tiles[place].movie;
    showTiles();
}

void LayoutWindow::tickSound(size_t place)
{
    if (place >= arrangement_.tiles.size() || !session_.movieHasSound(arrangement_.tiles[place].movie))
        return;
    // Stored as a movie, not a place, so the choice follows the movie when tiles are swapped.
    arrangement_.soundMovie = arrangement_.tiles[place].movie;
    showTiles();
}

void LayoutWindow::toggleMirrored(size_t place)
{
    if (place >= arrangement_.tiles.size())
        return;
    arrangement_.tiles[place].mirrored = !arrangement_.tiles[place].mirrored;
    showTiles();
}

void LayoutWindow::okButtonClicked()
{
    if (!open_)
        return;
    // The choices are worked out first, and the window closes before the edit: with open_ already
    // false, sessionChanged ignores the change that the edit itself causes.
    const ProjectChoices after = layoutwindow::arrangedChoices(session_.choices(), arrangement_);
    close_();
    session_.edit(UiText::tr("Arrange Movies"), after);
}

void LayoutWindow::cancelButtonClicked()
{
    if (!open_)
        return;
    // Nothing has been written to the session, so going back to lastArrangement_ is enough to
    // forget the changes.
    arrangement_ = lastArrangement_;
    showTiles();
    close_();
}

void LayoutWindow::close_()
{
    open_ = false;
    hide();
    if (panel_)
        panel_->setIsDisabled(false);
    emit openChanged(false);
}

void LayoutWindow::sessionChanged(ProjectChanges what)
{
    if (!open_)
        return;
    // With the movies changed, the arrangement's movie numbers may no longer fit, so the window
    // closes without applying anything.
    if (what & ProjectChange::Movies) {
        cancelButtonClicked();
        return;
    }
    // An undo or redo while open: the window starts again from the session.
    if (what & (ProjectChange::Order | ProjectChange::Mirroring | ProjectChange::MainSound | ProjectChange::MainGPS |
                ProjectChange::Layout)) {
        arrangement_ = layoutwindow::arrangementOf(session_.choices());
        // Reset as well, so that Cancel does not bring back the arrangement from before the undo.
        lastArrangement_ = arrangement_;
        placeTiles();
        showTiles();
    }
}

void LayoutWindow::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(0, 0, 0, 204));
}

void LayoutWindow::resizeEvent(QResizeEvent*)
{
    placeTiles();
}

bool LayoutWindow::eventFilter(QObject* watched, QEvent* event)
{
    // A closed window need not follow the content, since open sets the area afresh. The event is
    // not consumed, so the content still handles its own resize.
    if (watched == parentWidget() && event->type() == QEvent::Resize && open_)
        setGeometry(area());
    return QWidget::eventFilter(watched, event);
}

void LayoutWindow::keyPressEvent(QKeyEvent* event)
{
    // Keys come here from a focused tile too, since it passes on what it does not use.
    if (event->key() == Qt::Key_Escape)
        cancelButtonClicked();
    else if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        okButtonClicked();
    else
        QWidget::keyPressEvent(event);
}

} // namespace orbalo
