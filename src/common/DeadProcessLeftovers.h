#pragma once
// What processes left behind when they were killed: working files and folders
// whose names carry the id of the process that made them. A later run removes
// them once that process is gone.
//
//   // ".ride.orbalo.4711.new" beside the project: a write that never finished
//   leftovers::removeLeftovers(folder, leftovers::Kind::File, [](const std::string& name) {
//       return writerOfName(name); // 0 for names that are not leftovers
//   });
#include <functional>
#include <string>
#include <sys/types.h>

namespace orbalo {

namespace leftovers {

// True when no process has this id any more (kill(pid, 0) fails with ESRCH).
// A process of another user that is alive is not gone.
bool processIsGone(pid_t pid);

// Reads the id of the process that left an entry from the entry's name; 0 for
// a name that is not one of the leftovers looked for.
using ProcessOfName = std::function<pid_t(const std::string& name)>;

enum class Kind { File, Folder };

// Removes the entries of folder that a process that is gone left: those whose
// name gives the id of a process other than this one that is gone, that are of
// the kind asked for, belong to this user and that nobody holds locked (flock).
// A symbolic link is never followed nor removed, whatever its name; nothing
// else is touched. The number of entries removed.
int removeLeftovers(const std::string& folder, Kind kind, const ProcessOfName& processOf);

// The digits of a process id as they stand in a name (no sign, no leading
// zero, at most 9 digits); 0 when they are not one.
pid_t processIdOfDigits(const std::string& digits);

} // namespace leftovers

} // namespace orbalo
