#pragma once
// The time-scale core of the speed-control engine: changes the duration of
// multichannel sound by a speed factor (0.125 .. 2, input duration / output
// duration) without changing its pitch.
//
// It finds the dominant period P of the sound on a low-passed, decimated mono
// mix and then either inserts one cross-faded period (slowing down) or removes
// one period by cross-fading it into the next (speeding up), copying the
// stretches in between unchanged. All channels are cut at the same places.
//
// Samples are floats on a 16-bit scale (+-32768 = full scale). Every buffer is
// allocated by initTimeScale; speedControl allocates nothing.
#include <vector>

namespace orbalo {

constexpr int kStretchMaxChannels = 8;

// The low-pass decimation filter ahead of the period search.
struct DecimationFilter {
    int taps = 0;
    std::vector<float> coefficients; // taps values
    // The last taps - 1 mix samples of the previous call (the history),
    // followed by one block of mix samples.
    std::vector<float> work;
};

struct TimeScaleState {
    std::vector<float> input[kStretchMaxChannels];  // one call's samples per channel (inputFrameSize)
    std::vector<float> output[kStretchMaxChannels]; // the output frame being built (outputFrameSize)
    float sampleRate = 0.0f;
    int channels = 0;
    int maxPeriod = 0; // longest period searched (50 Hz), in samples
    int minPeriod = 0; // shortest period searched (250 Hz), in samples
    int formatCode = 0;
    int ringLength = 0;
    int inputFrameSize = 0;
    int outputFrameSize = 0;
    std::vector<float> ring[kStretchMaxChannels]; // circular, ringLength samples each
    std::vector<float> mix;                       // mono mix of the current input
    std::vector<float> analysis;                  // decimated, low-passed mix: entry j is logical position j * D
    int period = 0;                               // P, the period found last (a multiple of D)
    int buffered = 0;                             // B: valid logical positions in the ring
    int segmentEnd = 0;                           // e: where the current copy segment ends
    int readPos = 0;                              // r: next logical position to copy to the output
    int outFill = 0;                              // o: samples already in the output frame
    int framesSinceInput = 0;                     // output frames completed since the last call that brought input
    bool frameReady = false;                      // an output frame is complete and waits to be taken
    DecimationFilter filter;
    int halfTaps = 0;
    int decimation = 0;      // D
    bool slowPhase = false;  // a slow-down cycle has copied its first period
    float savedSpeed = 1.0f; // the speed of the slow-down cycle in progress
    float mixWeights[kStretchMaxChannels] = {};
    bool changePending = false;
    int changeIndex = -1; // output position where a pending change takes effect (-1: not yet known)
    int ringStart = 0;    // physical index of logical position 0
    // What rounding the segment ends to multiples of D has left over, carried
    // into the next cycle so that the average speed is the one asked for.
    float segmentCarry = 0.0f;
    std::vector<float> scratch; // 2 * maxPeriod: periods that cross the physical end of the ring
};

// The constants the core derives from a sample rate.
struct TimeScaleConstants {
    int decimation;
    int taps;
    int halfTaps;
    int maxPeriod;
    int minPeriod;
    int ringLength; // for a frame size of 512
    const float* coefficients;
};
TimeScaleConstants timeScaleConstantsFor(float sampleRate, int frameSize = 512);

// Sets the constants, allocates and clears every buffer. Returns 0, or -100
// when a buffer cannot be allocated (or a size is out of range).
int initTimeScale(TimeScaleState* core, int inputFrameSize, int outputFrameSize, int channels, int formatCode,
                  float sampleRate);

// Frees the buffers.
void freeTimeScale(TimeScaleState* core);

// Appends inputCount samples per channel from core->input (none when
// inputCount <= 0) and advances until one output frame is complete or more
// input is needed. Returns 1, or 0 when the input would overflow the ring (the
// input is then not taken).
int speedControl(TimeScaleState* core, int inputCount, float speed);

// Sets core->period from the analysis buffer.
void findPeriod(TimeScaleState* core);

// The limited cross-fade of two periods: out starts like y and ends like x.
// out may be the same memory as x.
void overlapAdd(const float* x, const float* y, float* out, int n);

// Discards consumed input (rounded down to a multiple of D).
void discardInput(TimeScaleState* core, int n);

} // namespace orbalo
