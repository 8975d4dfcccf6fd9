#pragma once
// The language of the window's texts, chosen from the environment as gettext
// chooses it, and the translators that show it.
#include <QString>
#include <QStringList>
#include <QTranslator>

#include <functional>
#include <memory>
#include <vector>

namespace orbalo {

namespace translations {

// The languages the environment asks for, most wanted first, as gettext reads
// them: the first of LC_ALL, LC_MESSAGES and LANG that is set is the locale;
// LANGUAGE, a colon-separated list, comes before it unless the locale is "C"
// or "POSIX" (then the texts stay English and LANGUAGE is ignored). Each is a
// plain name ("de_DE" of "de_DE.UTF-8@euro"); none set answers nothing.
QStringList wantedLanguages(const std::function<QString(const char* name)>& variable);
// The same from the process's environment.
QStringList wantedLanguages();

// The translators of the first wanted language the window has a translation
// for ("orbalo_LANG.qm" in the installed folder beside the program, else the
// copy built into it; "de_DE" is also served by "de"), installed in the
// application, with Qt's own texts (the standard buttons) in that language
// where Qt's translations are installed. English, the window's own language,
// ends the search with no translator. They are removed when destroyed.
std::vector<std::unique_ptr<QTranslator>> install(const QStringList& languages);

} // namespace translations

} // namespace orbalo
