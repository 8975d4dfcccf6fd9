/*
 * Talks to the desktop over the session bus: holds off the screen saver while an object lives,
 * announces a finished export, shows progress in the launcher and opens the file manager. Each
 * function asks for the bus anew and quietly does without it when there is none, so an export also
 * runs outside a desktop session.
 */
#include "export/ExportDesktopServices.h"

#include "common/NotificationCenter.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>

#include <algorithm>

#include <cstdlib>

namespace orbalo {

namespace {

// The session bus, or none when there is no session (no address known).
std::optional<QDBusConnection> sessionBus()
{
    // The address is checked before Qt is asked, since the bus library might otherwise try to
    // start a bus of its own. An empty value counts as none.
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (!address || !*address)
        return std::nullopt;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return std::nullopt;
    return bus;
}

const char* kScreenSaverService = "org.freedesktop.ScreenSaver";
const char* kScreenSaverPath = "/org/freedesktop/ScreenSaver";

} // namespace

ExportScreenSaverInhibit::ExportScreenSaverInhibit(const QString& reason)
{
    auto bus = sessionBus();
    // Without a registered service the object stays empty, and its destructor has nothing to
    // release.
    if (!bus || !bus->interface() || !bus->interface()->isServiceRegistered(kScreenSaverService))
        return;
    QDBusMessage call =
        QDBusMessage::createMethodCall(kScreenSaverService, kScreenSaverPath, kScreenSaverService, "Inhibit");
    call << QStringLiteral("Orbalo") << reason;
    // Waits at most two seconds. A timeout, an error or a reply of another type leaves cookie_
    // unset.
    QDBusReply<uint32_t> reply = bus->call(call, QDBus::Block, 2000);
    if (reply.isValid())
        cookie_ = reply.value();
}

ExportScreenSaverInhibit::~ExportScreenSaverInhibit()
{
    if (!cookie_)
        return;
    // Qt hands out the same shared session connection again, so the cookie goes back over the
    // connection that obtained it.
    auto bus = sessionBus();
    if (!bus)
        return;
    QDBusMessage call =
        QDBusMessage::createMethodCall(kScreenSaverService, kScreenSaverPath, kScreenSaverService, "UnInhibit");
    call << *cookie_;
    // No answer is awaited, so destroying the object does not hold up its thread.
    bus->call(call, QDBus::NoBlock);
}

namespace ExportDesktopServices {

bool postExportSuccess(const QString& moviePath)
{
    // Listeners inside the program are told first, with or without a bus; the return value speaks
    // only for the bus signal.
    NotificationCenter::defaultCenter().post(Notification{kSuccessNotification, moviePath.toStdString(), {}});
    auto bus = sessionBus();
    if (!bus)
        return false;
    QDBusMessage signal = QDBusMessage::createSignal(kBusPath, kBusInterface, kSuccessNotification);
    signal << moviePath;
    // True means that the signal was queued for sending, not that anyone received it.
    return bus->send(signal);
}

void showTaskbarProgress(std::optional<double> fraction)
{
    auto bus = sessionBus();
    if (!bus)
        return;
    QDBusMessage signal =
        QDBusMessage::createSignal(QStringLiteral("/com/orbalo/Orbalo/launcher"),
                                   QStringLiteral("com.canonical.Unity.LauncherEntry"), QStringLiteral("Update"));
    QVariantMap properties;
    // No fraction hides the bar and sends 0 with it; a value such as 1.2 is cut to 1.
    properties.insert(QStringLiteral("progress"), fraction ? std::clamp(*fraction, 0.0, 1.0) : 0.0);
    properties.insert(QStringLiteral("progress-visible"), fraction.has_value());
    signal << QStringLiteral("application://orbalo.desktop") << properties;
    bus->send(signal);
}

bool showInFileManager(const QString& path)
{
    auto bus = sessionBus();
    const QString service = QStringLiteral("org.freedesktop.FileManager1");
    if (!bus || !bus->interface() || !bus->interface()->isServiceRegistered(service).value())
        return false;
    QDBusMessage call = QDBusMessage::createMethodCall(service, QStringLiteral("/org/freedesktop/FileManager1"),
                                                       service, QStringLiteral("ShowItems"));
    // ShowItems takes a list of file URLs and a startup id, which is left empty here but has to be
    // present for the signature to match.
    call << QStringList{QUrl::fromLocalFile(path).toString()} << QString();
    const QDBusMessage reply = bus->call(call, QDBus::Block, 2000);
    // An error or a timeout arrives as an error message, so it gives false just as a missing
    // service does.
    return reply.type() == QDBusMessage::ReplyMessage;
}

} // namespace ExportDesktopServices

} // namespace orbalo
