// The language of the window's texts: read from the environment as gettext
// reads it, and the translators that the built-in translations give.
#include "app/launch/Translations.h"
#include "common/Localization.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <map>
#include <string>

using namespace orbalo;

namespace {

// Feeds the lookup from a map, so the result does not depend on the environment the tests run in.
// A missing name gives a null string, while a name set to "" gives an empty one.
QStringList languagesOf(const std::map<std::string, QString>& environment)
{
    return translations::wantedLanguages([&](const char* name) {
        auto it = environment.find(name);
        return it == environment.end() ? QString() : it->second;
    });
}

} // namespace

TEST(Translations, TheLanguagesComeFromTheEnvironmentInGettextsOrder)
{
    struct Case {
        const char* what;
        std::map<std::string, QString> environment;
        QStringList languages;
    };
    // In the LANGUAGE case the list splits at the colons: the empty entry is skipped and ".UTF-8"
    // is dropped, leaving fr_FR, de and de_DE. LANG's de_DE is not added a second time. LANGUAGE
    // counts only when the locale in effect is a real one, so C, C.UTF-8, POSIX or none at all
    // gives an empty list.
    const Case cases[] = {
        {"nothing set", {}, {}},
        {"LANG alone, codeset and modifier dropped", {{"LANG", "de_DE.UTF-8@euro"}}, {"de_DE"}},
        {"LC_MESSAGES before LANG", {{"LANG", "en_US.UTF-8"}, {"LC_MESSAGES", "de_AT.UTF-8"}}, {"de_AT"}},
        {"LC_ALL before LC_MESSAGES",
         {{"LANG", "en_US.UTF-8"}, {"LC_MESSAGES", "fr_FR.UTF-8"}, {"LC_ALL", "de_CH.UTF-8"}},
         {"de_CH"}},
        {"an empty LC_ALL counts as unset", {{"LC_ALL", ""}, {"LANG", "de_DE.UTF-8"}}, {"de_DE"}},
        {"LANGUAGE's list before the locale",
         {{"LANGUAGE", "fr_FR:de::de_DE.UTF-8"}, {"LANG", "de_DE.UTF-8"}},
         {"fr_FR", "de", "de_DE"}},
        {"LANGUAGE ignored under the C locale", {{"LANGUAGE", "de"}, {"LANG", "C"}}, {}},
        {"LANGUAGE ignored under C.UTF-8", {{"LANGUAGE", "de"}, {"LC_ALL", "C.UTF-8"}}, {}},
        {"LANGUAGE ignored under POSIX", {{"LANGUAGE", "de"}, {"LC_MESSAGES", "POSIX"}}, {}},
        {"LANGUAGE ignored with no locale at all", {{"LANGUAGE", "de"}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(languagesOf(c.environment), c.languages);
    }
}

TEST(Translations, TheFirstLanguageWithATranslationIsShownAndEnglishEndsTheSearch)
{
    struct Case {
        const char* what;
        QStringList languages;
        const char* fileMenu;
    };
    // de_AT falls back to de, and xx_XX is skipped in favour of the next entry. English needs no
    // translator, yet it counts as found: en_GB stops the search before de_DE is reached.
    const Case cases[] = {
        {"German", {"de_DE"}, "&Datei"},
        {"Austrian German served by German", {"de_AT"}, "&Datei"},
        {"a language without a translation is passed over", {"xx_XX", "de"}, "&Datei"},
        {"English first", {"en_GB", "de_DE"}, "&File"},
        {"no translation at all", {"xx_XX"}, "&File"},
        {"no language", {}, "&File"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        {
            // The result must be kept in a named variable: the translators stay installed only as
            // long as it lives, here until the inner block closes.
            const auto installed = translations::install(c.languages);
            EXPECT_EQ(localizedText("FILE_MENU"), QString::fromUtf8(c.fileMenu));
        }
        // Removed with the translators.
        EXPECT_EQ(localizedText("FILE_MENU"), "&File");
    }
}

TEST(Translations, KeyedAndKeylessTextsAreTranslatedButThePlatesKeepTheirEnglish)
{
    // Held to the end of the test, so the English results below come with German installed.
    const auto installed = translations::install({"de_DE"});
    EXPECT_EQ(localizedText("EDIT_MENU"), "&Bearbeiten");
    EXPECT_EQ(localizedText("PLAY_BTN"), "Wiedergabe");
    // One English text, two keys: each key keeps its own translation.
    EXPECT_EQ(localizedText("SHORTCUT_PAUSE"), "Pause");
    // A text without a key is looked up by its English wording. The letter is filled in after
    // translation, so German can place it mid-sentence.
    EXPECT_EQ(UiText::tr("Mirror Movie %1").arg(QLatin1Char('B')), "Video B spiegeln");
    // What stored movies show on their plates stays as it is.
    EXPECT_EQ(englishText("AVERAGE_SPEED_CPT"), "Average Speed");
    EXPECT_EQ(englishText("TOTAL_TIME_CPT"), "Ride Length");
    // An unknown key comes back unchanged from both functions, not as an empty text.
    EXPECT_EQ(englishText("NO_SUCH_KEY_HERE"), "NO_SUCH_KEY_HERE");
    EXPECT_EQ(localizedText("NO_SUCH_KEY_HERE"), "NO_SUCH_KEY_HERE");
}
