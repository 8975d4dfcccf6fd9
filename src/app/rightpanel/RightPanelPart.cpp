#include "app/rightpanel/RightPanelPart.h"

#include "app/rightpanel/RightPanel.h"
#include "app/views/ORBRightPanelView.h"
#include "common/Localization.h"
#include "session/ProjectSession.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

RightPanelPart::RightPanelPart(ProjectSession& session, QWidget* parent)
    : QObject(parent), session_(session), view_(new ORBRightPanelView(parent)), panel_(new RightPanelContent),
      oneMoviePanel_(new OneLayoutPanelContent(parent))
{
    view_->setWidget(panel_);
    view_->setStyleSheet(QStringLiteral("QScrollArea { background: rgb(22, 30, 37); }"));
    oneMoviePanel_->hide();
    panel_->applyState(rightpanel::stateForMovies({}));
    connectControls();
    connect(&session_, &ProjectSession::changed, this, &RightPanelPart::sessionChanged);
}

void RightPanelPart::connectControls()
{
    // clicked (not toggled): only the user's gestures become edits, not the
    // states shown after one.
    RightPanelContent* p = panel_;
    const std::pair<QPushButton*, size_t> mirrors[] = {{p->selectMirrorView1->mirrorButton(), 0},
                                                       {p->selectMirrorView2->mirrorButton(), 1}};
    for (auto [button, index] : mirrors)
        connect(button, &QPushButton::clicked, this,
                [this, index = index](bool checked) { session_.setMirrored(index, checked); });
    connect(p->swapMovieButton, &QToolButton::clicked, this, [this] { session_.swapMovies(); });
    connect(p->soundCellA, &QRadioButton::clicked, this, [this] { session_.setMainSound(0); });
    connect(p->soundCellB, &QRadioButton::clicked, this, [this] { session_.setMainSound(1); });
    connect(p->gpsCellA, &QRadioButton::clicked, this, [this] { session_.setMainGPS(0); });
    connect(p->gpsCellB, &QRadioButton::clicked, this, [this] { session_.setMainGPS(1); });
    connect(p->noGPSCell, &QRadioButton::clicked, this, [this] { session_.setRouteShown(false); });
    connect(p->displayGPSCheckbox, &QCheckBox::clicked, this,
            [this](bool checked) { session_.setOverlaysShown(checked); });
    connect(p->titleTextField, &QLineEdit::editingFinished, this,
            [this] { session_.setTitle(panel_->titleTextField->text().toStdString()); });
}

void RightPanelPart::sessionChanged(ProjectChanges what)
{
    if (what & ProjectChange::Movies)
        showMovies();
    showChoices();
}

void RightPanelPart::showMovies()
{
    std::vector<bool> hasGPS;
    for (size_t i = 0; i < session_.movieCount(); ++i)
        hasGPS.push_back(session_.movieHasGPS(i));
    const auto state = rightpanel::stateForMovies(hasGPS);
    panel_->applyState(state);
    if (state.useOneLayoutPanel) {
        view_->hide();
        oneMoviePanel_->rightPanelViewText->setText(
            ORBLocalizedString("EDITDIALOG_DESCRIPTIONABOUTVIDEOWITHTRACKINGINFO"));
        oneMoviePanel_->show();
    } else {
        oneMoviePanel_->hide();
        view_->show();
    }
}

void RightPanelPart::showChoices()
{
    RightPanelContent* p = panel_;
    const size_t n = session_.movieCount();
    p->selectMirrorView1->mirrorButton()->setChecked(n > 0 && session_.isMirrored(0));
    p->selectMirrorView2->mirrorButton()->setChecked(n > 1 && session_.isMirrored(1));
    p->swapMovieButton->setEnabled(n >= 2);
    (session_.mainSound() == 1 ? p->soundCellB : p->soundCellA)->setChecked(true);
    // The track choice: after a swap the cells' states go with their movies.
    p->gpsCellA->setEnabled(n > 0 && session_.movieHasGPS(0));
    p->gpsCellB->setEnabled(n > 1 && session_.movieHasGPS(1));
    p->selectGPSWithIndex(!session_.routeShown() ? 2 : int64_t(std::min<size_t>(session_.mainGPS(), 2)));
    p->displayGPSCheckbox->setChecked(session_.overlaysShown() || !session_.anyMovieHasGPS());
    const QString title = QString::fromStdString(session_.title());
    if (p->titleTextField->text() != title)
        p->titleTextField->setText(title);
}
