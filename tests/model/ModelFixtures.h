#pragma once
// Files for the content model's tests: camera-like movies made of boxes, WAV
// files of a given length, camera GPS logs.
#include "BoxWriter.h"
#include "TestSupport.h"

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace orbalo {

namespace fixtures {

// A movie whose header holds the recording start (seconds since 1970) and,
// when given, the camera's time-zone entry.
inline void writeCameraMovie(const std::filesystem::path& path, int64_t since1970,
                             std::optional<int16_t> zoneMinutes = std::nullopt)
{
    using namespace boxes;
    std::string moov = mvhd(static_cast<uint32_t>(since1970 + 2082844800LL)) + trak();
    if (zoneMinutes)
        moov += uuidBox(mtdt({mtdtEntry(11, *zoneMinutes)}));
    testsupport::writeFile(path, ftyp() + box("moov", moov) + box("mdat", std::string(64, '\0')));
}

// Silent 16-bit mono PCM at 8000 Hz lasting the given seconds.
inline void writeWav(const std::filesystem::path& path, double seconds)
{
    using boxes::be16;
    using boxes::be32;
    auto le32 = [](uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
    auto le16 = [](uint16_t v) { return std::string{char(v), char(v >> 8)}; };
    const uint32_t frames = static_cast<uint32_t>(seconds * 8000);
    const uint32_t bytes = frames * 2;
    std::string wav = "RIFF" + le32(36 + bytes) + "WAVEfmt " + le32(16) + le16(1) + le16(1) + le32(8000) + le32(16000) +
        le16(2) + le16(16) + "data" + le32(bytes) + std::string(bytes, '\0');
    testsupport::writeFile(path, wav);
}

// An RMC sentence at a second of the day with a position offset in minutes.
inline std::string rmc(int64_t secondOfDay, double northMinutes, double knots)
{
    const double raw = 3540.0 + northMinutes; // 35 degrees 40 minutes north, plus the offset
    char line[160];
    std::snprintf(line, sizeof line, "$GPRMC,%02lld%02lld%02lld,A,%.4f,N,13945.0000,E,%.1f,0.0,010314,,,A",
                  static_cast<long long>(secondOfDay / 3600 % 24), static_cast<long long>(secondOfDay / 60 % 60),
                  static_cast<long long>(secondOfDay % 60), raw, knots);
    return line;
}

// A camera log block: the header with the recording start, then the lines.
inline std::string block(const std::string& startDigits, const std::vector<std::string>& lines)
{
    std::string text = "@Vixogps/ZX1/1.00/" + startDigits + "\n";
    for (const auto& line : lines)
        text += line + "\n";
    return text;
}

} // namespace fixtures

} // namespace orbalo
