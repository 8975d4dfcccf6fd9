#pragma once
// The segment panel under the timeline: the two add buttons, the delete
// button, the in-point and out-point fields with their arrow buttons, and the
// rate button with its list.
#include "app/segments/SegmentButtons.h"
#include "app/views/TILColoredView.h"

#include <QStringList>

#include <map>

class ORBButton;
class ORBCombobox;
class QComboBox;
class QLabel;

class SegmentPanel : public TILColoredView {
    Q_OBJECT
public:
    explicit SegmentPanel(QWidget* parent = nullptr);

    ORBButton* button(segmentbuttons::Id id) const;
    ORBCombobox* rateComboboxBtn() const { return rateComboboxBtn_; }
    QComboBox* rateCombobox() const { return rateCombobox_; }
    QLabel* inSlowView() const { return inSlowView_; }
    QLabel* outSlowView() const { return outSlowView_; }
    const QStringList& rateList() const { return rateList_; }
    // Fills the rate list and shows the initial rate on the rate button.
    void setRateList(const segmentbuttons::RateList& list);
    // Enables or disables every segment control together; disabled, the rate
    // and the in and out points show nothing.
    void setControlsEnabled(bool enabled);

signals:
    void buttonTriggered(segmentbuttons::Id id);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void place();

    std::map<segmentbuttons::Id, ORBButton*> buttons_;
    ORBCombobox* rateComboboxBtn_ = nullptr;
    QComboBox* rateCombobox_ = nullptr;
    QLabel* inSlowView_ = nullptr;
    QLabel* outSlowView_ = nullptr;
    QLabel* inTitle_ = nullptr;
    QLabel* outTitle_ = nullptr;
    QStringList rateList_;
    QString initialRate_;
    bool controlsEnabled_ = false;
};
