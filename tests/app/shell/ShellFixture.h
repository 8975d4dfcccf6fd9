#pragma once
// The shell tests' fixture: a main window controller on a session of its own,
// offscreen, with automatic alert answers, and small movies made at test time.
#include "app/mainwindow/MainWindowController.h"

#include "TestSupport.h"

#include <QImage>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace orbalo {

namespace fs = std::filesystem;

inline constexpr int kWaitMs = 300000; // generous: sanitizers on a loaded two-core machine

// A short test-pattern movie with or without its picture and its sound.
std::string makeMovie(const fs::path& path, double seconds = 1.5, bool video = true, bool sound = true);

// The mean difference of two pictures' grey levels (255 when their sizes differ).
double pictureDifference(const QImage& a, const QImage& b);

// Runs the event loop until the condition holds or kWaitMs pass; says whether it holds.
bool waitUntil(const std::function<bool()>& condition);

class ShellTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Opens the movies and waits for the end of the opening (and for the
    // players' first pictures when it opened).
    OpeningOutcome open(const std::vector<std::string>& movies);
    // The WAV files under the session's temporary folder.
    std::vector<std::string> wavFiles() const;
    // Two short camera movies with GPS logs (none when they could not be made).
    std::vector<std::string> twoMoviesWithTracks() const;

    testsupport::TempDir dir, temp;
    std::unique_ptr<MainWindowController> controller;
};

} // namespace orbalo
