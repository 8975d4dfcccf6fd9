#pragma once
// Where the engine's informative console lines go. Libraries never write to
// the standard output; they hand their lines to this sink, which writes them to
// the standard error by default. Debug lines (the movie box walk's notes) are
// shown only when ORBALO_VERBOSE is set to something other than "0".
#include <functional>
#include <string>

namespace orbalo {

enum class LogLevel { Debug, Info, Warning, Error };

namespace logsink {

using Sink = std::function<void(LogLevel level, const char* module, const std::string& line)>;

// Writes one line (no trailing newline needed).
void write(LogLevel level, const char* module, const std::string& line);
// Replaces the sink (an empty one restores the standard error); thread-safe.
void setSink(Sink sink);
// True when debug lines are shown by the default sink.
bool verbose();

} // namespace logsink

} // namespace orbalo
