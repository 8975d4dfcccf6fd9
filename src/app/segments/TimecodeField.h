#pragma once
// The in-point or out-point field of the segment panel: a timecode in four
// parts (hh:mm:ss:ff) that shows the current segment's edge and takes a typed
// part when enabled. A part typed and left (Return, Tab or a click elsewhere)
// is checked (session/Timecode.h): an accepted entry is reported once, a
// refused one puts the time shown back.
#include "session/Timecode.h"

#include <QWidget>

#include <array>

class QLabel;
class QLineEdit;

namespace orbalo {

class TimecodeField : public QWidget {
    Q_OBJECT
public:
    // name: what the field holds ("In Point"), for its parts' accessible names.
    TimecodeField(const QString& name, QWidget* parent = nullptr);

    // The time shown; it is what a refused entry goes back to.
    void setValue(const Timecode& code);
    const Timecode& value() const { return value_; }
    // Enabled, the parts take typing in white; disabled, they are dimmed and take none.
    void setEditable(bool editable);
    bool isEditable() const { return editable_; }
    // The part's text field (for the window's tests).
    QLineEdit* part(timecode::Part part) const { return parts_[size_t(part)]; }
    QString text() const;

signals:
    // An accepted entry: the timecode the four parts now read.
    void entered(const Timecode& code);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void partEdited(timecode::Part part);
    void show(const Timecode& code);

    std::array<QLineEdit*, 4> parts_{};
    std::array<QLabel*, 3> separators_{};
    Timecode value_;
    bool editable_ = false;
};

} // namespace orbalo
