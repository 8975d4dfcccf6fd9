/*
 * Builds the start screen as one centred column and turns clicks on it into signals; it opens no
 * movie itself. The constructor makes the fixed parts once, while setRecentSets may be called
 * again and again and replaces the row of recent buttons each time. A click on a recent button
 * emits reopenRequested with the set that button was made for. The background and the dashed frame
 * are painted directly, beneath the child widgets.
 */
#include "app/welcome/WelcomeView.h"

#include "common/Localization.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace orbalo {

namespace {

const QColor kBackground(14, 19, 24);
const QColor kDropFrame(70, 86, 96);

QLabel* label(const QString& text, const QString& style, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setAlignment(Qt::AlignCenter);
    l->setWordWrap(true);
    l->setStyleSheet(style);
    return l;
}

} // namespace

WelcomeView::WelcomeView(QWidget* parent) : QWidget(parent)
{
    setAccessibleName(UiText::tr("Welcome"));
    // One centred column of readable width; its labels wrap inside it.
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(60, 40, 60, 40);
    auto* columnWidget = new QWidget(this);
    columnWidget->setMaximumWidth(600);
    // The column gets four sixths of the inner width until it reaches its maximum of 600, and the
    // two stretches take the rest. With 1200 pixels inside the margins its share would be 800, so
    // it stays at 600.
    outer->addStretch(1);
    outer->addWidget(columnWidget, 4);
    outer->addStretch(1);
    auto* column = new QVBoxLayout(columnWidget);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    auto* name = label(QStringLiteral("Orbalo"), QStringLiteral("color: white; font-size: 30px; font-weight: 600;"),
                       columnWidget);
    auto* what = label(localizedText("WELCOME_TEXT"),
                       QStringLiteral("color: rgb(175, 188, 195); font-size: 15px;"), columnWidget);
    openButton_ = new QPushButton(localizedText("WELCOME_OPEN_BTN"), columnWidget);
    openButton_->setAccessibleName(UiText::tr("Open Movies"));
    openButton_->setToolTip(QKeySequence(QKeySequence::Open).toString(QKeySequence::NativeText));
    openButton_->setDefault(true);
    openButton_->setMinimumSize(200, 40);
    openButton_->setStyleSheet(QStringLiteral(
        "QPushButton { background: rgb(0, 122, 204); color: white; border: none; border-radius: 5px; font-size: 15px; "
        "padding: 8px 24px; } QPushButton:hover { background: rgb(20, 142, 224); } "
        "QPushButton:pressed { background: rgb(0, 100, 170); } QPushButton:focus { border: 2px solid white; }"));
    auto* drop = label(localizedText("WELCOME_DROP_HINT"),
                       QStringLiteral("color: rgb(130, 146, 155); font-size: 13px;"), columnWidget);
    recentTitle_ = label(localizedText("WELCOME_RECENT_TITLE"),
                         QStringLiteral("color: rgb(175, 188, 195); font-size: 13px; font-weight: 600; "
                                        "margin-top: 18px;"),
                         columnWidget);
    recentList_ = new QVBoxLayout;
    recentList_->setSpacing(4);
    // Spare height is split 3 to 4, which puts the content a little above the middle: of 70 spare
    // pixels, 30 go above and 40 below.
    column->addStretch(3);
    column->addWidget(name);
    column->addWidget(what);
    column->addSpacing(10);
    column->addWidget(openButton_, 0, Qt::AlignHCenter);
    column->addWidget(drop);
    column->addWidget(recentTitle_);
    column->addLayout(recentList_);
    column->addStretch(4);
    recentParent_ = columnWidget;
    connect(openButton_, &QPushButton::clicked, this, &WelcomeView::openRequested);
    // Hides the recent title until there are sets to show. It has to come last, since it uses
    // recentTitle_, recentList_ and recentParent_.
    setRecentSets({});
}

// Folders are dropped: /a/one.mov and /b/two.mov give "one.mov, two.mov". Sets from different
// folders can therefore share a caption, and the button's tooltip tells them apart.
QString WelcomeView::captionOf(const recentmoviesets::MovieSet& set)
{
    QStringList names;
    for (const auto& path : set)
        names << QFileInfo(QString::fromStdString(path)).fileName();
    return names.join(QStringLiteral(", "));
}

void WelcomeView::setRecentSets(const std::vector<recentmoviesets::MovieSet>& sets)
{
    // Gone from the window at once: the deletion itself waits for the event loop,
    // which a modal window running meanwhile (an alert at start) holds up.
    for (QPushButton* b : recentButtons_) {
        recentList_->removeWidget(b);
        b->hide();
        // A delayed deletion also keeps the button alive when this rebuild is started from that
        // button's own click.
        b->deleteLater();
    }
    recentButtons_.clear();
    for (const auto& set : sets) {
        const QString caption = captionOf(set);
        auto* b = new QPushButton(caption, recentParent_);
        b->setFlat(true);
        b->setCursor(Qt::PointingHandCursor);
        b->setAutoDefault(true); // Return presses it as Space does
        b->setAccessibleName(UiText::tr("Reopen %1").arg(caption));
        // Takes the folder of the first movie only. front() requires a non-empty set, which
        // recentmoviesets::stillThere ensures for the sets it returns.
        b->setToolTip(QFileInfo(QString::fromStdString(set.front())).absolutePath());
        b->setStyleSheet(QStringLiteral("QPushButton { color: rgb(90, 180, 240); font-size: 13px; border: none; "
                                        "padding: 3px 10px; } QPushButton:hover { text-decoration: underline; } "
                                        "QPushButton:focus { border: 1px solid rgb(90, 180, 240); border-radius: 3px; }"));
        // The lambda holds its own copy of the set, because the caller's vector may be gone by the
        // time of the click.
        connect(b, &QPushButton::clicked, this, [this, set] { emit reopenRequested(set); });
        recentList_->addWidget(b, 0, Qt::AlignHCenter);
        recentButtons_.push_back(b);
    }
    recentTitle_->setVisible(!sets.empty());
}

void WelcomeView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), kBackground);
    // The drop target: a dashed frame around the whole area.
    p.setRenderHint(QPainter::Antialiasing, true);
    QPen pen(kDropFrame, 2, Qt::DashLine);
    // Dash lengths count in pen widths: with a pen of 2 that is nominally 12 pixels drawn and 8
    // left open.
    pen.setDashPattern({6, 4});
    p.setPen(pen);
    // The inset of 20 is smaller than the layout margins of 60 and 40, so the frame runs clear of
    // the column.
    p.drawRoundedRect(QRectF(rect()).adjusted(20, 20, -20, -20), 12, 12);
}

} // namespace orbalo
