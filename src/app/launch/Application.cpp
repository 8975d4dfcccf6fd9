/*
 * Gives the application its look and texts, and lets command keys act before the focused widget
 * sees them. Events pass through notify to routeKey, which picks out key presses aimed at widgets
 * once a controller is set. routeWindowKey then gathers the window's state into a KeyContext, gets
 * a command from routeForKey and has the controller perform it. The bool handed back up decides
 * whether Qt's standard dispatch still happens.
 */
#include "app/launch/Application.h"

#include "app/launch/Translations.h"

#include "app/mainwindow/MainWindowController.h"
#include "app/layout/LayoutWindow.h"
#include "app/mainwindow/MainWindow.h"
#include "app/rightpanel/RightPanelPart.h"
#include "app/views/RightPanelView.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QStyleFactory>
#include <QTextEdit>

namespace orbalo {

Application::Application(int& argc, char** argv) : QApplication(argc, argv)
{
    applyLook(*this);
    // Kept in a member because a destroyed QTranslator leaves the application and takes its texts
    // with it.
    translators_ = translations::install(translations::wantedLanguages());
}

void Application::applyLook(QApplication& app)
{
    QCoreApplication::setOrganizationName(QStringLiteral("Orbalo"));
    QCoreApplication::setApplicationName(QStringLiteral("Orbalo"));
    QCoreApplication::setApplicationVersion(QStringLiteral(ORBALO_VERSION));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Orbalo"));
    QGuiApplication::setDesktopFileName(QStringLiteral("orbalo"));
    app.setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QPalette p;
    const QColor window(30, 38, 45), base(18, 24, 30), text(226, 232, 236), disabled(110, 124, 130);
    const QColor accent(0, 140, 215);
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, window);
    p.setColor(QPalette::ToolTipBase, QColor(44, 56, 66));
    p.setColor(QPalette::ToolTipText, text);
    p.setColor(QPalette::PlaceholderText, disabled);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, QColor(44, 58, 69));
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::BrightText, Qt::white);
    p.setColor(QPalette::Light, QColor(70, 86, 98));
    p.setColor(QPalette::Midlight, QColor(56, 70, 80));
    p.setColor(QPalette::Mid, QColor(36, 46, 54));
    p.setColor(QPalette::Dark, QColor(16, 22, 27));
    p.setColor(QPalette::Shadow, Qt::black);
    p.setColor(QPalette::Highlight, accent);
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::Link, QColor(90, 190, 255));
    // Setting a role without a group fills all the groups, so the disabled shades must follow the
    // general ones or they would be overwritten.
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, disabled);
    p.setColor(QPalette::Disabled, QPalette::Button, QColor(34, 44, 52));
    app.setPalette(p);
}

bool takesText(const QWidget* widget)
{
    if (!widget)
        return false;
    // A read-only line edit or spin box still counts as taking text, unlike the multi-line editors
    // below.
    if (qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget))
        return true;
    if (const auto* edit = qobject_cast<const QTextEdit*>(widget))
        return !edit->isReadOnly();
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(widget))
        return !plain->isReadOnly();
    if (const auto* combo = qobject_cast<const QComboBox*>(widget))
        return combo->isEditable();
    return false;
}

KeyContext keyContext(const QWidget* receiver, const QWidget* mainWindow, const QWidget* focus, bool modalShown,
                      bool moviesOpen)
{
    KeyContext context;
    context.moviesOpen = moviesOpen;
    // window() climbs to the top-level widget, so a key aimed at a dialog doesn't count even when
    // the main window is the dialog's parent.
    context.forMainWindow = mainWindow && receiver && receiver->window() == mainWindow;
    context.modalShown = modalShown;
    context.popupShown = QApplication::activePopupWidget() != nullptr;
    // Either one is enough: the receiver of an event need not be the widget that has the focus.
    context.textFocus = takesText(focus) || takesText(receiver);
    return context;
}

bool routeWindowKey(MainWindowController& controller, QWidget* target, const QKeyEvent& key)
{
    KeyContext context = keyContext(target, controller.window(), QApplication::focusWidget(),
                                    QApplication::activeModalWidget() != nullptr,
                                    controller.session().movieCount() > 0);
    // keyContext leaves these two fields false, as they come from the controller's parts; they
    // must be set before routeForKey reads them.
    context.layoutWindowOpen = controller.layoutWindow() && controller.layoutWindow()->isOpen();
    context.panelDisabled = controller.rightPanelPart() && controller.rightPanelPart()->view()->isDisabled();
    const KeyRoute route = routeForKey(key.key(), key.modifiers(), context);
    if (route.command == Command::None)
        return false;
    // A repeat of a command that doesn't repeat performs nothing, but it still reaches the return
    // below. A held key that was taken at first is therefore taken on each repeat too and doesn't
    // leak to the widget.
    if (!key.isAutoRepeat() || commandRow(route.command).autoRepeat)
        controller.perform(route.command);
    // Performing a command and taking the key are separate: with dispatch true the command has
    // run, yet false is returned and the widget also gets the key.
    return !route.dispatch;
}

bool Application::routeKey(QObject* receiver, QEvent* event)
{
    // The type test and isWidgetType are what make the two static_casts below valid, so they must
    // come first.
    if (!controller_ || event->type() != QEvent::KeyPress || !receiver->isWidgetType())
        return false;
    return routeWindowKey(*controller_, static_cast<QWidget*>(receiver), *static_cast<QKeyEvent*>(event));
}

bool Application::notify(QObject* receiver, QEvent* event)
{
    if (routeKey(receiver, event))
        return true;
    return QApplication::notify(receiver, event);
}

} // namespace orbalo
