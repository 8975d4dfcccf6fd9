#pragma once
// The demo's sound: one scene heard by every camera. A long signal of pitched
// notes (a few harmonics each, random pitch and length, fixed seed) is cut at
// each camera's own start, with a little noise of the camera's own, so that
// sound matching can find how far the cameras' starts lie apart.
#include <cstdint>
#include <vector>

namespace orbalo {

namespace demo {

class DemoSound {
public:
    static constexpr int kSampleRate = 48000;

    // A scene of the given length.
    explicit DemoSound(double seconds, uint32_t seed = 20140701);

    // Interleaved stereo 16-bit samples from offset seconds into the scene, for
    // length seconds (silence past the scene's end); noiseSeed makes each
    // camera's own hiss.
    std::vector<int16_t> cameraTrack(double offset, double length, uint32_t noiseSeed) const;

private:
    std::vector<float> scene_;
};

} // namespace demo

} // namespace orbalo
