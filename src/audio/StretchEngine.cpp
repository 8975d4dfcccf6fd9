/*
 * Turns the caller's interleaved samples into one float array per channel on the 16-bit scale,
 * passes them to the time-scale core, and converts each frame the core completes back to the
 * caller's format. Pitch is shifted in two steps: the core runs at a speed corrected for the key,
 * and linear resampling then restores the duration. A handle is obtained, initialised, converted
 * with repeatedly and finalised. Between calls it keeps the last sample of the previous frame, the
 * resampler's read position and any speed or key change still working through the core.
 */
#include "audio/StretchEngine.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>

namespace orbalo {

// 2^(-key/12) for key = -12 ... +12.
const float kPitchRate[25] = {
    2.0f,         1.88774863f,  1.78179744f,  1.68179283f,  1.58740105f,  1.49830708f,  1.41421356f,
    1.33483985f,  1.25992105f,  1.18920712f,  1.12246205f,  1.05946309f,  1.0f,         0.943874313f,
    0.890898718f, 0.840896415f, 0.79370053f,  0.749153538f, 0.707106781f, 0.667419927f, 0.629960525f,
    0.594603558f, 0.561231024f, 0.529731547f, 0.5f,
};

// 2^(key/12) for key = -12 ... +12.
const float kInversePitchRate[25] = {
    0.5f,         0.529731547f, 0.561231024f, 0.594603558f, 0.629960525f, 0.667419927f, 0.707106781f,
    0.749153538f, 0.79370053f,  0.840896415f, 0.890898718f, 0.943874313f, 1.0f,         1.05946309f,
    1.12246205f,  1.18920712f,  1.25992105f,  1.33483985f,  1.41421356f,  1.49830708f,  1.58740105f,
    1.68179283f,  1.78179744f,  1.88774863f,  2.0f,
};

namespace {

// These factors link each format to the 16-bit scale used inside the engine. A 24-bit value of
// 8388608 times 1/256 gives 32768, as does a 32-bit value of 2147483648 times 1/65536.
constexpr float kInv32768 = 3.0517578125e-05f;
constexpr float kInv256 = 0.00390625f;
constexpr float kInv65536 = 1.52587890625e-05f;

// floor(v) of a value already clamped to the int range of the format.
inline std::int32_t floorToInt(float v)
{
    // The cast truncates towards zero, so negative fractions land one too high: -1.5 becomes -1,
    // and since -1.5 < -1 the result is stepped down to -2.
    const auto i = static_cast<std::int32_t>(v);
    return i - (v < static_cast<float>(i) ? 1 : 0);
}

inline float clampValue(float v, float lo, float hi)
{
    // The negated comparison is true for NaN as well as for values below lo; a plain v < lo would
    // let NaN through to the integer cast.
    if (!(v >= lo)) { // also NaN
        return v != v ? 0.0f : lo;
    }
    return v > hi ? hi : v;
}

// Float input is taken as it is, except values that are not finite.
inline float finiteOrZero(float v)
{
    return std::isfinite(v) ? v : 0.0f;
}

// Splits the interleaved input into the core's per-channel arrays. Channel ch starts at offset ch
// and advances by the channel count, so in stereo the right sample of frame 3 is element 7. The
// arrays hold one input frame, so the caller must have checked frames against frameSize.
void readInput(StretchEngineState* h, const void* input, int frames)
{
    const int channels = h->channels;
    TimeScaleState* core = h->core;
    for (int ch = 0; ch < channels; ++ch) {
        float* to = core->input[ch].data();
        switch (h->formatCode) {
        case kStretchFormatInt16: {
            const auto* in = static_cast<const std::int16_t*>(input) + ch;
            for (int i = 0; i < frames; ++i) {
                to[i] = static_cast<float>(in[i * channels]);
            }
            break;
        }
        case kStretchFormatInt24: {
            const auto* in = static_cast<const std::int32_t*>(input) + ch;
            for (int i = 0; i < frames; ++i) {
                to[i] = static_cast<float>(in[i * channels]) * kInv256;
            }
            break;
        }
        case kStretchFormatFloat32: {
            const auto* in = static_cast<const float*>(input) + ch;
            for (int i = 0; i < frames; ++i) {
                // The finite test follows the scaling, so a finite input that overflows when
                // multiplied by 32768 also becomes 0.
                to[i] = finiteOrZero(in[i * channels] * 32768.0f);
            }
            break;
        }
        case kStretchFormatInt32: {
            const auto* in = static_cast<const std::int32_t*>(input) + ch;
            for (int i = 0; i < frames; ++i) {
                // A float holds 24 significant bits, so large 32-bit samples lose their lowest
                // bits here.
                to[i] = static_cast<float>(in[i * channels]) * kInv65536;
            }
            break;
        }
        case kStretchFormatFloat64: {
            const auto* in = static_cast<const double*>(input) + ch;
            for (int i = 0; i < frames; ++i) {
                to[i] = finiteOrZero(static_cast<float>(in[i * channels] * 32768.0));
            }
            break;
        }
        default: break;
        }
    }
}

typedef float Lanes4 __attribute__((vector_size(16)));
typedef std::int32_t Ints4 __attribute__((vector_size(16)));

// floor(x + 0.5) clamped to the 16-bit range for four samples (NaN gives 0).
inline Ints4 roundTo16(const float* src)
{
    Lanes4 v;
    // Copying through memcpy allows any alignment, which is needed because the unresampled path
    // passes a pointer one float into the bridge.
    std::memcpy(&v, src, sizeof v);
    v += 0.5f;
    // NaN compares false with both limits below, so it must be replaced before them or it would
    // reach the integer conversion.
    v = v == v ? v : Lanes4{}; // NaN
    v = v > 32767.0f ? Lanes4{} + 32767.0f : v;
    v = v < -32768.0f ? Lanes4{} - 32768.0f : v;
    // A true vector comparison yields -1 in its lane, so adding it subtracts one. For a sample of
    // -2.7, v is -2.2, which truncates to -2 and is corrected to -3.
    const Ints4 truncated = __builtin_convertvector(v, Ints4);
    // Truncation rounds towards zero; step down where that went up.
    return truncated + (v < __builtin_convertvector(truncated, Lanes4));
}

// The common case, 16-bit stereo, four frames at a time.
void writeStereo16(const float* left, const float* right, int count, std::int16_t* out)
{
    int i = 0;
    for (; i + 4 <= count; i += 4) {
        const Ints4 l = roundTo16(left + i), r = roundTo16(right + i);
        for (int k = 0; k < 4; ++k) {
            out[2 * (i + k)] = static_cast<std::int16_t>(l[k]);
            out[2 * (i + k) + 1] = static_cast<std::int16_t>(r[k]);
        }
    }
    // Handles the last zero to three frames with the same rounding, clamping and NaN rule as the
    // vector loop. With count 10, two blocks cover eight frames and this loop the other two.
    for (; i < count; ++i) {
        out[2 * i] = static_cast<std::int16_t>(floorToInt(clampValue(left[i] + 0.5f, -32768.0f, 32767.0f)));
        out[2 * i + 1] = static_cast<std::int16_t>(floorToInt(clampValue(right[i] + 0.5f, -32768.0f, 32767.0f)));
    }
}

// Writes count samples per channel, starting at from[ch], interleaved in the
// caller's format.
void writeOutput(const StretchEngineState* h, const float* const* from, int count, void* output)
{
    const int channels = h->channels;
    if (channels == 2 && h->formatCode == kStretchFormatInt16) {
        writeStereo16(from[0], from[1], count, static_cast<std::int16_t*>(output));
        return;
    }
    for (int ch = 0; ch < channels; ++ch) {
        const float* src = from[ch];
        switch (h->formatCode) {
        case kStretchFormatInt16: {
            auto* out = static_cast<std::int16_t*>(output) + ch;
            for (int i = 0; i < count; ++i) {
                out[i * channels] =
                    static_cast<std::int16_t>(floorToInt(clampValue(src[i] + 0.5f, -32768.0f, 32767.0f)));
            }
            break;
        }
        case kStretchFormatInt24: {
            auto* out = static_cast<std::int32_t*>(output) + ch;
            for (int i = 0; i < count; ++i) {
                out[i * channels] = floorToInt(clampValue(256.0f * src[i] + 0.5f, -8388608.0f, 8388607.0f));
            }
            break;
        }
        case kStretchFormatFloat32: {
            auto* out = static_cast<float*>(output) + ch;
            for (int i = 0; i < count; ++i) {
                // Float output is not clamped, so peaks beyond the 16-bit range come out beyond
                // +-1.
                out[i * channels] = src[i] * kInv32768;
            }
            break;
        }
        case kStretchFormatInt32: {
            // Not clamped by design; the engine's scale keeps values inside,
            // and anything beyond is held at the int range.
            auto* out = static_cast<std::int32_t*>(output) + ch;
            for (int i = 0; i < count; ++i) {
                // Computed in double because a float cannot represent 2147483647 exactly. NaN is
                // tested first below, since it would fail both range comparisons and reach the
                // cast.
                const double v = std::floor(65536.0 * static_cast<double>(src[i]) + 0.5);
                out[i * channels] = v != v ? 0
                    : v >= 2147483647.0    ? 2147483647
                    : v <= -2147483648.0   ? static_cast<std::int32_t>(-2147483647 - 1)
                                           : static_cast<std::int32_t>(v);
            }
            break;
        }
        case kStretchFormatFloat64: {
            auto* out = static_cast<double*>(output) + ch;
            for (int i = 0; i < count; ++i) {
                out[i * channels] = static_cast<double>(src[i] * kInv32768);
            }
            break;
        }
        default: break;
        }
    }
}

// Linear-interpolation resampling of bridge into resampled, from output index
// k0, reading positions below limit. Returns the samples produced.
int resample(StretchEngineState* h, int k0, int limit)
{
    // The cap counts from the start of the resampled buffer, so both halves of a split frame share
    // it. The smallest step in the allowed key range is about 0.707, giving roughly 1.41 *
    // frameSize samples, well within it.
    const int capacity = 2 * h->frameSize + 2;
    int k = k0;
    for (; k < capacity; ++k) {
        const float pos = h->phase < 0.0f ? 0.0f : h->phase;
        const int i = static_cast<int>(pos);
        if (i >= limit) {
            break;
        }
        const float f = pos - static_cast<float>(i);
        for (int ch = 0; ch < h->channels; ++ch) {
            const float* b = h->bridge[ch].data();
            // Because i stays below limit, the right-hand neighbour is at most bridge[limit].
            h->resampled[ch][k] = b[i] * (1.0f - f) + b[i + 1] * f;
        }
        h->phase += h->pitchStep;
    }
    // Rebases the position for the next frame, whose bridge[0] is this frame's last sample. With
    // limit 4, phase 1 and step 1.5, positions 1 and 2.5 are read, the loop stops at 4, and the
    // next frame starts at 0, the same sample.
    h->phase -= static_cast<float>(limit);
    return k - k0;
}

// Empties every channel slot rather than just the first h->channels, since the handle may be set
// up again with fewer channels. The core object itself stays, ready for another initTimeScale.
void freeBuffers(StretchEngineState* h)
{
    for (int ch = 0; ch < kStretchMaxChannels; ++ch) {
        h->bridge[ch] = {};
        h->resampled[ch] = {};
    }
    if (h->core != nullptr) {
        freeTimeScale(h->core);
    }
}

} // namespace

int stretchSampleBytes(int formatCode)
{
    switch (formatCode) {
    case kStretchFormatInt16: return 2;
    case kStretchFormatInt24:
    case kStretchFormatFloat32:
    case kStretchFormatInt32: return 4;
    case kStretchFormatFloat64: return 8;
    default: return 0;
    }
}

// Gives either a handle with its core or null, never a half-built one. frameSize is still 0, so
// stretchConvert refuses the handle until stretchInitialize has succeeded.
StretchHandle stretchGetHandle()
{
    auto* handle = new (std::nothrow) StretchEngineState;
    if (handle == nullptr) {
        return nullptr;
    }
    handle->core = new (std::nothrow) TimeScaleState;
    if (handle->core == nullptr) {
        delete handle;
        return nullptr;
    }
    return handle;
}

// Arguments are checked before any buffer is touched, so a rejected argument leaves an earlier
// setup working. Success also resets the key to 0, so stretchSetKey has to be called afterwards.
int stretchInitialize(StretchHandle handle, int frameSize, int channels, int formatCode, float sampleRate)
{
    if (handle == nullptr) {
        return kStretchErrorHandle;
    }
    if (channels > kStretchMaxChannels || channels < 1) {
        return kStretchErrorRange;
    }
    // Written as a negated range so that a NaN sample rate is refused too.
    if (!(sampleRate >= 8000.0f && sampleRate <= 192000.0f)) {
        return kStretchErrorRange;
    }
    if (formatCode < kStretchFormatInt16 || formatCode > kStretchFormatFloat64) {
        return kStretchErrorFormat;
    }
    if (handle->core == nullptr) {
        return kStretchErrorCore;
    }
    if (frameSize < 1) {
        return kStretchErrorFrameSize;
    }
    freeBuffers(handle);
    // Input and output frames share one size; the bridge, with frameSize + 1 entries, relies on
    // that to hold a whole output frame.
    if (initTimeScale(handle->core, frameSize, frameSize, channels, formatCode, sampleRate) != 0) {
        return kStretchErrorCore;
    }
    try {
        for (int ch = 0; ch < channels; ++ch) {
            handle->bridge[ch].assign(frameSize + 1, 0.0f);
            handle->resampled[ch].assign(2 * frameSize + 2, 0.0f);
        }
    } catch (const std::bad_alloc&) {
        freeBuffers(handle);
        return kStretchErrorHandle;
    }
    handle->frameSize = frameSize;
    handle->channels = channels;
    handle->formatCode = formatCode;
    handle->key = 0;
    // Zero marks that nothing has been converted yet, so the first stretchConvert adopts its speed
    // and key directly instead of scheduling a change.
    handle->effectiveSpeed = 0.0f;
    handle->pitchStep = 1.0f;
    handle->lastSpeed = 0.0f;
    handle->lastKey = 0;
    // Reading starts at bridge[1], the first real sample, because bridge[0] has no previous frame
    // to hold yet.
    handle->phase = 1.0f;
    return 0;
}

int stretchGetOutputFrameSample(StretchHandle handle)
{
    if (handle == nullptr || handle->core == nullptr) {
        return kStretchErrorHandle;
    }
    return 2 * handle->frameSize + 2;
}

// An out-of-range key is stored and still returns 0; stretchConvert then fails with
// kStretchErrorRange until a valid key is set.
int stretchSetKey(StretchHandle handle, int key)
{
    if (handle == nullptr) {
        return kStretchErrorHandle;
    }
    handle->key = key;
    return 0;
}

int stretchGetInputBufferStatus(StretchHandle handle)
{
    if (handle == nullptr || handle->core == nullptr) {
        return 0;
    }
    // At or below this threshold the ring has room for one more full frame, being frameSize plus
    // half the filter length longer than two maximum periods. At 48000 Hz the maximum period is
    // 960, so draining starts above 1920 buffered samples.
    return handle->core->buffered > 2 * handle->core->maxPeriod ? 1 : 0;
}

int stretchConvert(StretchHandle handle, const void* input, int inputFrames, void* output, int* outputFrames,
                   float speed)
{
    if (handle == nullptr) {
        return kStretchErrorHandle;
    }
    // Cleared before the remaining checks so that a failing call reports no output.
    if (outputFrames != nullptr) {
        *outputFrames = 0;
    }
    if (!(speed >= kStretchMinSpeed && speed <= kStretchMaxSpeed)) {
        return kStretchErrorRange;
    }
    if (handle->key < kStretchMinKey || handle->key > kStretchMaxKey) {
        return kStretchErrorRange;
    }
    TimeScaleState* core = handle->core;
    if (core == nullptr || handle->frameSize < 1) {
        return kStretchErrorCore;
    }
    if (output == nullptr || outputFrames == nullptr || (inputFrames > 0 && input == nullptr)) {
        return kStretchErrorHandle;
    }

    // Speed and key bookkeeping.
    const int index = handle->key + 12;
    if (handle->effectiveSpeed == 0.0f) {
        // With key 6 and speed 1, the core runs at 0.707 and makes the sound 1.414 times longer;
        // resampling with step 1.414 brings the duration back and raises the pitch.
        handle->effectiveSpeed = kPitchRate[index] * speed;
        handle->pitchStep = kInversePitchRate[index];
        handle->lastSpeed = speed;
        handle->lastKey = handle->key;
        core->changePending = false;
        core->changeIndex = -1;
    } else if (!core->changePending && (speed != handle->lastSpeed || handle->key != handle->lastKey)) {
        // The pitch step is left alone here, since the core may still deliver samples stretched
        // for the old key; it switches at the position the core records in changeIndex. A further
        // change made while one is pending is picked up by this comparison once the pending one
        // has finished.
        handle->effectiveSpeed = kPitchRate[index] * speed;
        handle->lastSpeed = speed;
        handle->lastKey = handle->key;
        core->changePending = true;
        core->changeIndex = -1;
    }

    // Must come before readInput, which would otherwise write past the core's input arrays.
    if (inputFrames > handle->frameSize) {
        return kStretchErrorOverflow;
    }
    if (inputFrames > 0) {
        readInput(handle, input, inputFrames);
    }
    const int running = speedControl(core, inputFrames, handle->effectiveSpeed);

    if (core->frameReady) {
        const int frame = core->outputFrameSize;
        for (int ch = 0; ch < handle->channels; ++ch) {
            // Stored one place in, behind the previous frame's last sample.
            std::memcpy(handle->bridge[ch].data() + 1, core->output[ch].data(), sizeof(float) * frame);
        }
        // While frameReady is set, speedControl returns without doing further work, so it must be
        // cleared on delivery. Resetting the counter lets completeFrame keep producing frames over
        // a run of calls without input.
        core->frameReady = false;
        core->framesSinceInput = 0;

        const float* from[kStretchMaxChannels];
        int produced = 0;
        if (core->changePending && core->changeIndex >= 0) {
            // The first m samples of the frame were made at the old speed, so the frame is
            // resampled in two parts, each with its own step.
            const int m = core->changeIndex;
            const int a = resample(handle, 0, m);
            // Uses lastKey, the key this change was registered with, because handle->key may have
            // been set again since.
            handle->pitchStep = kInversePitchRate[handle->lastKey + 12];
            // bridge[m + 1] holds output[m], the first sample made at the new speed; this replaces
            // the position the first part left behind.
            handle->phase = static_cast<float>(m + 1);
            const int b = resample(handle, a, frame);
            produced = a + b;
            core->changePending = false;
            for (int ch = 0; ch < handle->channels; ++ch) {
                from[ch] = handle->resampled[ch].data();
            }
        } else if (handle->pitchStep != 1.0f) {
            produced = resample(handle, 0, frame);
            for (int ch = 0; ch < handle->channels; ++ch) {
                from[ch] = handle->resampled[ch].data();
            }
        } else {
            // The table entry for key 0 is exactly 1, so without a pending split the frame is
            // written straight from the bridge, uninterpolated.
            produced = frame;
            for (int ch = 0; ch < handle->channels; ++ch) {
                from[ch] = handle->bridge[ch].data() + 1;
            }
        }
        writeOutput(handle, from, produced, output);
        *outputFrames = produced;
        for (int ch = 0; ch < handle->channels; ++ch) {
            // Must follow the resampling, which may still read the old bridge[0]. It is done for
            // key 0 too, so that a later key change finds the right neighbour.
            handle->bridge[ch][0] = handle->bridge[ch][frame];
        }
    }
    return running == 0 ? kStretchErrorOverflow : 0;
}

void stretchFinalize(StretchHandle handle)
{
    if (handle == nullptr) {
        return;
    }
    // The handle holds the core by raw pointer, so it is deleted first; the sample buffers go with
    // the handle's own destructor.
    delete handle->core;
    delete handle;
}

} // namespace orbalo
