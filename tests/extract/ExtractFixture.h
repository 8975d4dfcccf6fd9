#pragma once
// A private temporary folder for the extraction folder, and the movies the tests convert.
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace orbalo {

class ExtractTest : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;

    static std::filesystem::path file(const std::string& name) { return *dir / "in" / name; }
    static std::filesystem::path extractionFolder();
    // Names of the files in the extraction folder, sorted.
    static std::vector<std::string> extractedNames();

    struct Wav {
        int channels = 0, rate = 0, bits = 0;
        int64_t frames = 0;
        std::vector<int16_t> samples;
    };
    static Wav readWav(const std::filesystem::path& path);

    static testsupport::TempDir* dir;
};

} // namespace orbalo
