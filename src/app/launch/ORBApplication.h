#pragma once
// The application object: the dark look of a video tool, and the keyboard
// routing that runs before the standard dispatch (Space plays or pauses from
// anywhere in the main window except a text field; the other keys of the
// window by the table of KeyRouting).
#include <QApplication>

class MainWindowController;
class QKeyEvent;

class ORBApplication : public QApplication {
public:
    ORBApplication(int& argc, char** argv);

    // The controller whose window the routing serves (none: no routing).
    void setController(MainWindowController* controller) { controller_ = controller; }

    bool notify(QObject* receiver, QEvent* event) override;

    // The Fusion style with a dark palette and the application's names.
    static void applyLook(QApplication& app);

private:
    bool routeKey(QObject* receiver, QEvent* event);
    MainWindowController* controller_ = nullptr;
};

// True when the widget takes typed text (line and text fields, spin boxes,
// editable combo boxes), where Space must type a blank.
bool takesText(const QWidget* widget);

// True when a key press is the Space that toggles playback: movies are open,
// no modifier, aimed at a widget of the main window, no modal window shown,
// and neither the receiver nor the focus widget takes text. With nothing open
// Space is the focused control's own (it presses a button of the welcome).
bool spaceTogglesPlayback(const QKeyEvent& key, const QWidget* receiver, const QWidget* mainWindow,
                          const QWidget* focus, bool modalShown, bool moviesOpen);

// Routes a key press aimed at a widget before its standard dispatch: Space,
// and the keys of routeForKey with what the window is doing. True when the key
// was taken (it then goes no further).
bool routeWindowKey(MainWindowController& controller, QWidget* target, const QKeyEvent& key);
