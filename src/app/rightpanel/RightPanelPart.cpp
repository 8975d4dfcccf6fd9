/*
 * Ties the right-hand panel's controls to the session in both directions. A toggle, click or
 * finished value becomes an edit of the session, and the session's changed signal leads back to
 * the controls, which are then set from what the session holds. When movies, tracks or the main
 * GPS change, the panel's layout is chosen first and the choices are filled in after it. States
 * set from the session run under signal blockers, so that showing them makes no new edit. The
 * movies' pictures appear once showStills has handed over their source.
 */
#include "app/rightpanel/RightPanelPart.h"

#include "session/MovieStills.h"
#include "app/layout/ShownStill.h"
#include "app/rightpanel/RightPanel.h"
#include "app/views/RightPanelView.h"
#include "common/Localization.h"
#include "session/ProjectSession.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QToolButton>

#include <functional>
#include <memory>

namespace orbalo {

RightPanelPart::RightPanelPart(ProjectSession& session, QWidget* parent)
    : QObject(parent), session_(session), view_(new RightPanelView(parent)), panel_(new RightPanelContent),
      oneMoviePanel_(new OneLayoutPanelContent(parent))
{
    view_->setWidget(panel_);
    view_->setStyleSheet(QStringLiteral("QScrollArea { background: rgb(22, 30, 37); }"));
    view_->setBackgroundColor(rightPanelColor());
    oneMoviePanel_->hide();
    // The no-movie state is applied before the controls are connected, so that setting it cannot
    // edit the session. The session's choices are first read at its first changed signal.
    panel_->applyState(rightpanel::stateForMovies({}));
    connectControls();
    connect(&session_, &ProjectSession::changed, this, &RightPanelPart::sessionChanged);
}

void RightPanelPart::connectControls()
{
    // toggled, not clicked: a screen reader's "Toggle" changes the state without
    // a click. The states shown after an edit are set with the signals blocked.
    RightPanelContent* p = panel_;
    const std::pair<QPushButton*, size_t> mirrors[] = {{p->selectMirrorView1->mirrorButton(), 0},
                                                       {p->selectMirrorView2->mirrorButton(), 1}};
    // The init capture copies index into the lambda, which runs long after the loop has ended.
    for (auto [button, index] : mirrors)
        connect(button, &QPushButton::toggled, this,
                [this, index = index](bool checked) { session_.setMirrored(index, checked); });
    const std::pair<MirrorView*, size_t> views[] = {{p->selectMirrorView1, 0}, {p->selectMirrorView2, 1}};
    for (auto [view, index] : views)
        connect(view->mainButton(), &QPushButton::clicked, this,
                [this, index = index] { session_.chooseMainMovie(index); });
    connect(p->swapMovieButton, &QToolButton::clicked, this, [this] { session_.swapMovies(); });
    // Choosing B while A is on toggles both cells, A to off and B to on. Passing on the "on" half
    // alone makes one edit of it.
    const auto whenChosen = [this](QRadioButton* cell, std::function<void()> choose) {
        connect(cell, &QRadioButton::toggled, this, [choose = std::move(choose)](bool on) {
            if (on)
                choose();
        });
    };
    whenChosen(p->soundCellA, [this] { session_.setMainSound(0); });
    whenChosen(p->soundCellB, [this] { session_.setMainSound(1); });
    whenChosen(p->gpsCellA, [this] { session_.setMainGPS(0); });
    whenChosen(p->gpsCellB, [this] { session_.setMainGPS(1); });
    // This cell belongs to no movie: it turns the route off and names no main GPS. showChoices
    // shows that state as choice 2.
    whenChosen(p->noGPSCell, [this] { session_.setRouteShown(false); });
    // The rows of three and four movies: the same edits for every movie.
    for (size_t i = 0; i < p->movieRows.size(); ++i) {
        MovieRow* row = p->movieRows[i];
        connect(row->view()->mainButton(), &QPushButton::clicked, this, [this, i] { session_.chooseMainMovie(i); });
        connect(row->view()->mirrorButton(), &QPushButton::toggled, this,
                [this, i](bool checked) { session_.setMirrored(i, checked); });
        whenChosen(row->soundCell(), [this, i] { session_.setMainSound(i); });
        whenChosen(row->trackCell(), [this, i] { session_.setMainGPS(i); });
        connect(row->trackFileButton(), &QPushButton::clicked, this, [this, i] { emit trackFileRequested(i); });
    }
    // fileButton looks the button up with at() in an array of two, so a higher bound would throw
    // here.
    for (size_t i = 0; i < 2; ++i)
        connect(p->trackFileRow->fileButton(i), &QPushButton::clicked, this, [this, i] { emit trackFileRequested(i); });
    connect(oneMoviePanel_->trackFileButton, &QPushButton::clicked, this, [this] { emit trackFileRequested(0); });
    // One field serves whichever movie's track file is in use, so the movie is looked up when the
    // value changes, not when connecting. Without such a movie the change is dropped.
    connect(p->trackFileRow->offsetField(), &QDoubleSpinBox::valueChanged, this, [this](double seconds) {
        if (const auto movie = panel_->trackFileRow->offsetMovie())
            session_.setTrackOffset(*movie, seconds);
    });
    connect(p->displayGPSCheckbox, &QCheckBox::toggled, this,
            [this](bool checked) { session_.setOverlaysShown(checked); });
    // The typed title becomes one edit when Return is pressed or the focus leaves, not one for
    // each letter.
    connect(p->titleTextField, &QLineEdit::editingFinished, this,
            [this] { session_.setTitle(panel_->titleTextField->text().toStdString()); });
}

void RightPanelPart::showStills(MovieStills& stills)
{
    // Just the address is kept, so the stills must live as long as pictures are drawn from them.
    stills_ = &stills;
    connect(stills_, &MovieStills::stillsChanged, this, &RightPanelPart::showPictures);
    showPictures();
}

void RightPanelPart::showPictures()
{
    // The two mirror views and the rows are all filled, whichever of them the layout shows. Movies
    // 0 and 1 therefore have two views each.
    std::vector<std::pair<MirrorView*, size_t>> views = {{panel_->selectMirrorView1, 0},
                                                         {panel_->selectMirrorView2, 1}};
    for (size_t i = 0; i < panel_->movieRows.size(); ++i)
        views.emplace_back(panel_->movieRows[i]->view(), i);
    // stills_ is null until showStills, and a session change can lead here before that. An index
    // past the last movie gets an empty image, which replaces the picture of a movie since closed.
    for (auto [view, index] : views)
        view->setPicture(stills_ && index < session_.movieCount()
                             ? shownStill(*stills_, session_, index, session_.isMirrored(index))
                             : QImage());
}

// The order matters: showMovies puts the controls in the layout's start states, and showChoices
// then sets the session's choices over them. Other kinds of change keep the layout.
void RightPanelPart::sessionChanged(ProjectChanges what)
{
    // A track file chosen or removed may give the first track or take the last one.
    if (what & (ProjectChange::Movies | ProjectChange::Tracks | ProjectChange::MainGPS))
        showMovies();
    showChoices();
}

void RightPanelPart::showMovies()
{
    // The panel's start states are not choices of the user.
    const auto quiet = quietControls();
    // One entry per movie in the session's order, since stateForMovies reads positions: {false,
    // true} means two movies and selects GPS choice 1.
    std::vector<bool> hasGPS;
    // A movie with a chosen track file keeps the track's controls even while
    // that file gives no meters (its offset may mend that).
    for (size_t i = 0; i < session_.movieCount(); ++i)
        hasGPS.push_back(session_.movieHasGPS(i) || session_.trackFile(i).has_value());
    const auto state = rightpanel::stateForMovies(hasGPS);
    panel_->applyState(state);
    // {false}, a single movie with neither a track nor a track file, is the one case that sets
    // useOneLayoutPanel. Once that movie has a file its entry is true and the regular panel
    // returns.
    if (state.useOneLayoutPanel) {
        view_->hide();
        oneMoviePanel_->rightPanelViewText->setText(
            localizedText("EDITDIALOG_DESCRIPTIONABOUTVIDEOWITHTRACKINGINFO"));
        oneMoviePanel_->show();
    } else {
        oneMoviePanel_->hide();
        view_->show();
    }
}

// The caller must keep the result in a variable, as signals flow again once the blockers are
// destroyed. A control whose toggled, value or editing signal makes an edit in connectControls
// belongs in these lists. Buttons connected through clicked can stay out, because setting a state
// emits no click.
std::vector<std::unique_ptr<QSignalBlocker>> RightPanelPart::quietControls() const
{
    RightPanelContent* p = panel_;
    std::vector<std::unique_ptr<QSignalBlocker>> quiet;
    for (QObject* control : std::initializer_list<QObject*>{
             p->selectMirrorView1->mirrorButton(), p->selectMirrorView2->mirrorButton(), p->soundCellA, p->soundCellB,
             p->gpsCellA, p->gpsCellB, p->noGPSCell, p->displayGPSCheckbox, p->titleTextField,
             p->trackFileRow->offsetField()})
        quiet.push_back(std::make_unique<QSignalBlocker>(control));
    for (MovieRow* row : p->movieRows)
        for (QObject* control : std::initializer_list<QObject*>{row->view()->mirrorButton(), row->soundCell(),
                                                               row->trackCell()})
            quiet.push_back(std::make_unique<QSignalBlocker>(control));
    return quiet;
}

void RightPanelPart::showChoices()
{
    RightPanelContent* p = panel_;
    const auto quiet = quietControls();
    // The count is tested before each question about a movie by index, so the session is not asked
    // about one that is not open.
    const size_t n = session_.movieCount();
    p->selectMirrorView1->mirrorButton()->setChecked(n > 0 && session_.isMirrored(0));
    p->selectMirrorView2->mirrorButton()->setChecked(n > 1 && session_.isMirrored(1));
    p->swapMovieButton->setEnabled(n >= 2);
    // The main movie: the one heard, or without sound the one whose track is used.
    const size_t main = session_.anyMovieHasSound() ? session_.mainSound() : session_.mainGPS();
    p->selectMirrorView1->setSelected(n > 0 && main == 0);
    p->selectMirrorView2->setSelected(n > 1 && main == 1);
    // The pictures are drawn mirrored and by position, so a changed mirroring or a swap needs them
    // drawn again.
    showPictures();
    // Only a movie with sound can be heard; a silent one says why its cell is off.
    const std::pair<QRadioButton*, size_t> soundCells[] = {{p->soundCellA, 0}, {p->soundCellB, 1}};
    for (auto [cell, index] : soundCells) {
        // A cell without a movie is disabled too, but gets no tip. For a silent second movie the
        // tip's placeholder becomes B, from 'A' + 1.
        const bool hasSound = index < n && session_.movieHasSound(index);
        cell->setEnabled(hasSound);
        cell->setToolTip(hasSound || index >= n ? QString()
                                                : localizedText("MOVIE_HAS_NO_SOUND_TIP")
                                                      .replace(QStringLiteral("%@"), QChar(char16_t(u'A' + index))));
    }
    (session_.mainSound() == 1 ? p->soundCellB : p->soundCellA)->setChecked(true);
    // The track choice: after a swap the cells' states go with their movies.
    p->gpsCellA->setEnabled(n > 0 && session_.movieHasGPS(0));
    p->gpsCellB->setEnabled(n > 1 && session_.movieHasGPS(1));
    // Choice 2 stands for none, and a main GPS of 2 or 3 is cut to it because A and B have no cell
    // for those movies. The loop over the rows must come later, so that row 3, for example, can
    // take the check from the none cell.
    p->selectGPSWithIndex(!session_.routeShown() ? 2 : int64_t(std::min<size_t>(session_.mainGPS(), 2)));
    // With no track in any movie the box reads checked whatever the session's overlay setting is;
    // the blocked signals keep that from being written back.
    p->displayGPSCheckbox->setChecked(session_.overlaysShown() || !session_.anyMovieHasGPS());
    for (size_t i = 0; i < p->movieRows.size(); ++i) {
        MovieRow* row = p->movieRows[i];
        // Rows past the last movie are set to off rather than skipped, so that a closed movie's
        // mirroring and selection do not stay on them.
        const bool open = i < n;
        row->view()->mirrorButton()->setChecked(open && session_.isMirrored(i));
        row->view()->setSelected(open && main == i);
        row->soundCell()->setEnabled(open && session_.movieHasSound(i));
        row->soundCell()->setChecked(open && session_.mainSound() == i);
        row->trackCell()->setEnabled(open && session_.movieHasGPS(i));
        row->trackCell()->setVisible(session_.anyMovieHasGPS());
        // The rows' track cells share the group of the A/B cells: only shown rows take the choice.
        if (n >= 3 && open && session_.routeShown() && session_.mainGPS() == i)
            row->trackCell()->setChecked(true);
    }
    // The offset of the track in use, when it comes from a chosen file.
    const size_t gps = session_.mainGPS();
    // With no movies open the main GPS is not below n, so no file is asked for and the offset
    // field is hidden. The 0.0 passed then is not used, as showOffset returns before setting a
    // value.
    const auto file = gps < n ? session_.trackFile(gps) : std::nullopt;
    p->trackFileRow->showOffset(file ? std::optional<size_t>(gps) : std::nullopt, file ? file->offset : 0.0);
    const QString title = QString::fromStdString(session_.title());
    p->titleTextField->showTitle(title);
}

} // namespace orbalo
