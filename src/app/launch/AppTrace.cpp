/*
 * Writes trace lines to standard error while ORBALO_TRACE holds a value that doesn't start with 0.
 */
#include "app/launch/AppTrace.h"

#include <cstdio>
#include <cstdlib>

namespace orbalo {

namespace apptrace {

bool enabled()
{
    // Read once, at the first call; later changes to the variable have no effect.
    static const bool on = [] {
        const char* v = std::getenv("ORBALO_TRACE");
        return v && *v && *v != '0';
    }();
    return on;
}

void note(const QString& line)
{
    if (!enabled())
        return;
    std::fprintf(stderr, "orbalo: %s\n", qUtf8Printable(line));
    std::fflush(stderr);
}

} // namespace apptrace

} // namespace orbalo
