/*
 * Counts the live Scope objects in one atomic, so threads need no lock.
 */
#include "common/ExportActivity.h"

#include <atomic>

namespace orbalo {

namespace exportactivity {

namespace {
std::atomic<int> count{0};
}

int running()
{
    return count.load();
}

Scope::Scope()
{
    ++count;
}

Scope::~Scope()
{
    --count;
}

} // namespace exportactivity

} // namespace orbalo
