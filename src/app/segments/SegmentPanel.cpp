#include "app/segments/SegmentPanel.h"

#include "app/views/ImageButtonAccessibility.h"

#include "app/views/ControlColors.h"
#include "app/views/ORBButton.h"
#include "app/views/ORBCombobox.h"
#include "app/views/WidgetGeometry.h"
#include "common/Localization.h"

#include <QComboBox>
#include <QLabel>

using segmentbuttons::Id;

namespace {

// What each control does, for screen readers and for finding it by name.
QString accessibleNameOf(Id id)
{
    switch (id) {
    case Id::AddSlow: return QStringLiteral("Add Speed Segment");
    case Id::PlayBack: return QStringLiteral("Add Reverse Segment");
    case Id::Delete: return QStringLiteral("Delete Segment");
    case Id::InLeft: return QStringLiteral("Move In Point Left");
    case Id::InRight: return QStringLiteral("Move In Point Right");
    case Id::OutLeft: return QStringLiteral("Move Out Point Left");
    case Id::OutRight: return QStringLiteral("Move Out Point Right");
    case Id::Rate: return QStringLiteral("Rate");
    }
    return {};
}

QLabel* timeField(QWidget* parent, const QString& toolTip)
{
    auto* field = new QLabel(QStringLiteral("00:00:00"), parent);
    field->setAlignment(Qt::AlignCenter);
    field->setToolTip(toolTip);
    field->setStyleSheet(QStringLiteral("QLabel { background: rgb(14, 22, 29); color: white; border: 1px solid "
                                        "rgb(79, 95, 100); font-size: 12px; }"));
    return field;
}

QLabel* timeTitle(QWidget* parent, const char* key)
{
    auto* title = new QLabel(ORBLocalizedString(key), parent);
    title->setAlignment(Qt::AlignCenter);
    title->setStyleSheet(QStringLiteral("QLabel { color: rgb(190, 200, 205); font-size: 11px; }"));
    return title;
}

} // namespace

SegmentPanel::SegmentPanel(QWidget* parent) : TILColoredView(parent)
{
    imagebuttons::installAccessibility();
    setColored(controlcolors::segmentPanel());
    setFixedHeight(int(segmentbuttons::kPanelHeight));
    for (const auto& s : segmentbuttons::table()) {
        if (s.id == Id::Rate)
            continue;
        const QString tip = ORBLocalizedString(s.toolTip);
        auto* b = new ORBButton(segmentbuttons::frame(s.id, 640), QString::fromLatin1(s.normal),
                                s.captioned ? QStringLiteral("btn_icon_plus_normal.png") : QString(),
                                s.captioned ? tip : QString(), this);
        b->setImageForButtonEvent(QString::fromLatin1(s.press), QString::fromLatin1(s.hover),
                                  QString::fromLatin1(s.disable));
        b->setToolTip(tip);
        b->setObjectName(QString::fromLatin1(s.member));
        b->setAccessibleName(accessibleNameOf(s.id));
        if (s.captioned && tip.size() >= segmentbuttons::kLongCaption)
            b->setAbnormalLanguage();
        const Id id = s.id;
        connect(b, &ORBButton::triggered, this, [this, id] { emit buttonTriggered(id); });
        buttons_[s.id] = b;
    }
    const auto& rate = segmentbuttons::entry(Id::Rate);
    // The list the rate button opens; its own field is not shown.
    rateCombobox_ = new QComboBox(this);
    rateCombobox_->hide();
    rateComboboxBtn_ = new ORBCombobox(segmentbuttons::frame(Id::Rate, 640), QString::fromLatin1(rate.normal), this);
    rateComboboxBtn_->setImageForButtonEvent(QString::fromLatin1(rate.press), QString::fromLatin1(rate.hover),
                                             QString::fromLatin1(rate.disable));
    rateComboboxBtn_->setObjectName(QString::fromLatin1(rate.member));
    rateComboboxBtn_->setAccessibleName(accessibleNameOf(Id::Rate));
    rateCombobox_->setAccessibleName(QStringLiteral("Rate List"));
    connect(rateComboboxBtn_, &ORBCombobox::triggered, this, [this] { emit buttonTriggered(Id::Rate); });
    inSlowView_ = timeField(this, ORBLocalizedString("EDITDIALOG_BUTTON_IN_POINT"));
    outSlowView_ = timeField(this, ORBLocalizedString("EDITDIALOG_BUTTON_OUT_POINT"));
    inTitle_ = timeTitle(this, "EDITDIALOG_BUTTON_IN_POINT");
    outTitle_ = timeTitle(this, "EDITDIALOG_BUTTON_OUT_POINT");
    place();
    setControlsEnabled(false);
}

ORBButton* SegmentPanel::button(Id id) const
{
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
    rateCombobox_->setCurrentIndex(int(rateList_.size()) - 1);
    initialRate_ = QString::fromStdString(list.initial);
    rateComboboxBtn_->updateValue(controlsEnabled_ ? initialRate_ : QStringLiteral(""));
}

void SegmentPanel::setControlsEnabled(bool enabled)
{
    controlsEnabled_ = enabled;
    for (auto& [id, b] : buttons_)
        b->setEnabled(enabled);
    rateComboboxBtn_->setEnabled(enabled);
    // Without a segment there is no rate and no in or out point to show.
    rateComboboxBtn_->updateValue(enabled ? initialRate_ : QStringLiteral(""));
    const QString time = enabled ? QStringLiteral("00:00:00") : QStringLiteral("--:--:--");
    for (auto [field, name] : {std::pair{inSlowView_, "In Point %1"}, std::pair{outSlowView_, "Out Point %1"}}) {
        field->setText(time);
        field->setAccessibleName(QString::fromLatin1(name).arg(enabled ? time : QStringLiteral("none")));
    }
}

void SegmentPanel::resizeEvent(QResizeEvent* event)
{
    TILColoredView::resizeEvent(event);
    place();
}

void SegmentPanel::place()
{
    const double h = height();
    for (auto& [id, b] : buttons_)
        b->setGeometry(widgetgeometry::toQt(segmentbuttons::frame(id, width()), h));
    rateComboboxBtn_->setGeometry(widgetgeometry::toQt(segmentbuttons::frame(Id::Rate, width()), h));
    inSlowView_->setGeometry(widgetgeometry::toQt(segmentbuttons::timeFieldFrame(false), h));
    outSlowView_->setGeometry(widgetgeometry::toQt(segmentbuttons::timeFieldFrame(true), h));
    inTitle_->setGeometry(widgetgeometry::toQt(segmentbuttons::timeTitleFrame(false), h));
    outTitle_->setGeometry(widgetgeometry::toQt(segmentbuttons::timeTitleFrame(true), h));
}
