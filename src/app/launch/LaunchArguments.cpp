/*
 * Sorts the command line into paths to open and paths to report. launchQuery looks only at the
 * first argument, for a request to print something; scanLaunchArguments goes through all of them
 * after the program's name and fills a LaunchArguments; launchProblems turns its unusable paths
 * and a missing path into lines for the user.
 */
#include "app/launch/LaunchArguments.h"

#include "common/Localization.h"
#include "session/MovieFiles.h"

#include <QStringList>

#include <filesystem>

namespace orbalo {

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
            // Whatever follows is taken as the path, even a word like "--help", which then lands
            // among the unusable ones.
            if (i + 1 >= arguments.size())
                result.pathMissing = true;
            else if (isRegularFile(arguments[i + 1]))
                result.movies.push_back(arguments[i + 1]);
            else
                result.unusable.push_back(arguments[i + 1]);
            // With "--f a.mp4 b.mov" i goes from 1 to 3, where b.mov is read as a plain path.
            // After a final "--f" it passes the end and the loop stops.
            i += 2;
            continue;
        }
        // A plain "-ride.mp4" is passed over as an option without a report; "./-ride.mp4" or "--f
        // -ride.mp4" names that file.
        if (!a.starts_with("-") && (hasMovieSuffix(a) || moviefiles::hasProjectSuffix(a)))
            (isRegularFile(a) ? result.movies : result.unusable).push_back(a);
        ++i;
    }
    return result;
}

QString launchProblems(const LaunchArguments& launch)
{
    QStringList lines;
    for (const std::string& path : launch.unusable) {
        std::error_code error;
        // A folder also exists, so it must be tested first to get its own message.
        const char* key = std::filesystem::is_directory(path, error) ? "LAUNCH_FOLDER_MSG"
            : std::filesystem::exists(path, error)                   ? "LAUNCH_NOT_A_FILE_MSG"
                                                                     : "LAUNCH_NOT_FOUND_MSG";
        lines << localizedText(key).replace(QStringLiteral("%@"), QString::fromStdString(path));
    }
    if (launch.pathMissing)
        lines << localizedText("LAUNCH_PATH_MISSING_MSG");
    return lines.join(QLatin1Char('\n'));
}

std::string launchUsage()
{
    return "Usage: orbalo [MOVIE|PROJECT.orbalo]...\n"
           "       orbalo --f MOVIE [--f MOVIE]...\n"
           "       orbalo --help | --version\n\n"
           "Opens 1 to 4 action-camera movies (MP4 or MOV) side by side in the window, or a saved\n"
           "project, to set speed segments, replays and GPS meters and export them as one movie.\n"
           "A movie or project that cannot be opened is named, with the reason; without any\n"
           "arguments the window opens empty, ready for movies dropped on it.\n\n"
           "Options:\n"
           "  --f MOVIE     open this movie (repeatable), the way a host program passes movies\n"
           "  --help        print this text and exit\n"
           "  --version     print the version and exit\n\n"
           "Example:\n"
           "  orbalo ride/ZNTA0001.MP4 ride/ZNTB0001.MP4\n";
}

LaunchQuery launchQuery(const std::vector<std::string>& arguments)
{
    if (arguments.size() < 2)
        return LaunchQuery::None;
    // In "orbalo a.mp4 --help" the first argument is the movie, so the answer is None and the scan
    // passes over "--help".
    if (arguments[1] == "--help" || arguments[1] == "-h")
        return LaunchQuery::Help;
    if (arguments[1] == "--version")
        return LaunchQuery::Version;
    return LaunchQuery::None;
}

} // namespace orbalo
