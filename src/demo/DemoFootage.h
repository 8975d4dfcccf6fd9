#pragma once
// Demo footage made by the project itself: two or three short camera movies of
// one scene (moving test pattern with a visible frame counter, sound heard by
// all of them from their own start), each with its recording date and time
// zone as the camera writes them, its GPS log beside it, and the host's folder
// table marking them as GPS movies.
#include <QSize>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace orbalo {

namespace demo {

struct DemoFootageOptions {
    int movies = 2;      // 2 to 4
    double seconds = 10; // length of each movie
    QSize size{1920, 1080};
    int timeScale = 30000; // 29.97 frames per second
    int frameDuration = 1001;
    int64_t bitRate = 12'000'000; // like the camera's
    std::string preset = "veryfast";
    bool replaceExisting = false; // false: refuse when a file it would write is there
};

struct DemoMovie {
    std::string path;
    std::string logPath;
    double sceneOffset = 0; // seconds into the shared scene at which the recording starts
};

// The file name of movie i ("ZNTA0001.MP4", "ZNTB0001.MP4", ...).
std::string demoMovieName(int index);
// The offset of movie i into the shared scene (seconds): 0, 1.5, 0.8, 2.2.
double demoSceneOffset(int index);

// Every file the footage consists of (movies, their logs, the folder's tag
// table), and those of them already in the folder (links included).
std::vector<std::string> demoFootageFiles(const std::string& folder, const DemoFootageOptions& options);
std::vector<std::string> existingDemoFootageFiles(const std::string& folder, const DemoFootageOptions& options);

// Writes the footage into the folder (created when missing); progress gets
// 0..1. The movies, or none with error set. Unless options.replaceExisting,
// nothing is written when any of its files is already there.
std::optional<std::vector<DemoMovie>> writeDemoFootage(const std::string& folder, const DemoFootageOptions& options,
                                                       std::string* error = nullptr,
                                                       const std::function<void(double)>& progress = {});

} // namespace demo

} // namespace orbalo
