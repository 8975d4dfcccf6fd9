/*
 * Hands each line to the installed sink or, without one, to the standard error. One mutex covers
 * both writing and replacing the sink.
 */
#include "common/LogSink.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace orbalo {

namespace {

std::mutex& sinkLock()
{
    static std::mutex lock;
    return lock;
}

logsink::Sink& currentSink()
{
    static logsink::Sink sink;
    return sink;
}

} // namespace

namespace logsink {

bool verbose()
{
    const char* value = std::getenv("ORBALO_VERBOSE");
    return value && *value && std::strcmp(value, "0") != 0;
}

void write(LogLevel level, const char* module, const std::string& line)
{
    std::lock_guard lock(sinkLock());
    if (const Sink& sink = currentSink()) {
        // The lock is held during this call and is not recursive, so a sink must not call write or
        // setSink itself.
        sink(level, module, line);
        return;
    }
    if (level == LogLevel::Debug && !verbose())
        return;
    std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(stderr);
}

void setSink(Sink sink)
{
    std::lock_guard lock(sinkLock());
    currentSink() = std::move(sink);
}

} // namespace logsink

} // namespace orbalo
