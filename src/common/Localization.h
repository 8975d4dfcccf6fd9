#pragma once
// Every user-visible text is looked up by key in the localisation table
// (resources/strings/en.json) and shown in the user's language: the English
// text is translated in the context "Messages" with the key as its
// disambiguation, so that lupdate finds it (the build lists the table's texts
// for lupdate). An unknown key answers the key itself.
//
// Texts of the window that have no key are wrapped as UiText::tr("…").
// Without a translator installed (the command line never installs one) every
// text is the English one.
#include <QCoreApplication>
#include <QString>
#include <string>

namespace orbalo {

QString localizedText(const char* key);
std::string localizedStdText(const char* key);
// The table's English text, never translated: for what stored movies, files
// and scripts rely on (the overlays' plates, the log, command-line output).
QString englishText(const char* key);
// True when the table holds the key.
bool hasLocalizedText(const char* key);

// The translation context of the window's texts that have no key.
struct UiText {
    Q_DECLARE_TR_FUNCTIONS(UiText)
};

} // namespace orbalo
