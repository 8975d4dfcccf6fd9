/*
 * Makes the input of the sync tests: mic() cuts a noisy recording out of a synthetic scene, and
 * writeWav() stores samples as a 16-bit file and returns its path for the driver.
 */
#include "SyncRecordings.h"

#include "SyntheticScene.h"

#include "audio/WavFile.h"

#include <gtest/gtest.h>

#include <map>

namespace orbalo {

namespace synctest {

QString writeWav(const std::filesystem::path& path, const std::vector<int16_t>& samples, int channels, int rate)
{
    audio::WavFileWriter w;
    EXPECT_TRUE(w.open(path, channels, rate, 16));
    // The size is in bytes, two per sample; stereo samples must already be interleaved.
    EXPECT_TRUE(w.write(samples.data(), int64_t(samples.size() * 2)));
    w.finish();
    return QString::fromStdString(path.string());
}

std::vector<int16_t> mic(uint32_t sceneSeed, double start, double length, double gain, uint32_t noise)
{
    // Scenes are kept per seed, so recordings with equal seeds share the same sound.
    static std::map<uint32_t, std::vector<float>> scenes;
    auto it = scenes.find(sceneSeed);
    if (it == scenes.end())
        it = scenes.emplace(sceneSeed, scene::makeSceneSound(40.0, sceneSeed)).first;
    scene::Microphone m;
    m.start = start;
    m.length = length;
    m.gain = gain;
    m.noiseSeed = noise;
    return scene::record(it->second, m);
}

} // namespace synctest

} // namespace orbalo
