/*
 * Collects the files to open from the command line in a single pass that keeps their order.
 */
#include "app/launch/LaunchArguments.h"

#include "session/MovieFiles.h"

using moviefiles::hasMovieSuffix;
using moviefiles::isRegularFile;

LaunchArguments scanLaunchArguments(const std::vector<std::string>& arguments)
{
    LaunchArguments result;
    result.anyArgument = arguments.size() > 1;
    size_t i = 1;
    while (i < arguments.size()) {
        const std::string& a = arguments[i];
        if (a == "--f") {
            result.hostStyle = true;
            if (i + 1 < arguments.size() && isRegularFile(arguments[i + 1]))
                result.movies.push_back(arguments[i + 1]);
            // Steps over the next argument even if it was no file: in "--f --f a.mp4" the second
            // --f is skipped and a.mp4 is judged as a plain path.
            i += 2;
            continue;
        }
        if (!a.starts_with("-") && (hasMovieSuffix(a) || moviefiles::hasProjectSuffix(a)) && isRegularFile(a))
            result.movies.push_back(a);
        ++i;
    }
    return result;
}
