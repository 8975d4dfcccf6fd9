#pragma once
// SIGTERM, SIGINT and SIGHUP (a desktop session that ends, Ctrl-C in a
// terminal) end the application the ordinary way without asking, the pending
// kept edit written (so that the next opening offers it) and temporary files
// removed: the signal handler only writes a byte to a pipe that the main
// thread watches.
#include <functional>

namespace orbalo {

namespace quitsignals {

// Installs the handlers; onSignal runs on the main thread.
void install(std::function<void()> onSignal);

} // namespace quitsignals

} // namespace orbalo
