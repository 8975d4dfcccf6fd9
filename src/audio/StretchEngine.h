#pragma once
// The speed-control engine: stretches or compresses sound in time without
// changing its pitch, frame by frame around a handle.
//
// Calling contract:
//  - While stretchGetInputBufferStatus is 0, call stretchConvert with the next
//    frameSize input frames; while it is 1, call it with no input (supplying
//    input then overflows the ring and gives kStretchErrorOverflow).
//  - Each call returns no output or one output frame (frameSize sample frames
//    with key 0; at most 2 * frameSize + 2 with another key).
//  - The end of the input is a call with fewer than frameSize frames; calls
//    with no input then return the remaining complete frames until one
//    returns none.
//  - The output is delayed by the decimation filter's half length: the first
//    frame begins with that many zero samples.
//
// Speeds are input duration / output duration, 0.125 to 2.0. Samples cross
// the interface interleaved, in one of five formats (StretchFormat).
#include <vector>

#include "audio/TimeScaleCore.h"

namespace orbalo {

// Error codes (0 = success).
constexpr int kStretchErrorHandle = -100;     // null handle, or a buffer could not be allocated
constexpr int kStretchErrorFormat = -200;     // format code not in 1 ... 5
constexpr int kStretchErrorRange = -300;      // channels, sample rate, speed or key out of range
constexpr int kStretchErrorFrameSize = -500;  // frame size below 1
constexpr int kStretchErrorOverflow = -10000; // more input than the engine can hold
constexpr int kStretchErrorCore = -10100;     // no core, or a core buffer could not be allocated

// Sample formats of the caller's buffers.
enum StretchFormat : int {
    kStretchFormatInt16 = 1,   // 16-bit signed integers
    kStretchFormatInt24 = 2,   // 24-bit values in the low bits of 32-bit signed containers
    kStretchFormatFloat32 = 3, // 32-bit floats, full scale +-1
    kStretchFormatInt32 = 4,   // 32-bit signed integers
    kStretchFormatFloat64 = 5, // 64-bit floats, full scale +-1
};

constexpr float kStretchMinSpeed = 0.125f;
constexpr float kStretchMaxSpeed = 2.0f;
constexpr int kStretchMinKey = -6;
constexpr int kStretchMaxKey = 6;

// Pitch tables indexed by key + 12 (key -12 ... +12): 2^(-key/12) and 2^(key/12).
extern const float kPitchRate[25];
extern const float kInversePitchRate[25];

// The engine handle; everything in it is owned by it.
struct StretchEngineState {
    TimeScaleState* core = nullptr;
    std::vector<float> bridge[kStretchMaxChannels]; // frameSize + 1: last sample of the previous frame, then the frame
    std::vector<float> resampled[kStretchMaxChannels]; // 2 * frameSize + 2: the frame after pitch resampling
    int key = 0;                                       // pitch shift in semitones
    float effectiveSpeed = 0.0f;                       // speed handed to the core; 0 until the first conversion
    float pitchStep = 1.0f;                            // resampling step
    float lastSpeed = 0.0f;
    int lastKey = 0;
    float phase = 1.0f; // fractional read position of the resampler in bridge
    int frameSize = 0;
    int channels = 0;
    int formatCode = 0;
};
using StretchHandle = StretchEngineState*;

// A zeroed handle with a zeroed core, or null.
StretchHandle stretchGetHandle();

// Sets up the engine. Returns 0 or an error code.
int stretchInitialize(StretchHandle handle, int frameSize, int channels, int formatCode, float sampleRate);

// Output buffer size per channel that stretchConvert needs: 2 * frameSize + 2
// (kStretchErrorHandle for a null handle or core).
int stretchGetOutputFrameSample(StretchHandle handle);

// Sets the pitch shift in semitones (checked by stretchConvert). Returns 0.
int stretchSetKey(StretchHandle handle, int key);

// 1 when the engine holds enough input to be drained (call stretchConvert
// with no input), 0 when it wants more.
int stretchGetInputBufferStatus(StretchHandle handle);

// Consumes inputFrames interleaved frames (none when <= 0) and writes at most
// one output frame to output, its length in frames to *outputFrames. output
// needs room for stretchGetOutputFrameSample frames. Returns 0 or an error
// code (kStretchErrorOverflow still delivers any completed frame).
int stretchConvert(StretchHandle handle, const void* input, int inputFrames, void* output, int* outputFrames,
                   float speed);

// Frees the handle and everything it owns; null is ignored.
void stretchFinalize(StretchHandle handle);

// Bytes per sample of a format code in the engine's buffers (0 for an unknown code).
int stretchSampleBytes(int formatCode);

} // namespace orbalo
