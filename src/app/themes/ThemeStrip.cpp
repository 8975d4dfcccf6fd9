/*
 * Shows the offered looks as a column of thumbnail buttons and turns a toggled button into an edit
 * of the session. choices_ and buttons_ run in parallel, and one index serves both as well as
 * selected_. A session change takes the cheapest path that suffices: rebuild for a new list,
 * showSelection for a moved frame, or the redraw_ timer for new pictures. choose edits the session
 * and never marks a button directly; the mark is always derived from the session in showSelection.
 */
#include "app/themes/ThemeStrip.h"

#include "session/MovieStills.h"
#include "app/themes/ThemeThumbnail.h"
#include "common/Localization.h"
#include "session/ProjectSession.h"

#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>

namespace orbalo {

namespace {

constexpr int kBorder = 4; // selected; half of it otherwise
constexpr int kTop = 5;

} // namespace

ThemeThumbnailButton::ThemeThumbnailButton(QWidget* parent) : QAbstractButton(parent)
{
    setCheckable(true);
    setFocusPolicy(Qt::NoFocus); // Up and Down move the choice from anywhere
    setCursor(Qt::PointingHandCursor);
}

void ThemeThumbnailButton::setPicture(const QImage& picture)
{
    picture_ = picture;
    update();
}

void ThemeThumbnailButton::setSelecting(bool selecting)
{
    selecting_ = selecting;
    {
        // What the strip shows is no choice of the user.
        const QSignalBlocker quiet(this);
        // setChecked emits toggled, which the strip connects to choose; unblocked, showing a
        // selection would make an edit.
        setChecked(selecting);
    }
    update();
}

QSize ThemeThumbnailButton::sizeHint() const
{
    return {ThemeStrip::kThumbnailWidth, ThemeStrip::kThumbnailHeight};
}

void ThemeThumbnailButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    if (!picture_.isNull()) {
        // Fitted whole and centred on the black ground: a picture of 154 x 86 in the 154 x 91
        // button leaves 2.5 above and below.
        QSizeF shown = QSizeF(picture_.size()).scaled(QSizeF(size()), Qt::KeepAspectRatio);
        QRectF target(QPointF((width() - shown.width()) / 2, (height() - shown.height()) / 2), shown);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(target, picture_);
    }
    const int border = selecting_ ? kBorder : kBorder / 2;
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::NoBrush);
    // Painted from selecting_, not from the checked state, which a click flips before the strip
    // has answered.
    const QColor colour = selecting_ ? QColor(0, 150, 255) : underMouse() ? QColor(90, 110, 120) : Qt::black;
    QPainterPath frame;
    frame.addRect(rect());
    // The inner rectangle becomes a hole under the path's default odd-even fill, so only the frame
    // is coloured: 4 wide when selected, 2 otherwise.
    frame.addRect(rect().adjusted(border, border, -border, -border));
    p.fillPath(frame, colour);
}

ThemeStrip::ThemeStrip(ProjectSession& session, MovieStills& stills, QWidget* parent)
    : QScrollArea(parent), session_(session), stills_(stills), document_(new QWidget)
{
    // The scroll area takes ownership of document_, which was created without a parent.
    setWidget(document_);
    // The document keeps the size that placeThumbnails gives it, and so can be taller than the
    // view.
    setWidgetResizable(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: rgb(14, 20, 26); }"));
    setAccessibleName(UiText::tr("Themes"));
    setToolTip(localizedText("THEME_STRIP_TIP"));
    setFocusPolicy(Qt::NoFocus);
    connect(&session_, &ProjectSession::changed, this, &ThemeStrip::sessionChanged);
    redraw_.setSingleShot(true);
    // A zero interval fires once control is back in the event loop. Starting the timer again
    // before that only restarts it, so several changes in a row cost one drawing.
    redraw_.setInterval(0);
    connect(&redraw_, &QTimer::timeout, this, &ThemeStrip::renderPictures);
    connect(&stills_, &MovieStills::stillsChanged, &redraw_, qOverload<>(&QTimer::start));
    rebuild();
}

void ThemeStrip::sessionChanged(ProjectChanges what)
{
    const bool withMeters = session_.overlaysShown();
    // These change the list itself. rebuild also draws and selects, so nothing remains to be done
    // after it.
    if ((what & ProjectChange::Movies) || withMeters != withMeters_ || session_.movieCount() != movieCount_) {
        rebuild();
        return;
    }
    if (what & (ProjectChange::Theme | ProjectChange::Layout))
        showSelection();
    // What the thumbnails show of the project: the order, the mirroring, the
    // title and the track.
    if (what & (ProjectChange::Order | ProjectChange::Mirroring | ProjectChange::Title | ProjectChange::MainGPS |
                ProjectChange::RouteShown | ProjectChange::Units | ProjectChange::StartPoints))
        redraw_.start();
}

void ThemeStrip::rebuild()
{
    for (ThemeThumbnailButton* b : buttons_)
        delete b;
    buttons_.clear();
    movieCount_ = session_.movieCount();
    withMeters_ = session_.overlaysShown();
    // themeChoices would count no movies as one, so the empty strip is made here.
    choices_ = movieCount_ == 0 ? std::vector<ThemeChoice>{} : themeChoices(movieCount_, withMeters_);
    for (size_t i = 0; i < choices_.size(); ++i) {
        auto* b = new ThemeThumbnailButton(document_);
        b->setAccessibleName(themeChoiceName(choices_[i], movieCount_));
        b->setToolTip(b->accessibleName());
        // toggled, not clicked: a screen reader's "Toggle" changes the state without a click.
        connect(b, &QAbstractButton::toggled, this, [this, i] { choose(i); });
        // A child added to a parent that is already visible stays hidden until it is shown.
        b->show();
        buttons_.push_back(b);
    }
    placeThumbnails();
    renderPictures();
    showSelection();
}

void ThemeStrip::placeThumbnails()
{
    // Stacked from the top, centred in the strip's width.
    const int documentWidth = viewport()->width();
    // Three choices give 3 * 96 + 5 = 293; the third thumbnail runs from 197 to 288, which leaves
    // 5 below it as above the first.
    document_->resize(documentWidth, int(choices_.size()) * kPitch + kTop);
    for (size_t i = 0; i < buttons_.size(); ++i)
        buttons_[i]->setGeometry((documentWidth - kThumbnailWidth) / 2, int(i) * kPitch + kTop, kThumbnailWidth,
                                 kThumbnailHeight);
}

void ThemeStrip::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    placeThumbnails();
    // A resize during rebuild can come while selected_ still belongs to the former, longer list.
    if (selected_ && *selected_ < buttons_.size())
        ensureWidgetVisible(buttons_[*selected_], 0, 0);
}

void ThemeStrip::renderPictures()
{
    // A redraw still waiting would only repeat this one.
    redraw_.stop();
    if (buttons_.empty())
        return;
    const ExportJobDescription job = session_.exportDescription();
    const std::vector<QImage> stills = stills_.all();
    const qreal scale = std::max<qreal>(1, devicePixelRatioF());
    // Rendered in device pixels at 16:9, so that it stays sharp on dense screens: a ratio of 2
    // gives 308 x 173.
    const QSize pixels(int(kThumbnailWidth * scale), int(kThumbnailWidth * scale * 9 / 16));
    for (size_t i = 0; i < buttons_.size(); ++i)
        buttons_[i]->setPicture(renderThemeThumbnail(job, stills, choices_[i], withMeters_, pixels));
}

void ThemeStrip::showSelection()
{
    // A list that is not empty always yields a selection, as currentThemeChoice falls back to the
    // first entry.
    selected_ = currentThemeChoice(choices_, session_.layout(), session_.theme());
    for (size_t i = 0; i < buttons_.size(); ++i)
        buttons_[i]->setSelecting(selected_ && *selected_ == i);
    if (selected_)
        ensureWidgetVisible(buttons_[*selected_], 0, 0);
}

void ThemeStrip::choose(size_t index)
{
    if (index >= choices_.size())
        return;
    // Starts from the session's present choices, so the edit changes the layout and, if the entry
    // has one, the theme. Without meters the theme is left as it was.
    ProjectChoices c = session_.choices();
    c.layout = choices_[index].layout;
    if (choices_[index].theme)
        c.theme = *choices_[index].theme;
    session_.edit(UiText::tr("Choose %1").arg(themeChoiceName(choices_[index], movieCount_)), c);
    // Also needed for a click on the selected thumbnail, which unchecks it: showSelection checks
    // it again.
    showSelection(); // the same choice again is no edit, but shows it
}

void ThemeStrip::moveSelection(int step)
{
    if (!selected_)
        return;
    // Signed, so that a step up from 0 gives -1 and is refused; in size_t it would wrap round to a
    // huge index.
    const int64_t next = int64_t(*selected_) + step;
    if (next < 0 || next >= int64_t(choices_.size()))
        return;
    choose(size_t(next));
}

} // namespace orbalo
