#include "app/rightpanel/TrackFileRow.h"

#include "app/artwork/ButtonArtwork.h"
#include "common/Localization.h"

#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>

#include <algorithm>

namespace orbalo {

namespace {

QString letter(size_t movie)
{
    return QString(QChar(char16_t(u'A' + movie)));
}

// Offsets of up to two days either way: a camera clock set to another zone or day.
constexpr double kMostOffset = 2 * 86400;
constexpr int kButtonWidth = 52;
constexpr int kOffsetWidth = 68;
constexpr int kLead = 27; // the icon's width and gap, as the other rows of the panel

} // namespace

void nameTrackFileButton(QPushButton* button, size_t movie)
{
    button->setAccessibleName(UiText::tr("Track File of Movie %1").arg(letter(movie)));
    button->setToolTip(localizedText("TRACK_FILE_TIP").replace(QStringLiteral("%@"), letter(movie)));
}

QPushButton* makeTrackFileButton(size_t movie, QWidget* parent)
{
    auto* button = new QPushButton(parent);
    button->setIcon(QIcon(buttonartwork::pixmap(QStringLiteral("icon_track_file"), QSize(16, 16),
                                                parent->devicePixelRatioF())));
    button->setIconSize(QSize(16, 16));
    button->setStyleSheet(QStringLiteral("QPushButton { padding: 0px; }"));
    nameTrackFileButton(button, movie);
    return button;
}

TrackFileRow::TrackFileRow(QWidget* parent)
    : QWidget(parent), icon_(new QLabel(this)), caption_(new QLabel(localizedText("TRACK_OFFSET_CPT"), this)),
      offset_(new QDoubleSpinBox(this))
{
    icon_->setPixmap(buttonartwork::pixmap(QStringLiteral("icon_track_file"), QSize(24, 24), devicePixelRatioF()));
    icon_->setToolTip(localizedText("TRACK_FILES_MENU"));
    icon_->setAccessibleName(UiText::tr("Track File Icon"));
    for (size_t i = 0; i < buttons_.size(); ++i) {
        buttons_[i] = new QPushButton(localizedText("TRACK_FILE_ROW_BTN").replace(QStringLiteral("%@"), letter(i)), this);
        nameTrackFileButton(buttons_[i], i);
    }
    caption_->setStyleSheet(QStringLiteral("color: rgb(220, 228, 232);"));
    caption_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    offset_->setRange(-kMostOffset, kMostOffset);
    offset_->setDecimals(1);
    offset_->setSingleStep(1);
    offset_->setSuffix(QStringLiteral(" s"));
    offset_->setAlignment(Qt::AlignRight);
    // A field as the panel's start point is: Up and Down (and the wheel) step it.
    offset_->setButtonSymbols(QAbstractSpinBox::NoButtons);
    // A typed value is taken when it is finished (Return, or the focus leaves);
    // each arrow step is taken at once.
    offset_->setKeyboardTracking(false);
    offset_->hide();
    caption_->hide();
    setAccessibleName(UiText::tr("Track Files"));
}

void TrackFileRow::showButtons(size_t count)
{
    buttonCount_ = std::min(count, buttons_.size());
    for (size_t i = 0; i < buttons_.size(); ++i)
        buttons_[i]->setVisible(i < buttonCount_);
    // An icon alone would stand for nothing (three and four movies without a track file in use).
    icon_->setVisible(buttonCount_ > 0 || offsetMovie_);
    resizeEvent(nullptr);
}

void TrackFileRow::showOffset(std::optional<size_t> movie, double seconds)
{
    offsetMovie_ = movie;
    offset_->setVisible(movie.has_value());
    resizeEvent(nullptr);
    icon_->setVisible(buttonCount_ > 0 || offsetMovie_);
    // The caption has room beside one button or none.
    caption_->setVisible(movie.has_value() && buttonCount_ < 2);
    if (!movie)
        return;
    const QSignalBlocker quiet(offset_);
    offset_->setValue(seconds);
    offset_->setAccessibleName(UiText::tr("Track Offset of Movie %1").arg(letter(*movie)));
    offset_->setToolTip(localizedText("TRACK_OFFSET_TIP").replace(QStringLiteral("%@"), letter(*movie)));
    caption_->setText(localizedText("TRACK_OFFSET_CPT").replace(QStringLiteral("%@"), letter(*movie)));
}

void TrackFileRow::resizeEvent(QResizeEvent*)
{
    const int h = height();
    icon_->setGeometry(0, 0, 24, h);
    const int offsetLeft = width() - kOffsetWidth;
    // The buttons as wide as their captions need (a longer language's too), within the room
    // the offset field leaves them, and never narrower than the design's.
    int buttonWidth = kButtonWidth;
    if (buttonCount_ > 0) {
        const int room = (offsetMovie_ ? offsetLeft - 6 : width()) - kLead;
        int wanted = 0;
        for (size_t i = 0; i < buttonCount_; ++i)
            wanted = std::max(wanted, buttons_[i]->fontMetrics().horizontalAdvance(buttons_[i]->text()) + 12);
        buttonWidth = std::max(kButtonWidth, std::min(wanted, room / int(buttonCount_) - 4));
    }
    for (size_t i = 0; i < buttons_.size(); ++i)
        buttons_[i]->setGeometry(kLead + int(i) * (buttonWidth + 4), 0, buttonWidth, h);
    offset_->setGeometry(offsetLeft, 0, kOffsetWidth, h);
    const int captionLeft = kLead + int(buttonCount_) * (buttonWidth + 4);
    caption_->setGeometry(captionLeft, 0, std::max(0, offsetLeft - 6 - captionLeft), h);
}

} // namespace orbalo
