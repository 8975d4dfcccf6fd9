// The window in the user's language: German when the environment's locale is
// German, with German accessible names for a screen reader, and the English
// window as it always was when it is not.
#include "ShellFixture.h"

#include "app/launch/Translations.h"
#include "app/mainwindow/MainWindow.h"
#include "app/transport/TransportBar.h"
#include "session/SessionServices.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QToolButton>

#include <map>
#include <optional>
#include <string>

using namespace orbalo;

namespace {

// Sets the locale variables for the test's time, restoring them after.
class LocaleEnvironment {
public:
    // Variables without an entry in the map are unset rather than left alone, so the language of
    // the machine running the tests cannot leak into a case.
    explicit LocaleEnvironment(const std::map<const char*, const char*>& values)
    {
        for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
            // An optional keeps "was not set" apart from "was set to an empty text", and the
            // destructor puts back whichever it was.
            saved_[name] = qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt;
            auto it = values.find(name);
            if (it == values.end())
                qunsetenv(name);
            else
                qputenv(name, it->second);
        }
    }
    ~LocaleEnvironment()
    {
        for (const auto& [name, value] : saved_) {
            if (value)
                qputenv(name, *value);
            else
                qunsetenv(name);
        }
    }

private:
    std::map<const char*, std::optional<QByteArray>> saved_;
};

QStringList menuTitles(QMainWindow* window)
{
    QStringList titles;
    for (QAction* a : window->menuBar()->actions())
        titles << a->text();
    return titles;
}

// Searches the whole widget tree below the window and gives the first match, or null when there is
// none; the German test uses the null to show that no button kept its English name.
QToolButton* buttonNamed(QWidget* window, const QString& name)
{
    for (auto* b : window->findChildren<QToolButton*>())
        if (b->accessibleName() == name)
            return b;
    return nullptr;
}

} // namespace

class TranslatedWindowTest : public ShellTest {
protected:
    // A window made anew under the environment's language.
    void startWindow(const std::map<const char*, const char*>& environment)
    {
        // The old window goes first, while the translators it was made with still exist; the
        // assignment to translators_ below destroys them.
        controller.reset();
        // Lives until the end of this method, so the languages are read and the window is built
        // under these variables, and the real ones are back before the test checks anything.
        const LocaleEnvironment locale(environment);
        // Installed ahead of the controller, so that texts looked up while the window is being
        // built already find their translation.
        translators_ = translations::install(translations::wantedLanguages());
        controller = std::make_unique<MainWindowController>(SessionServices::own());
        controller->showWindow();
    }
    void TearDown() override
    {
        // The base fixture is torn down while the translators are still alive; they are freed only
        // afterwards.
        ShellTest::TearDown();
        translators_.clear();
    }
    std::vector<std::unique_ptr<QTranslator>> translators_;
};

TEST_F(TranslatedWindowTest, AGermanLocaleGivesTheGermanWindow)
{
    startWindow({{"LANG", "de_DE.UTF-8"}});
    MainWindow* window = controller->window();
    const QStringList titles = menuTitles(window);
    EXPECT_TRUE(titles.contains("&Datei")) << titles.join(", ").toStdString();
    EXPECT_TRUE(titles.contains("&Bearbeiten")) << titles.join(", ").toStdString();
    EXPECT_FALSE(titles.contains("&File"));
    QToolButton* play = buttonNamed(window, "Wiedergabe");
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(play->toolTip(), "Wiedergabe");
    EXPECT_EQ(buttonNamed(window, "Play"), nullptr);
    EXPECT_NE(buttonNamed(window, "Stumm schalten"), nullptr);

    // The window follows what the variables say, in gettext's order.
    startWindow({{"LANGUAGE", "de"}, {"LANG", "en_US.UTF-8"}});
    // LANGUAGE outranks LANG, so "de" wins over "en_US.UTF-8".
    EXPECT_TRUE(menuTitles(controller->window()).contains("&Datei"));
}

TEST_F(TranslatedWindowTest, TheEnglishWindowIsUnchanged)
{
    // The cases are no locale at all, an English one, and LC_ALL=C with LANGUAGE=de; in gettext's
    // rules the C locale switches LANGUAGE off, so the last one stays English too.
    for (const auto& environment : {std::map<const char*, const char*>{},
                                    std::map<const char*, const char*>{{"LANG", "en_US.UTF-8"}},
                                    std::map<const char*, const char*>{{"LANGUAGE", "de"}, {"LC_ALL", "C"}}}) {
        startWindow(environment);
        // Fetched anew in each round, because startWindow destroys the window of the round before.
        MainWindow* window = controller->window();
        const QStringList titles = menuTitles(window);
        EXPECT_TRUE(titles.contains("&File")) << titles.join(", ").toStdString();
        EXPECT_TRUE(titles.contains("&Edit")) << titles.join(", ").toStdString();
        QToolButton* play = buttonNamed(window, "Play");
        ASSERT_NE(play, nullptr);
        EXPECT_EQ(play->toolTip(), "Play");
        EXPECT_NE(buttonNamed(window, "Mute"), nullptr);
    }
}
