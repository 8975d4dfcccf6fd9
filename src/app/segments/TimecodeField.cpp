/*
 * Shows a timecode in four line edits and turns an edit of one part into a whole timecode. value_
 * holds the time last set or accepted, the line edits only text, so a refused entry is undone by
 * writing value_ out again. Leaving a part runs partEdited, which lets timecode::entered judge the
 * text and then restores the display or stores the new time and emits entered. The receiver may
 * answer with setValue, which emits nothing and so starts no loop.
 */
#include "app/segments/TimecodeField.h"

#include "common/Localization.h"

#include "app/views/ControlColors.h"

#include <QLabel>
#include <QLineEdit>
#include <QPainter>

namespace orbalo {

namespace {

constexpr int kPartWidth = 18, kPartStep = 22, kSeparatorWidth = 4;

// In the order of timecode::Part, since one index picks both the name and the part. The macro only
// marks the texts; they are translated in the constructor.
const char* const kPartNames[] = {QT_TRANSLATE_NOOP("UiText", "Hours"), QT_TRANSLATE_NOOP("UiText", "Minutes"),
                                  QT_TRANSLATE_NOOP("UiText", "Seconds"), QT_TRANSLATE_NOOP("UiText", "Frames")};

QString colorText(const QColor& c)
{
    return QStringLiteral("rgb(%1, %2, %3)").arg(c.red()).arg(c.green()).arg(c.blue());
}

} // namespace

TimecodeField::TimecodeField(const QString& name, QWidget* parent) : QWidget(parent)
{
    setAccessibleName(name);
    QFont font = this->font();
    font.setPixelSize(12);
    for (size_t i = 0; i < parts_.size(); ++i) {
        auto* edit = new QLineEdit(QStringLiteral("00"), this);
        edit->setFont(font);
        edit->setFrame(false);
        edit->setAlignment(Qt::AlignCenter);
        edit->setMaxLength(3);
        edit->setTextMargins(0, 0, 0, 0);
        edit->setContentsMargins(0, 0, 0, 0);
        edit->setAccessibleName(QStringLiteral("%1 %2").arg(name, UiText::tr(kPartNames[i])));
        const auto part = timecode::Part(i);
        // editingFinished comes from Return or loss of focus, not from setText, so show() does not
        // trigger it.
        connect(edit, &QLineEdit::editingFinished, this, [this, part] { partEdited(part); });
        parts_[i] = edit;
    }
    for (size_t i = 0; i < separators_.size(); ++i) {
        separators_[i] = new QLabel(QStringLiteral(":"), this);
        separators_[i]->setFont(font);
        separators_[i]->setAlignment(Qt::AlignCenter);
    }
    // 88 by 24, the size timeFieldFrame gives the field in the panel; the two must change
    // together.
    setFixedSize(4 * kPartStep, 24);
    for (size_t i = 0; i < parts_.size(); ++i)
        parts_[i]->setGeometry(1 + int(i) * kPartStep, 2, kPartWidth, 20);
    // The first separator spans x 17 to 21 and overlaps the hours part, which spans 1 to 19. The
    // transparent backgrounds set in setEditable keep it from covering the digits.
    for (size_t i = 0; i < separators_.size(); ++i)
        separators_[i]->setGeometry(kPartWidth - 1 + int(i) * kPartStep, 2, kSeparatorWidth, 20);
    setEditable(false);
}

void TimecodeField::setValue(const Timecode& code)
{
    value_ = code;
    show(code);
}

void TimecodeField::show(const Timecode& code)
{
    // Writes the texts only and leaves value_ alone, so that partEdited can use it to restore the
    // display.
    for (size_t i = 0; i < parts_.size(); ++i)
        parts_[i]->setText(QString::fromStdString(timecode::partText(timecode::partOf(code, timecode::Part(i)))));
    setAccessibleDescription(text());
}

QString TimecodeField::text() const
{
    QStringList texts;
    for (QLineEdit* edit : parts_)
        texts << edit->text();
    return texts.join(QLatin1Char(':'));
}

void TimecodeField::setEditable(bool editable)
{
    editable_ = editable;
    const QColor color = editable ? controlcolors::enabledCaption() : controlcolors::disabledCaption();
    const QString style =
        QStringLiteral("QLineEdit, QLabel { background: transparent; color: %1; border: none; padding: 0; }")
            .arg(colorText(color));
    for (QLineEdit* edit : parts_) {
        edit->setEnabled(editable);
        edit->setStyleSheet(style);
    }
    for (QLabel* separator : separators_)
        separator->setStyleSheet(style);
}

void TimecodeField::partEdited(timecode::Part part)
{
    const std::optional<Timecode> code = timecode::entered(value_, part, parts_[size_t(part)]->text().toStdString());
    if (!code) {
        show(value_);
        return;
    }
    // Taken as shown at once, so that the same entry is not reported twice;
    // the receiver shows the time it accepted, or the former one.
    setValue(*code);
    // Emitted after setValue, because the receiver may set another time from within the signal;
    // storing afterwards would overwrite it.
    emit entered(*code);
}

void TimecodeField::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(14, 22, 29));
    p.setPen(QPen(controlcolors::buttonBorder(), 1));
    // The inset of half a pixel keeps the one pixel wide border inside the widget: the lines run
    // at 0.5 and 87.5 across the width of 88.
    p.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}

} // namespace orbalo
