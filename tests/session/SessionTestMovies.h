#pragma once
// Small camera-like movies made with ffmpeg for the session tests.
#include "TestSupport.h"

#include <filesystem>
#include <string>

namespace orbalo {

namespace sessiontest {

// A 160 x 120, 25 fps movie with a tone (or without sound).
inline std::string makeMovie(const std::filesystem::path& path, double seconds, bool sound = true, int tone = 440)
{
    const std::string length = std::to_string(seconds);
    std::vector<std::string> args = {"-f", "lavfi", "-i", "testsrc2=s=160x120:r=25:d=" + length};
    if (sound) {
        args.insert(args.end(),
                    {"-f", "lavfi", "-i", "sine=frequency=" + std::to_string(tone) + ":sample_rate=48000:d=" + length,
                     "-c:a", "aac", "-b:a", "64k"});
    }
    args.insert(args.end(),
                {"-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p", "-shortest", path.string()});
    testsupport::ffmpeg(args);
    return path.string();
}

} // namespace sessiontest

} // namespace orbalo
