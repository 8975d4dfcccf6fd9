#pragma once
// Limits the title's length while it is typed: a title is accepted while its
// width, scaled to a line height of 67 units (the title's 54-unit font in the
// 1200-unit plate), stays within maxWidth.
#include <QString>

namespace orbalo {

class TitleFieldFormatter {
public:
    double maxWidth() const { return maxWidth_; }
    void setMaxWidth(double width) { maxWidth_ = width; }

    QString stringForObjectValue(const QString& value) const { return value; }
    bool getObjectValue(QString* object, const QString& string) const
    {
        if (object) {
            *object = string;
        }
        return true;
    }
    // True when the proposed text fits; false rejects the change.
    bool isPartialStringValid(const QString& proposed) const;
    // What a title field keeps of an edit from before to proposed: the proposed
    // text when it fits or only takes characters away; otherwise the text before
    // with as much of the inserted part as fits (never half a character).
    struct Fit {
        QString text;
        qsizetype cursor = 0; // just after what was kept of the insertion
        bool cut = false;     // part of the insertion was left out
    };
    Fit fit(const QString& before, const QString& proposed) const;
    // The proposed text's width at a 67-unit line height (single precision).
    static float widthAtTitleLineHeight(const QString& text);

private:
    double maxWidth_ = 0;
};

} // namespace orbalo
