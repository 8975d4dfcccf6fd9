#pragma once
// One line on the standard error stream for each step a script or an
// end-to-end test waits for (window shown, opening ended, players ready,
// play/pause, quit), when ORBALO_TRACE is set in the environment.
#include <QString>

namespace orbalo {

namespace apptrace {

bool enabled();
void note(const QString& line);

} // namespace apptrace

} // namespace orbalo
