#pragma once
// Hands work to the application's main thread without waiting for it. Without an
// application object (command-line tool, plain tests) the work runs at once on the
// calling thread.
#include <functional>

namespace orbalo {

namespace extract {

void dispatchAsyncToMainThread(std::function<void()> work);

} // namespace extract

} // namespace orbalo
