#pragma once

namespace orbalo {

// Background work that must not slow the foreground down.

// Lowers the calling thread's scheduling priority to the lowest (nice 19). Only this
// thread is affected, and the threads it starts afterwards inherit the priority.
// False when the system refused.
bool lowerCurrentThreadPriority();

} // namespace orbalo
