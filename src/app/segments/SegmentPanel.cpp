/*
 * Builds the widgets of the segment panel from the button table and keeps their enabled state,
 * values and positions. User input leaves as signals, buttonTriggered with the control's Id and
 * rateChosen with a caption, or through the timecode fields' own signal; the panel changes no
 * segment itself. What it shows is set from outside through setRateList, the enabling methods,
 * showRate and the two fields. The rate button is not in buttons_ but has its own pointer and
 * type, so code that covers all controls must handle it apart from the loop.
 */
#include "app/segments/SegmentPanel.h"

#include "app/views/ImageButtonAccessibility.h"
#include "app/segments/TimecodeField.h"

#include "app/views/ControlColors.h"
#include "app/views/ImageButton.h"
#include "app/views/RateButton.h"
#include "app/views/WidgetGeometry.h"
#include "common/Localization.h"
#include "timeline/RateTable.h"

#include <QComboBox>
#include <QLabel>

namespace orbalo {

using segmentbuttons::Id;

namespace {

// What each control does, for screen readers and for finding it by name.
QString accessibleNameOf(Id id)
{
    // There is no default label, so an Id added to the enum without a name here ends in the empty
    // text below.
    switch (id) {
    case Id::AddSlow: return UiText::tr("Add Speed Segment");
    case Id::PlayBack: return UiText::tr("Add Replay Segment");
    case Id::Delete: return UiText::tr("Delete Segment");
    case Id::InLeft: return UiText::tr("Move In Point Left");
    case Id::InRight: return UiText::tr("Move In Point Right");
    case Id::OutLeft: return UiText::tr("Move Out Point Left");
    case Id::OutRight: return UiText::tr("Move Out Point Right");
    case Id::Rate: return UiText::tr("Rate");
    }
    return {};
}

TimecodeField* timeField(QWidget* parent, const char* key, const QString& name)
{
    auto* field = new TimecodeField(name, parent);
    field->setToolTip(localizedText(key));
    return field;
}

QLabel* timeTitle(QWidget* parent, const char* key)
{
    auto* title = new QLabel(localizedText(key), parent);
    title->setAlignment(Qt::AlignCenter);
    title->setStyleSheet(QStringLiteral("QLabel { color: rgb(190, 200, 205); font-size: 11px; }"));
    return title;
}

} // namespace

SegmentPanel::SegmentPanel(QWidget* parent) : ColoredView(parent)
{
    imagebuttons::installAccessibility();
    setColored(controlcolors::segmentPanel());
    setFixedHeight(int(segmentbuttons::kPanelHeight));
    for (const auto& s : segmentbuttons::table()) {
        // The rate button is another class, and its row has a null tool tip key that must not
        // reach the lookup below. It is built after the loop.
        if (s.id == Id::Rate)
            continue;
        const QString tip = localizedText(s.toolTip);
        // The width of 640 only gives the button a first frame; place() at the end of the
        // constructor sets the real one.
        auto* b = new ImageButton(segmentbuttons::frame(s.id, 640), QString::fromLatin1(s.normal),
                                  s.captioned ? QStringLiteral("btn_icon_plus_normal.png") : QString(),
                                  s.captioned ? tip : QString(), this);
        b->setImageForButtonEvent(QString::fromLatin1(s.press), QString::fromLatin1(s.hover),
                                  QString::fromLatin1(s.disable));
        b->setToolTip(tip);
        b->setObjectName(QString::fromLatin1(s.member));
        b->setAccessibleName(accessibleNameOf(s.id));
        // The length is that of the localised text, so the same button can need the long-text
        // style in one language and not in another. 18 characters switch it on, 17 do not.
        if (s.captioned && tip.size() >= segmentbuttons::kLongCaption)
            b->setAbnormalLanguage();
        const Id id = s.id;
        connect(b, &ImageButton::triggered, this, [this, id] { emit buttonTriggered(id); });
        buttons_[s.id] = b;
    }
    const auto& rate = segmentbuttons::entry(Id::Rate);
    // The list the rate button opens as a popup under itself; its own field is not shown.
    rateCombobox_ = new QComboBox(this);
    rateCombobox_->hide();
    // activated is sent for a choice by the user and not for setCurrentIndex, so showRate and
    // setRateList can move the selection without reporting a rate. The index fits rateList_
    // because setRateList fills both in the same order.
    connect(rateCombobox_, &QComboBox::activated, this, [this](int index) {
        if (index >= 0 && index < int(rateList_.size()))
            emit rateChosen(rateList_[index]);
    });
    rateComboboxBtn_ = new RateButton(segmentbuttons::frame(Id::Rate, 640), QString::fromLatin1(rate.normal), this);
    rateComboboxBtn_->setImageForButtonEvent(QString::fromLatin1(rate.press), QString::fromLatin1(rate.hover),
                                             QString::fromLatin1(rate.disable));
    rateComboboxBtn_->setObjectName(QString::fromLatin1(rate.member));
    rateComboboxBtn_->setAccessibleName(accessibleNameOf(Id::Rate));
    rateCombobox_->setAccessibleName(UiText::tr("Rate List"));
    connect(rateComboboxBtn_, &RateButton::triggered, this, [this] { emit buttonTriggered(Id::Rate); });
    inSlowView_ = timeField(this, "EDITDIALOG_BUTTON_IN_POINT", UiText::tr("In Point"));
    outSlowView_ = timeField(this, "EDITDIALOG_BUTTON_OUT_POINT", UiText::tr("Out Point"));
    inTitle_ = timeTitle(this, "EDITDIALOG_BUTTON_IN_POINT");
    outTitle_ = timeTitle(this, "EDITDIALOG_BUTTON_OUT_POINT");
    // Both calls use the rate button and the two fields, and place() the titles too, so they must
    // come after everything above has been created.
    place();
    setControlsEnabled(false);
}

ImageButton* SegmentPanel::button(Id id) const
{
    // Null for Id::Rate, which is reached through rateComboboxBtn() instead.
    auto it = buttons_.find(id);
    return it == buttons_.end() ? nullptr : it->second;
}

void SegmentPanel::setRateList(const segmentbuttons::RateList& list)
{
    rateList_.clear();
    for (const auto& r : list.rates)
        rateList_ << QString::fromStdString(r);
    rateCombobox_->clear();
    rateCombobox_->addItems(rateList_);
    // Selects the last row; for an empty list this is -1, which means no selection in a QComboBox.
    rateCombobox_->setCurrentIndex(int(rateList_.size()) - 1);
    initialRate_ = QString::fromStdString(list.initial);
    // While the controls are disabled the button stays blank, but initialRate_ is kept, and
    // setControlsEnabled(true) shows it later.
    rateComboboxBtn_->updateValue(controlsEnabled_ ? initialRate_ : QStringLiteral(""));
}

void SegmentPanel::setControlsEnabled(bool enabled)
{
    // Besides switching the controls, this resets what they show: both fields lose their time and
    // the rate goes back to the initial one or to blank. setSegmentControlsEnabled leaves the
    // shown values alone.
    controlsEnabled_ = enabled;
    for (auto& [id, b] : buttons_)
        b->setEnabled(enabled);
    rateComboboxBtn_->setEnabled(enabled);
    // Without a segment there is no rate and no in or out point to show.
    rateComboboxBtn_->updateValue(enabled ? initialRate_ : QStringLiteral(""));
    for (TimecodeField* field : {inSlowView_, outSlowView_}) {
        field->setValue({});
        field->setEditable(enabled);
    }
}

void SegmentPanel::setAddEnabled(bool enabled)
{
    // operator[] would insert a null pointer for an Id that is not in the map, so this list may
    // only name buttons built in the constructor's loop, never Id::Rate. The same holds for the
    // list in setSegmentControlsEnabled.
    for (Id id : {Id::AddSlow, Id::PlayBack})
        buttons_[id]->setEnabled(enabled);
}

void SegmentPanel::setSegmentControlsEnabled(bool enabled)
{
    for (Id id : {Id::Delete, Id::InLeft, Id::InRight, Id::OutLeft, Id::OutRight})
        buttons_[id]->setEnabled(enabled);
    rateComboboxBtn_->setEnabled(enabled);
    for (TimecodeField* field : {inSlowView_, outSlowView_})
        field->setEditable(enabled);
    // Remembered for setRateList, which decides by it whether the initial rate may be shown.
    controlsEnabled_ = enabled;
}

void SegmentPanel::showRate(const QString& title, bool backward)
{
    rateComboboxBtn_->setTitle(localizedText(backward ? "RATE_REVERSE_CPT" : "RATE_SPEED_CPT"));
    rateComboboxBtn_->updateValue(title);
    rateComboboxBtn_->setAccessibleDescription(title);
    // The title is a label such as "x1/2" while the list holds captions such as "x 1/2", so the
    // rate table translates between them. If the label is unknown or its caption is not in the
    // list, the index is -1 and the list keeps its former selection.
    const auto rate = speedrates::forLabel(title.toStdString());
    const int index = rate ? int(rateList_.indexOf(QLatin1String(rate->caption))) : -1;
    if (index >= 0)
        rateCombobox_->setCurrentIndex(index);
}

void SegmentPanel::openRateList()
{
    if (!rateComboboxBtn_->enabled())
        return;
    // The hidden combo box is laid over the button each time, since the button moves with the
    // panel's width and the popup opens at the combo box's place.
    rateCombobox_->setGeometry(rateComboboxBtn_->geometry());
    rateCombobox_->showPopup();
}

void SegmentPanel::resizeEvent(QResizeEvent* event)
{
    ColoredView::resizeEvent(event);
    place();
}

void SegmentPanel::place()
{
    // The height goes along with each frame because frames count y from the bottom edge and Qt
    // counts it from the top.
    const double h = height();
    for (auto& [id, b] : buttons_)
        b->setGeometry(widgetgeometry::toQt(segmentbuttons::frame(id, width()), h));
    rateComboboxBtn_->setGeometry(widgetgeometry::toQt(segmentbuttons::frame(Id::Rate, width()), h));
    inSlowView_->setGeometry(widgetgeometry::toQt(segmentbuttons::timeFieldFrame(false, width()), h));
    outSlowView_->setGeometry(widgetgeometry::toQt(segmentbuttons::timeFieldFrame(true, width()), h));
    inTitle_->setGeometry(widgetgeometry::toQt(segmentbuttons::timeTitleFrame(false, width()), h));
    outTitle_->setGeometry(widgetgeometry::toQt(segmentbuttons::timeTitleFrame(true, width()), h));
}

} // namespace orbalo
