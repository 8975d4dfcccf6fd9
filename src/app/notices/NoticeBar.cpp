/*
 * Shows a list of notices as lines of one label, with a dismiss button and an optional action
 * button. Notices are identified by their text, which is also what removes them. The bar starts
 * hidden, appears when a notice is added, and emits heightChanged after each change so that its
 * surroundings can be laid out again.
 */
#include "app/notices/NoticeBar.h"

#include "common/Localization.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

namespace orbalo {

NoticeBar::NoticeBar(QWidget* parent)
    : QFrame(parent), text_(new QLabel(this)), dismiss_(new QToolButton(this)), action_(new QPushButton(this))
{
    setAccessibleName(UiText::tr("Notice"));
    setObjectName(QStringLiteral("noticeBar"));
    setStyleSheet(QStringLiteral("QFrame#noticeBar { background: rgba(32, 44, 54, 235); border-bottom: 1px solid "
                                 "rgb(0, 122, 204); } QLabel { color: rgb(225, 232, 236); font-size: 13px; } "
                                 "QToolButton { color: rgb(200, 210, 215); border: none; font-size: 16px; "
                                 "padding: 0 6px; } QToolButton:hover { color: white; }"));
    text_->setWordWrap(true);
    // Notices are shown literally, so characters such as < in a file name are not read as markup.
    text_->setTextFormat(Qt::PlainText);
    dismiss_->setText(QStringLiteral("✕"));
    dismiss_->setToolTip(UiText::tr("Dismiss"));
    dismiss_->setAccessibleName(UiText::tr("Dismiss Notice"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 7, 8, 7);
    row->addWidget(text_, 1);
    row->addWidget(action_, 0, Qt::AlignTop);
    row->addWidget(dismiss_, 0, Qt::AlignTop);
    action_->hide();
    connect(dismiss_, &QToolButton::clicked, this, &NoticeBar::clear);
    connect(action_, &QPushButton::clicked, this, [this] {
        // The action may clear the bar: keep it while it runs.
        const std::function<void()> act = act_;
        if (act)
            act();
    });
    hide();
}

void NoticeBar::addNotice(const QString& text)
{
    // Empty and repeated texts are ignored, so each text is listed at most once and a single
    // removeOne() is enough to take it away.
    if (text.isEmpty() || notices_.contains(text))
        return;
    notices_ << text;
    text_->setText(notices_.join(QLatin1Char('\n')));
    show();
    raise();
    emit heightChanged();
}

void NoticeBar::removeNotice(const QString& text)
{
    if (!notices_.removeOne(text))
        return;
    text_->setText(notices_.join(QLatin1Char('\n')));
    // While an action is set the bar stays up even without notices, so its button remains
    // reachable.
    if (notices_.isEmpty() && !act_)
        hide();
    emit heightChanged();
}

void NoticeBar::setAction(const QString& caption, std::function<void()> action)
{
    act_ = std::move(action);
    action_->setText(caption);
    action_->setAccessibleName(caption);
    // An empty function hides the button. The bar itself is not shown from here; that happens in
    // addNotice().
    action_->setVisible(bool(act_));
    emit heightChanged();
}

void NoticeBar::clear()
{
    // Dismissing drops the action together with the notices, so a later notice appears without the
    // old button.
    act_ = nullptr;
    action_->hide();
    notices_.clear();
    text_->clear();
    hide();
    emit heightChanged();
}

} // namespace orbalo
