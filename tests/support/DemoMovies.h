#pragma once
// Short camera movies with GPS logs, made as the demo makes them, quickly
// (small pictures, the fastest encoding), for tests that need real tracks.
#include <QSize>

#include <filesystem>
#include <string>
#include <vector>

namespace orbalo {

namespace testsupport {

// The movies' paths in the folder; none, with a test failure naming the
// reason, when they could not be made.
std::vector<std::string> demoMovies(const std::filesystem::path& folder, int movies, double seconds,
                                    QSize size = QSize(320, 180));

} // namespace testsupport

} // namespace orbalo
