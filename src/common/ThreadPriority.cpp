#include "common/ThreadPriority.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace orbalo {

bool lowerCurrentThreadPriority()
{
    // On Linux the nice value belongs to each thread: PRIO_PROCESS with the thread's id.
    const auto thread = static_cast<id_t>(::syscall(SYS_gettid));
    return ::setpriority(PRIO_PROCESS, thread, 19) == 0;
}

} // namespace orbalo
