#pragma once
// Movies made at test time with the ffmpeg command line. Each picture carries its
// frame number as a row of black and white stripes (bit b of the number in stripe b,
// least significant bit on the left), so that a test can tell which frame it got.
#include "TestSupport.h"

#include <QImage>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace orbalo {

namespace mediatest {

inline constexpr int kCounterBits = 12;

struct MovieRecipe {
    int width = 320;
    int height = 240;
    std::string rate = "25"; // frames per second, as ffmpeg reads it ("30000/1001")
    double seconds = 2.0;
    bool video = true;
    bool audio = true;
    int audioRate = 48000;
    int audioChannels = 2;
    int gop = 12; // key frame interval
    std::string container = "mp4";
    std::string videoCodecOptions; // extra, space separated ("-bf 0")
};

// A test suite whose movies are made once, in a folder of its own, by its
// SetUpTestSuite (which starts with "if (!startSuite()) return;"). Its tests
// are skipped when the ffmpeg command line is missing.
class MovieSuite : public ::testing::Test {
protected:
    // Makes the folder; false when there is no ffmpeg to make movies with.
    static bool startSuite()
    {
        dir = new testsupport::TempDir();
        return testsupport::haveFfmpeg();
    }
    static void TearDownTestSuite()
    {
        delete dir;
        dir = nullptr;
    }
    void SetUp() override
    {
        if (!testsupport::haveFfmpeg())
            GTEST_SKIP() << "ffmpeg is not available";
    }
    static inline testsupport::TempDir* dir = nullptr;
};

// Makes the movie (fails the current test and returns false when ffmpeg fails).
bool makeCounterMovie(const std::filesystem::path& path, const MovieRecipe& desc);

// The frame number read back from a picture (upright as made); -1 when unreadable.
int readCounter(const QImage& image);
// The same for a picture turned a quarter clockwise (stripes run downwards).
int readCounterTurnedClockwise(const QImage& image);

// Paints the stripes of frame number n into an image (for the writer's own fixtures).
void paintCounter(QImage& image, int n);

// Sets the display matrix of every picture track of an MP4/MOV file in place to a
// quarter turn clockwise (0, 1, -1, 0, height, 0), as turned cameras record it.
bool setQuarterTurnMatrix(const std::filesystem::path& path, int height);

} // namespace mediatest

} // namespace orbalo
