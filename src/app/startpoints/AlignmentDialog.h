#pragma once
// The dialog that starts an alignment of the movies by their sound: how far
// apart in time the common sound may be searched (no search, one minute, five
// minutes, the whole movies). Start reports the chosen row; Cancel puts back
// the row of the last started alignment.
#include <QDialog>

#include <array>

class QButtonGroup;
class QLabel;
class QPushButton;
class QRadioButton;

namespace orbalo {

class AlignmentDialog : public QDialog {
    Q_OBJECT
public:
    explicit AlignmentDialog(QWidget* parent = nullptr);

    // Shows the dialog centred over its parent, application-modal; returns at once.
    void showCentred();
    int selectedRow() const;
    int lastRowSelected() const { return lastRowSelected_; }
    QRadioButton* option(int row) const { return options_.at(size_t(row)); }
    QPushButton* startButton() const { return startbtn_; }
    QPushButton* cancelButton() const { return cancelbtn_; }

signals:
    // Start was chosen with this row (0: no search, 1: one minute, 2: five minutes, 3: whole movies).
    void startAdjustcall(int row);

protected:
    void reject() override;

private:
    void startAdjust();

    QLabel* titleText_;
    QLabel* desText_;
    QLabel* radioTitleText_;
    std::array<QRadioButton*, 4> options_{};
    QButtonGroup* adjustoption_;
    QPushButton* cancelbtn_;
    QPushButton* startbtn_;
    int lastRowSelected_ = 1;
};

} // namespace orbalo
