#include "app/notices/NoticeBar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

NoticeBar::NoticeBar(QWidget* parent) : QFrame(parent), text_(new QLabel(this)), dismiss_(new QToolButton(this))
{
    setAccessibleName(QStringLiteral("Notice"));
    setObjectName(QStringLiteral("noticeBar"));
    setStyleSheet(QStringLiteral("QFrame#noticeBar { background: rgba(32, 44, 54, 235); border-bottom: 1px solid "
                                 "rgb(0, 122, 204); } QLabel { color: rgb(225, 232, 236); font-size: 13px; } "
                                 "QToolButton { color: rgb(200, 210, 215); border: none; font-size: 16px; "
                                 "padding: 0 6px; } QToolButton:hover { color: white; }"));
    text_->setWordWrap(true);
    text_->setTextFormat(Qt::PlainText);
    dismiss_->setText(QStringLiteral("✕"));
    dismiss_->setToolTip(QStringLiteral("Dismiss"));
    dismiss_->setAccessibleName(QStringLiteral("Dismiss Notice"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 7, 8, 7);
    row->addWidget(text_, 1);
    row->addWidget(dismiss_, 0, Qt::AlignTop);
    connect(dismiss_, &QToolButton::clicked, this, &NoticeBar::clear);
    hide();
}

void NoticeBar::addNotice(const QString& text)
{
    if (text.isEmpty() || notices_.contains(text))
        return;
    notices_ << text;
    text_->setText(notices_.join(QLatin1Char('\n')));
    show();
    raise();
    emit heightChanged();
}

void NoticeBar::clear()
{
    notices_.clear();
    text_->clear();
    hide();
    emit heightChanged();
}
