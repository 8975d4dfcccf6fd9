/*
 * Chooses the language of the texts and loads its translators. wantedLanguages turns environment
 * variables into an ordered list of plain names; install goes down that list until it meets
 * English or a language the window has a file for. The caller owns the returned translators and
 * must keep them as long as the texts are to show.
 */
#include "app/launch/Translations.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>

#include <cstdlib>

namespace orbalo {

namespace translations {

namespace {

// "de_DE" of "de_DE.UTF-8@euro".
QString plainName(QString name)
{
    for (const QChar stop : {QLatin1Char('.'), QLatin1Char('@')}) {
        const qsizetype at = name.indexOf(stop);
        if (at >= 0)
            name.truncate(at);
    }
    return name.trimmed();
}

bool isEnglish(const QString& language)
{
    return language == QLatin1String("en") || language.startsWith(QLatin1String("en_"));
}

std::unique_ptr<QTranslator> loaded(const QString& file, const QStringList& folders)
{
    auto translator = std::make_unique<QTranslator>();
    // load also tries shorter names in the same folder, orbalo_de after orbalo_de_DE, so a shorter
    // match in the first folder wins over a full one in the second.
    for (const QString& folder : folders)
        if (translator->load(file, folder))
            return translator;
    return nullptr;
}

} // namespace

QStringList wantedLanguages(const std::function<QString(const char* name)>& variable)
{
    QString locale;
    // A variable set to nothing counts as unset, and the next one is asked.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        locale = variable(name);
        if (!locale.isEmpty())
            break;
    }
    const QString plainLocale = plainName(locale);
    if (plainLocale.isEmpty() || plainLocale == QLatin1String("C") || plainLocale == QLatin1String("POSIX"))
        return {};
    QStringList languages;
    for (const QString& entry : variable("LANGUAGE").split(QLatin1Char(':'), Qt::SkipEmptyParts))
        if (!plainName(entry).isEmpty())
            languages << plainName(entry);
    languages << plainLocale;
    // The first of equal names stays: LANGUAGE "de_DE:fr" with LANG "de_DE.UTF-8" gives de_DE, fr.
    languages.removeDuplicates();
    return languages;
}

QStringList wantedLanguages()
{
    // getenv gives null for an unset variable, which fromLocal8Bit turns into an empty string.
    return wantedLanguages([](const char* name) { return QString::fromLocal8Bit(std::getenv(name)); });
}

std::vector<std::unique_ptr<QTranslator>> install(const QStringList& languages)
{
    const QStringList windowFolders = {
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../share/orbalo/translations")),
        QStringLiteral(":/translations")};
    const QStringList qtFolders = {QLibraryInfo::path(QLibraryInfo::TranslationsPath)};
    std::vector<std::unique_ptr<QTranslator>> installed;
    for (const QString& language : languages) {
        // With "fr:en:de" and no French file the search ends here, and German isn't tried.
        if (isEnglish(language))
            break;
        auto window = loaded(QStringLiteral("orbalo_") + language, windowFolders);
        if (!window)
            continue;
        // Qt's texts alone don't make a match; they are looked up only once the window's own file
        // is loaded.
        if (auto qt = loaded(QStringLiteral("qtbase_") + language, qtFolders))
            installed.push_back(std::move(qt));
        // Placed after Qt's translator because the one installed last is searched first, so the
        // window's texts win.
        installed.push_back(std::move(window));
        break;
    }
    for (const auto& translator : installed)
        QCoreApplication::installTranslator(translator.get());
    return installed;
}

} // namespace translations

} // namespace orbalo
