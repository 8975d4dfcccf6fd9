#pragma once
// The segment panel under the timeline: the two add buttons, the delete
// button, the in-point and out-point fields with their arrow buttons, and the
// rate button with its list.
#include "app/segments/SegmentButtons.h"
#include "app/views/ColoredView.h"

#include <QStringList>

#include <map>

class QComboBox;
class QLabel;

namespace orbalo {

class ImageButton;
class RateButton;
class TimecodeField;

class SegmentPanel : public ColoredView {
    Q_OBJECT
public:
    explicit SegmentPanel(QWidget* parent = nullptr);

    ImageButton* button(segmentbuttons::Id id) const;
    RateButton* rateComboboxBtn() const { return rateComboboxBtn_; }
    QComboBox* rateCombobox() const { return rateCombobox_; }
    TimecodeField* inSlowView() const { return inSlowView_; }
    TimecodeField* outSlowView() const { return outSlowView_; }
    const QStringList& rateList() const { return rateList_; }
    // Fills the rate list and shows the initial rate on the rate button.
    void setRateList(const segmentbuttons::RateList& list);
    // Enables or disables every segment control together; disabled, the rate
    // shows nothing and the in and out points 0.
    void setControlsEnabled(bool enabled);
    // The two add buttons.
    void setAddEnabled(bool enabled);
    // The controls that act on the current segment: delete, the arrows, the
    // rate and the two timecode fields.
    void setSegmentControlsEnabled(bool enabled);
    // The rate on the rate button ("x1/2") under "Speed", or "Reverse" for a backward pass.
    void showRate(const QString& title, bool backward);
    // Opens the rate list as a popup under the rate button (when it is enabled).
    void openRateList();

signals:
    void buttonTriggered(segmentbuttons::Id id);
    // A rate was chosen in the rate list: its caption ("x 1/2").
    void rateChosen(const QString& caption);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void place();

    std::map<segmentbuttons::Id, ImageButton*> buttons_;
    RateButton* rateComboboxBtn_ = nullptr;
    QComboBox* rateCombobox_ = nullptr;
    TimecodeField* inSlowView_ = nullptr;
    TimecodeField* outSlowView_ = nullptr;
    QLabel* inTitle_ = nullptr;
    QLabel* outTitle_ = nullptr;
    QStringList rateList_;
    QString initialRate_;
    bool controlsEnabled_ = false;
};

} // namespace orbalo
