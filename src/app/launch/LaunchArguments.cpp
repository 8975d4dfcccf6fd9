#include "app/launch/LaunchArguments.h"

#include "common/Localization.h"
#include "session/MovieFiles.h"

#include <QStringList>

#include <filesystem>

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
            if (i + 1 >= arguments.size())
                result.pathMissing = true;
            else if (isRegularFile(arguments[i + 1]))
                result.movies.push_back(arguments[i + 1]);
            else
                result.unusable.push_back(arguments[i + 1]);
            i += 2;
            continue;
        }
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
        const char* key = std::filesystem::is_directory(path, error) ? "LAUNCH_FOLDER_MSG"
            : std::filesystem::exists(path, error)                   ? "LAUNCH_NOT_A_FILE_MSG"
                                                                     : "LAUNCH_NOT_FOUND_MSG";
        lines << ORBLocalizedString(key).replace(QStringLiteral("%@"), QString::fromStdString(path));
    }
    if (launch.pathMissing)
        lines << ORBLocalizedString("LAUNCH_PATH_MISSING_MSG");
    return lines.join(QLatin1Char('\n'));
}
