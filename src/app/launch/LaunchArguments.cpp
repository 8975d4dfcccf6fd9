#include "app/launch/LaunchArguments.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace fs = std::filesystem;

bool hasMovieExtension(const std::string& path)
{
    std::string ext = fs::path(path).extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return ext == ".mp4" || ext == ".mov";
}

bool isRegularFile(const std::string& path)
{
    std::error_code ec;
    return !path.empty() && fs::is_regular_file(path, ec);
}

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
            i += 2;
            continue;
        }
        if (!a.starts_with("-") && hasMovieExtension(a) && isRegularFile(a))
            result.movies.push_back(a);
        ++i;
    }
    return result;
}
