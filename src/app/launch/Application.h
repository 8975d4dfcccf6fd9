#pragma once
// The application object: the dark look of a video tool, the texts in the
// user's language (launch/Translations), and the keyboard
// routing that runs before the standard dispatch (the keys of the window by
// the command table, through KeyRouting).
#include "app/launch/KeyRouting.h"

#include <QApplication>
#include <QTranslator>

#include <memory>
#include <vector>

class QKeyEvent;

namespace orbalo {

class MainWindowController;

class Application : public QApplication {
public:
    Application(int& argc, char** argv);

    // The controller whose window the routing serves (none: no routing).
    void setController(MainWindowController* controller) { controller_ = controller; }

    bool notify(QObject* receiver, QEvent* event) override;

    // The Fusion style with a dark palette and the application's names.
    static void applyLook(QApplication& app);

private:
    bool routeKey(QObject* receiver, QEvent* event);
    MainWindowController* controller_ = nullptr;
    std::vector<std::unique_ptr<QTranslator>> translators_;
};

// True when the widget takes typed text (line and text fields, spin boxes,
// editable combo boxes), where Space must type a blank.
bool takesText(const QWidget* widget);

// What the main window is doing for a key press aimed at the receiver, as far
// as the widgets say it: movies open, aimed at the main window, a modal window
// or a popup up, the focus or the receiver taking text.
KeyContext keyContext(const QWidget* receiver, const QWidget* mainWindow, const QWidget* focus, bool modalShown,
                      bool moviesOpen);

// Routes a key press aimed at a widget before its standard dispatch: the
// command of routeForKey with what the window is doing, performed by the
// controller (a held-down key again only for a command that repeats). True
// when the key was taken (it then goes no further). With nothing open no key
// is routed: Space is the focused control's own (it presses a button of the welcome).
bool routeWindowKey(MainWindowController& controller, QWidget* target, const QKeyEvent& key);

} // namespace orbalo
