#include "export/ExportDesktopServices.h"

#include "common/NotificationCenter.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>

#include <cstdlib>

namespace {

// The session bus, or none when there is no session (no address known).
std::optional<QDBusConnection> sessionBus()
{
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
    if (!bus || !bus->interface() || !bus->interface()->isServiceRegistered(kScreenSaverService))
        return;
    QDBusMessage call =
        QDBusMessage::createMethodCall(kScreenSaverService, kScreenSaverPath, kScreenSaverService, "Inhibit");
    call << QStringLiteral("Orbalo") << reason;
    QDBusReply<uint32_t> reply = bus->call(call, QDBus::Block, 2000);
    if (reply.isValid())
        cookie_ = reply.value();
}

ExportScreenSaverInhibit::~ExportScreenSaverInhibit()
{
    if (!cookie_)
        return;
    auto bus = sessionBus();
    if (!bus)
        return;
    QDBusMessage call =
        QDBusMessage::createMethodCall(kScreenSaverService, kScreenSaverPath, kScreenSaverService, "UnInhibit");
    call << *cookie_;
    bus->call(call, QDBus::NoBlock);
}

namespace ExportDesktopServices {

bool postExportSuccess(const QString& moviePath)
{
    NotificationCenter::defaultCenter().post(Notification{kSuccessNotification, moviePath.toStdString(), {}});
    auto bus = sessionBus();
    if (!bus)
        return false;
    QDBusMessage signal = QDBusMessage::createSignal(kBusPath, kBusInterface, kSuccessNotification);
    signal << moviePath;
    return bus->send(signal);
}

} // namespace ExportDesktopServices
