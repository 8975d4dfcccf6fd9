#pragma once
// The movies named on the command line: "--f PATH" pairs as the host passes
// them, and plain movie paths as a user or a file manager passes them.
#include <QString>

#include <string>
#include <vector>

namespace orbalo {

struct LaunchArguments {
    std::vector<std::string> movies; // in argument order, duplicates kept (project files too)
    bool hostStyle = false;          // at least one "--f" was given
    bool anyArgument = false;        // anything beyond the program's name
    // Paths named as movies that are no regular file: after "--f", or with a
    // movie or project extension; in argument order.
    std::vector<std::string> unusable;
    bool pathMissing = false; // a "--f" ends the arguments
};

// Scans the arguments from index 1 (index 0, the program, is no movie).
// "--f" takes the next argument when it names an existing regular file, and the
// scan goes on after that argument whether it was taken or not. Any other
// argument that names an existing regular file with a movie extension
// (".mp4" or ".mov" in any letter case) or a project file (".orbalo", which
// openContentList opens as a project) is taken too; options and other words
// are passed over.
LaunchArguments scanLaunchArguments(const std::vector<std::string>& arguments);

// Why paths of the command line are not opened, one sentence per path (a
// movie that cannot be found, a folder) and for a "--f" without its path;
// empty when every path named is opened.
QString launchProblems(const LaunchArguments& launch);

// What "orbalo --help" prints: the ways to start the window, each option and an
// example (the manual page is made from it).
std::string launchUsage();

// "--help" or "--version" when the first argument asks for one; the window is
// then not opened.
enum class LaunchQuery { None, Help, Version };
LaunchQuery launchQuery(const std::vector<std::string>& arguments);

} // namespace orbalo
