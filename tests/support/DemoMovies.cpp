/*
 * Turns a few parameters into demo footage options, has the footage written to the folder and
 * returns the path of each movie.
 */
#include "DemoMovies.h"

#include "demo/DemoFootage.h"

#include <gtest/gtest.h>

namespace orbalo {

namespace testsupport {

std::vector<std::string> demoMovies(const std::filesystem::path& folder, int movies, double seconds, QSize size)
{
    demo::DemoFootageOptions options;
    options.movies = movies;
    options.seconds = seconds;
    options.size = size;
    options.preset = "ultrafast";
    std::string error;
    const auto footage = demo::writeDemoFootage(folder.string(), options, &error);
    // EXPECT lets the function go on to return an empty list; ASSERT would not compile in a
    // non-void function.
    EXPECT_TRUE(footage) << error;
    std::vector<std::string> paths;
    if (footage)
        for (const auto& movie : *footage)
            paths.push_back(movie.path);
    return paths;
}

} // namespace testsupport

} // namespace orbalo
