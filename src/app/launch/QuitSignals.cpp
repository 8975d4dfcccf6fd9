/*
 * Hands a termination signal over to the event loop, where ordinary code may run. install needs
 * the application object to exist and sets up the pipe and its notifier before the handlers; once
 * the pipe is open, later calls change nothing and the first callback stays.
 */
#include "app/launch/QuitSignals.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace orbalo {

namespace quitsignals {
namespace {

int gPipe[2] = {-1, -1};

void handler(int)
{
    const char byte = 1;
    // write may be called in a signal handler. If the pipe is full the byte is lost, but the
    // notifier then has bytes to read anyway.
    [[maybe_unused]] const auto written = write(gPipe[1], &byte, 1);
}

} // namespace

void install(std::function<void()> onSignal)
{
    if (gPipe[0] >= 0 || pipe2(gPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    auto* notifier = new QSocketNotifier(gPipe[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [onSignal = std::move(onSignal)] {
        char buffer[16];
        // Emptied first, so signals in quick succession can share one callback; the non-blocking
        // read ends the loop when nothing is left.
        while (read(gPipe[0], buffer, sizeof buffer) > 0) { }
        onSignal();
    });
    struct sigaction action { };
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int s : {SIGTERM, SIGINT, SIGHUP})
        sigaction(s, &action, nullptr);
}

} // namespace quitsignals

} // namespace orbalo
