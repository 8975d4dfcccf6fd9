// The window as a new user meets it: the empty window, movies without sound,
// resizing, a quit that comes while an alert is shown, held-down keys, help
// without a network, and texts that must fit the state.
#include "ShellFixture.h"

#include "app/dialogs/Alerts.h"
#include "app/help/Help.h"
#include "app/mainwindow/MainMenus.h"
#include "app/mainwindow/MainWindow.h"
#include "app/mainwindow/ViewMenu.h"
#include "app/notices/NoticeBar.h"
#include "app/preview/PlayerContainer.h"
#include "app/preview/PreviewPart.h"
#include "app/preview/TileView.h"
#include "app/rightpanel/RightPanel.h"
#include "app/rightpanel/RightPanelPart.h"
#include "app/welcome/WelcomeView.h"
#include "common/CommonUtility.h"
#include "common/Localization.h"
#include "common/UserDefaults.h"
#include "playback/PreviewPlayer.h"
#include "session/SessionPreview.h"

#include <QAction>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QUndoStack>

using namespace orbalo;

Q_GUI_EXPORT bool qt_sendShortcutOverrideEvent(QObject* o, ulong timestamp, int k, Qt::KeyboardModifiers mods,
                                               const QString& text, bool autorep, ushort count);

TEST_F(ShellTest, AMovieWithoutSoundIsNeverTheMainSound)
{
    const std::string silent = makeMovie(dir / "silent.MP4", 1.5, true, false);
    const std::string loud = makeMovie(dir / "loud.MP4");
    ASSERT_EQ(open({silent, loud}), OpeningOutcome::Opened);
    ProjectSession& session = controller->session();
    RightPanelContent* panel = controller->rightPanelPart()->panel();
    // The first movie with sound is heard; the silent one cannot be chosen, and says why.
    EXPECT_EQ(session.mainSound(), 1u);
    EXPECT_TRUE(controller->preview().tile(1)->isMainSound());
    EXPECT_TRUE(panel->soundCellB->isChecked());
    EXPECT_FALSE(panel->soundCellA->isEnabled());
    EXPECT_EQ(panel->soundCellA->toolTip(), "Movie A has no sound.");
    EXPECT_TRUE(panel->soundCellB->isEnabled());
    session.setMainSound(0);
    EXPECT_EQ(session.mainSound(), 1u);
    EXPECT_EQ(session.undoStack()->count(), 0);
    EXPECT_TRUE(controller->notices()->notices().isEmpty());

    // No sound at all: the preview plays silently and says so, once.
    const std::string silent2 = makeMovie(dir / "silent2.MP4", 1.5, true, false);
    ASSERT_EQ(open({silent, silent2}), OpeningOutcome::Opened);
    EXPECT_EQ(controller->notices()->notices(), QStringList{localizedText("NO_SOUND_NOTICE")});
    EXPECT_TRUE(controller->notices()->isVisible());
    controller->preview().play();
    EXPECT_TRUE(controller->preview().isPlaying());
    controller->preview().pause();
    QTest::mouseClick(controller->notices()->dismissButton(), Qt::LeftButton);
    EXPECT_FALSE(controller->notices()->isVisible());
    // A set with sound says nothing.
    ASSERT_EQ(open({loud}), OpeningOutcome::Opened);
    EXPECT_TRUE(controller->notices()->notices().isEmpty());
}

TEST_F(ShellTest, EveryResizeLaysEveryTileOutAgain)
{
    const std::string a = makeMovie(dir / "A.MP4", 4.0), b = makeMovie(dir / "B.MP4", 4.0);
    ASSERT_EQ(open({a, b}), OpeningOutcome::Opened);
    SessionPreview& preview = controller->preview();
    preview.play();
    ASSERT_TRUE(waitUntil([&] { return preview.currentTime() > 0.3; }));
    preview.seek(2.0);
    MainWindow* window = controller->window();
    const auto tiles = controller->previewPart()->tiles();
    ASSERT_EQ(tiles.size(), 2u);
    // Each tile fills its box, and its picture is made at the tile's size
    // (fitted: one side spans the tile).
    QString state;
    const auto laidOut = [&] {
        state.clear();
        bool fitted = true;
        for (TileView* tile : tiles) {
            const QSize pixels = tile->size() * tile->devicePixelRatio();
            const QSize made = preview.picture(tile->index()).size();
            state += QStringLiteral("tile %1x%2 picture %3x%4; ")
                         .arg(pixels.width())
                         .arg(pixels.height())
                         .arg(made.width())
                         .arg(made.height());
            fitted = fitted && (made.width() == pixels.width() || made.height() == pixels.height());
        }
        // Side by side, the two tiles share the area (boxes round to whole pixels).
        const QSize difference = tiles[0]->size() - tiles[1]->size();
        return fitted && std::abs(difference.width()) <= 1 && std::abs(difference.height()) <= 1;
    };
    for (QSize size : {window->minimumSize(), QSize(1900, 1000), QSize(1200, 700)}) {
        SCOPED_TRACE(size.width());
        window->resize(size);
        EXPECT_TRUE(waitUntil(laidOut)) << state.toStdString();
        preview.isPlaying() ? preview.pause() : preview.play();
    }
    preview.pause();
}

TEST_F(ShellTest, AQuitWhileAnAlertIsShownStartsNothingAfterIt)
{
    std::vector<std::string> movies;
    for (int i = 0; i < 5; ++i)
        movies.push_back(makeMovie(dir / ("M" + std::to_string(i) + ".MP4")));
    // The signal's clean-up runs while the "at most four" alert is up.
    alerts::setWhileShown([this](const QString& key) {
        if (key == "TOO_MANY_MOVIES_MSG")
            controller->shutdown();
    });
    controller->openContentList(movies);
    alerts::setWhileShown(nullptr);
    EXPECT_EQ(alerts::shownKeys(), QStringList{"TOO_MANY_MOVIES_MSG"});
    EXPECT_FALSE(controller->isOpening());
    EXPECT_EQ(controller->session().movieCount(), 0u);
    // No extraction folder was made for an opening that never started.
    const fs::path sound = fs::path(CommonUtility::temporaryDirectory()) / "ZentraExtractAudio";
    EXPECT_TRUE(!fs::exists(sound) || fs::is_empty(sound));
    // Nor does anything else start from the window.
    controller->openContentList({movies[0]});
    EXPECT_FALSE(controller->isOpening());
}

TEST_F(ShellTest, HeldDownMenuKeysActOnce)
{
    MainWindow* window = controller->window();
    QApplication::setActiveWindow(window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    QSignalSpy quit(controller.get(), &MainWindowController::quitRequested);
    const auto pressCtrlQ = [&](bool autoRepeat) {
        qt_sendShortcutOverrideEvent(window->windowHandle(), 0, Qt::Key_Q, Qt::ControlModifier, QStringLiteral("q"),
                                     autoRepeat, 1);
    };
    pressCtrlQ(true); // the repeats of a key held down since another window had it
    pressCtrlQ(true);
    EXPECT_EQ(quit.count(), 0);
    pressCtrlQ(false);
    EXPECT_EQ(quit.count(), 1);
    // Every item that ends or opens something ignores repeats; undo may repeat.
    const MainMenus& m = controller->menus();
    for (QAction* a : {m.open, m.save, m.quit, m.settings, m.help, m.action(Command::About),
                       m.action(Command::Minimize), m.action(Command::Zoom)})
        EXPECT_FALSE(a->autoRepeat()) << a->text().toStdString();
    EXPECT_TRUE(m.undo->autoRepeat());
}

TEST_F(ShellTest, HelpOpensTheInstalledPageWithoutTheService)
{
    std::vector<QUrl> opened;
    bool browserTakesIt = true;
    help::setPageOpener([&](const QUrl& url) {
        opened.push_back(url);
        return browserTakesIt;
    });
    controller->setServiceAvailable([] { return false; });
    controller->menus().help->trigger();
    ASSERT_EQ(opened.size(), 1u);
    ASSERT_TRUE(opened[0].isLocalFile());
    EXPECT_TRUE(fs::is_regular_file(opened[0].toLocalFile().toStdString()));
    EXPECT_TRUE(alerts::shownKeys().isEmpty());
    // With no browser to take it, the user is told where the page is.
    browserTakesIt = false;
    controller->menuHelpClicked();
    EXPECT_EQ(alerts::shownKeys(), QStringList{"HELP_NOT_OPENED_MSG"});
    help::setPageOpener(nullptr);
}

TEST(Help, PageToOpen)
{
    const QString local = QStringLiteral("/usr/share/orbalo/help/index.html");
    struct Case {
        std::optional<QString> language;
        bool service;
        std::optional<QString> local;
        QString expected;
    };
    const Case cases[] = {
        {QStringLiteral("en-GB"), true, local, QStringLiteral("https://help.orbalo.invalid/help/en-GB/pc/tilmac.html")},
        {QStringLiteral("en-GB"), false, local, QUrl::fromLocalFile(local).toString()},
        {std::nullopt, true, local, QUrl::fromLocalFile(local).toString()}, // no online page for no language
        {QStringLiteral("fr"), false, std::nullopt, QStringLiteral("https://help.orbalo.invalid/help/fr/pcx/tilmac.html")},
        {std::nullopt, false, std::nullopt, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language.value_or("none").toStdString());
        const auto page = help::pageToOpen(c.language, c.service, c.local);
        EXPECT_EQ(page ? page->toString() : QString(), c.expected);
    }
    // The page of the source tree, for a program run from its build.
    const auto found = help::localPage(QStringLiteral("/nonexistent"));
    ASSERT_TRUE(found);
    EXPECT_TRUE(found->endsWith("help/index.html"));
}

TEST_F(ShellTest, TheEmptyWindowOffersTheSetsOpenedLately)
{
    EXPECT_TRUE(controller->welcome()->recentButtons().empty());
    EXPECT_EQ(controller->welcome()->openButton()->accessibleName(), "Open Movies");
    const std::string a = makeMovie(dir / "A.MP4"), b = makeMovie(dir / "B.MP4");
    ASSERT_EQ(open({a, b}), OpeningOutcome::Opened);
    ASSERT_EQ(open({a}), OpeningOutcome::Opened);

    // The next start: the empty window lists both sets, newest first.
    controller = std::make_unique<MainWindowController>(SessionServices::own());
    controller->showWindow();
    const auto& recent = controller->welcome()->recentButtons();
    ASSERT_EQ(recent.size(), 2u);
    EXPECT_EQ(recent[0]->accessibleName(), "Reopen A.MP4");
    EXPECT_EQ(recent[1]->accessibleName(), "Reopen A.MP4, B.MP4");
    QSignalSpy ready(controller.get(), &MainWindowController::playersReady);
    recent[1]->setFocus();
    QTest::keyClick(recent[1], Qt::Key_Return); // from the keyboard
    ASSERT_TRUE(ready.wait(kWaitMs));
    EXPECT_EQ(controller->session().moviePaths(), (std::vector<std::string>{a, b}));
    EXPECT_FALSE(controller->welcome()->isVisible());
    UserDefaults::removeObjectForKey("RecentMovieSets");
}

TEST_F(ShellTest, ASetOpenedByAnotherNameIsListedOnce)
{
    UserDefaults::removeObjectForKey("RecentMovieSets");
    const std::string a = makeMovie(dir / "A.MP4");
    // Opened from a terminal in the movie's folder, then by its full name.
    const fs::path before = fs::current_path();
    fs::current_path(dir.path());
    recentmoviesets::remember({"A.MP4"});
    fs::current_path(before);
    recentmoviesets::remember({a});
    EXPECT_EQ(recentmoviesets::load(), std::vector<recentmoviesets::MovieSet>{{fs::weakly_canonical(a).string()}});
    // A list kept with the set twice (by earlier runs) shows it once.
    UserDefaults::setValue("RecentMovieSets", QVariantList{QStringList{QString::fromStdString(a)},
                                                           QStringList{QString::fromStdString((dir / "." / "A.MP4").string())}});
    EXPECT_EQ(recentmoviesets::load().size(), 1u);

    // Listed again while an alert holds up the event loop: the former buttons are gone at once.
    WelcomeView* welcome = controller->welcome();
    welcome->setRecentSets(recentmoviesets::load());
    welcome->setRecentSets(recentmoviesets::load());
    // Shown, or to be shown by the layout once the event loop runs: not hidden on purpose.
    int shown = 0;
    for (const QPushButton* button : welcome->findChildren<QPushButton*>())
        if (button->accessibleName().startsWith(QStringLiteral("Reopen")) &&
            !(button->isHidden() && button->testAttribute(Qt::WA_WState_ExplicitShowHide)))
            ++shown;
    EXPECT_EQ(shown, 1);
    UserDefaults::removeObjectForKey("RecentMovieSets");
}

TEST(RecentMovieSets, NewestFirstWithoutRepeatsAndOnlyWhatIsThere)
{
    using recentmoviesets::MovieSet;
    std::vector<MovieSet> sets;
    for (int i = 0; i < 7; ++i)
        sets = recentmoviesets::withOpened(sets, {"/m/" + std::to_string(i)});
    ASSERT_EQ(sets.size(), recentmoviesets::kMostSets);
    EXPECT_EQ(sets.front(), MovieSet{"/m/6"});
    // The same movies in another order are the same set: it moves to the front.
    sets = recentmoviesets::withOpened({{"/a", "/b"}, {"/c"}}, {"/b", "/a"});
    EXPECT_EQ(sets, (std::vector<MovieSet>{{"/b", "/a"}, {"/c"}}));
    EXPECT_EQ(recentmoviesets::withOpened(sets, {}), sets);

    testsupport::TempDir dir;
    testsupport::writeFile(dir / "here.MP4", "x");
    const std::string here = (dir / "here.MP4").string(), gone = (dir / "gone.MP4").string();
    EXPECT_EQ(recentmoviesets::stillThere({{here}, {here, gone}, {}}), std::vector<MovieSet>{{here}});
}

TEST_F(ShellTest, TheViewMenuMakesThePanelsChoicesFromTheKeyboard)
{
    ViewMenu* view = controller->viewMenu();
    // Nothing open: nothing to choose.
    EXPECT_FALSE(view->swap()->isEnabled());
    EXPECT_FALSE(view->mirror()[0]->isEnabled());
    EXPECT_FALSE(view->showMeters()->isEnabled());

    const auto footage = twoMoviesWithTracks();
    ASSERT_EQ(footage.size(), 2u);
    ASSERT_EQ(open(footage), OpeningOutcome::Opened);
    ProjectSession& session = controller->session();
    EXPECT_TRUE(view->showMeters()->isChecked());
    EXPECT_TRUE(view->track()[0]->isChecked());
    EXPECT_TRUE(view->sound()[0]->isChecked());
    EXPECT_FALSE(view->mirror()[2]->isVisible()); // two movies: no C or D
    view->mirror()[1]->trigger();
    EXPECT_TRUE(session.isMirrored(1));
    EXPECT_TRUE(controller->rightPanelPart()->panel()->selectMirrorView2->mirrorButton()->isChecked());
    view->sound()[1]->trigger();
    EXPECT_EQ(session.mainSound(), 1u);
    view->showRouteMap()->trigger();
    EXPECT_FALSE(session.routeShown());
    EXPECT_FALSE(view->track()[0]->isChecked());
    view->swap()->trigger();
    EXPECT_TRUE(view->mirror()[0]->isChecked()); // the mirrored movie is now first
    // Each is an edit of the session: undo takes them back and the menu follows.
    controller->menus().undo->trigger();
    EXPECT_TRUE(view->mirror()[1]->isChecked());
    EXPECT_FALSE(view->mirror()[0]->isChecked());
}
