// The export's desktop messages on a private session bus: the success signal
// with the movie's path, and the screen-saver inhibit held while it lives.
#include "export/ExportDesktopServices.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <string>

using namespace orbalo;

namespace {

// A session bus of the test's own, started with dbus-daemon.
class PrivateBus {
public:
    // A failed start returns early with address_ empty, so running() is false and the tests skip
    // instead of failing on machines without dbus-daemon.
    PrivateBus()
    {
        QProcess daemon;
        // With --fork the started process exits once the bus is up, so waiting for its end means
        // the bus accepts connections. Both print options go to descriptor 1, which is where the
        // two lines below come from.
        daemon.start("dbus-daemon", {"--session", "--fork", "--print-address=1", "--print-pid=1"});
        if (!daemon.waitForFinished(10000) || daemon.exitCode() != 0)
            return;
        const QStringList lines = QString::fromUtf8(daemon.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        if (lines.size() < 2)
            return;
        address_ = lines[0].trimmed();
        pid_ = lines[1].trimmed().toInt();
        // The code under test gets no address passed in; it finds the bus through this variable.
        // The destructor leaves the variable set, so a test that wants no bus has to unset it.
        setenv("DBUS_SESSION_BUS_ADDRESS", address_.toUtf8().constData(), 1);
    }
    ~PrivateBus()
    {
        // The forked daemon is no child of QProcess and must be stopped by its id. The check
        // matters: kill with 0 would signal the test's own process group.
        if (pid_ > 0)
            kill(pid_, SIGTERM);
    }
    bool running() const { return !address_.isEmpty(); }
    const QString& address() const { return address_; }

private:
    QString address_;
    int pid_ = 0;
};

// Stands in for the desktop's screen saver: counts inhibits and releases.
class FakeScreenSaver : public QDBusVirtualObject {
public:
    // Atomic because handleMessage runs in the saver's thread while the test reads the counts from
    // its own.
    std::atomic<int> inhibits{0}, releases{0};
    std::atomic<uint32_t> releasedCookie{0};

    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        if (message.member() == "Inhibit") {
            ++inhibits;
            connection.send(message.createReply(QVariant::fromValue(uint32_t(41))));
            return true;
        }
        if (message.member() == "UnInhibit") {
            // The cookie is stored before the count goes up. The test waits for the count and then
            // reads the cookie, so the other order could show it 0.
            releasedCookie = message.arguments().value(0).toUInt();
            ++releases;
            connection.send(message.createReply());
            return true;
        }
        return false;
    }
};

TEST(ExportDesktopBus, SuccessSignalCarriesTheMoviePath)
{
    PrivateBus bus;
    if (!bus.running())
        GTEST_SKIP() << "dbus-daemon is not available";
    QProcess monitor;
    monitor.start("dbus-monitor", {"--address", bus.address(), "type='signal',interface='com.orbalo.Orbalo'"});
    ASSERT_TRUE(monitor.waitForStarted(10000));
    // The monitor is listening once it has printed its own name.
    QByteArray seen;
    // A signal sent before the monitor listens would be lost. The loop also ends when nothing
    // arrives for 10 s or the monitor exits, hence the check after it.
    while (!seen.contains("NameAcquired") && monitor.waitForReadyRead(10000))
        seen += monitor.readAllStandardOutput();
    ASSERT_TRUE(seen.contains("NameAcquired")) << seen.toStdString();

    EXPECT_TRUE(ExportDesktopServices::postExportSuccess("/movies/ZNTA0001 (1).MP4"));
    // dbus-monitor prints a message's header before its arguments, so once the file name is there
    // the header looked for below is there too.
    while (!seen.contains("ZNTA0001 (1).MP4") && monitor.waitForReadyRead(10000))
        seen += monitor.readAllStandardOutput();
    monitor.kill();
    monitor.waitForFinished();
    const std::string text = seen.toStdString();
    EXPECT_NE(
        text.find("path=/com/orbalo/Orbalo; interface=com.orbalo.Orbalo; member=ExportMultiViewSuccessNotification"),
        std::string::npos)
        << text;
    EXPECT_NE(text.find("string \"/movies/ZNTA0001 (1).MP4\""), std::string::npos) << text;
}

TEST(ExportDesktopBus, ScreenSaverIsInhibitedWhileExporting)
{
    PrivateBus bus;
    if (!bus.running())
        GTEST_SKIP() << "dbus-daemon is not available";
    // The screen saver answers from its own connection and thread.
    QThread thread;
    thread.start();
    FakeScreenSaver saver;
    // The inhibit waits for its cookie in the test's thread; an object living there could not
    // answer meanwhile.
    saver.moveToThread(&thread);
    QDBusConnection desktop = QDBusConnection::connectToBus(bus.address(), "desktop");
    ASSERT_TRUE(desktop.isConnected());
    ASSERT_TRUE(desktop.registerVirtualObject("/org/freedesktop/ScreenSaver", &saver));
    ASSERT_TRUE(desktop.registerService("org.freedesktop.ScreenSaver"));
    {
        // The block's end destroys the inhibit, which is what sends the release.
        ExportScreenSaverInhibit inhibit(QStringLiteral("Exporting a movie"));
        EXPECT_TRUE(inhibit.isActive());
        EXPECT_EQ(saver.inhibits, 1);
        EXPECT_EQ(saver.releases, 0);
    }
    // The release may still be on its way when the destructor returns, so the test polls for up to
    // 200 x 10 ms = 2 s.
    for (int i = 0; i < 200 && saver.releases == 0; ++i)
        QThread::msleep(10);
    EXPECT_EQ(saver.releases, 1);
    EXPECT_EQ(saver.releasedCookie, 41u);
    // The object leaves the bus and its thread ends before saver and thread go out of scope;
    // destroying a running QThread aborts the program.
    desktop.unregisterObject("/org/freedesktop/ScreenSaver");
    QDBusConnection::disconnectFromBus("desktop");
    thread.quit();
    thread.wait();
}

TEST(ExportDesktopBus, NothingHappensWithoutABus)
{
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
    EXPECT_FALSE(ExportDesktopServices::postExportSuccess("/movies/a.MP4"));
    ExportScreenSaverInhibit inhibit(QStringLiteral("Exporting a movie"));
    EXPECT_FALSE(inhibit.isActive());
}

} // namespace
