#include "audio/TimeScaleCore.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <new>

#include "audio/DecimationFilters.h"
#include "audio/VectorMath.h"

namespace orbalo {

namespace {

constexpr float kMaxSample = 32767.0f;
constexpr float kMinSample = -32768.0f;

// Physical index of a logical position.
inline int physical(const TimeScaleState* c, int logical)
{
    int p = c->ringStart + logical;
    if (p >= c->ringLength) {
        p -= c->ringLength;
    }
    return p;
}

// Copies n samples of a channel's ring starting at a logical position.
void ringRead(const TimeScaleState* c, int channel, int logical, float* to, int n)
{
    const float* ring = c->ring[channel].data();
    const int start = physical(c, logical);
    const int first = std::min(n, c->ringLength - start);
    std::memcpy(to, ring + start, sizeof(float) * first);
    if (n > first) {
        std::memcpy(to + first, ring, sizeof(float) * (n - first));
    }
}

void ringWrite(TimeScaleState* c, int channel, int logical, const float* from, int n)
{
    float* ring = c->ring[channel].data();
    const int start = physical(c, logical);
    const int first = std::min(n, c->ringLength - start);
    std::memcpy(ring + start, from, sizeof(float) * first);
    if (n > first) {
        std::memcpy(ring, from + first, sizeof(float) * (n - first));
    }
}

// Copies logical positions [a, b) of every channel to the output frame.
void copyToOutput(TimeScaleState* c, int a, int b)
{
    const int room = c->outputFrameSize - c->outFill;
    const int n = std::clamp(b - a, 0, room);
    if (n > 0) {
        for (int ch = 0; ch < c->channels; ++ch) {
            ringRead(c, ch, a, c->output[ch].data() + c->outFill, n);
        }
    }
    c->outFill += n;
    c->readPos = a + n;
}

// Runs overlapAdd on two periods of the ring, [first, first + n) and
// [second, second + n), writing the result over one of them. Periods that
// cross the physical end of the ring go through the scratch buffer.
void crossFadeInRing(TimeScaleState* c, int xStart, int yStart, int n)
{
    float* xs = c->scratch.data();
    float* ys = xs + c->maxPeriod;
    for (int ch = 0; ch < c->channels; ++ch) {
        float* ring = c->ring[ch].data();
        const int xp = physical(c, xStart);
        const int yp = physical(c, yStart);
        const bool xWraps = xp + n > c->ringLength;
        const float* y = ring + yp;
        if (yp + n > c->ringLength) {
            ringRead(c, ch, yStart, ys, n);
            y = ys;
        }
        if (xWraps) {
            ringRead(c, ch, xStart, xs, n);
            overlapAdd(xs, y, xs, n);
            ringWrite(c, ch, xStart, xs, n);
        } else {
            overlapAdd(ring + xp, y, ring + xp, n);
        }
    }
}

// Segment end for a cycle: D * floor(x / D + 0.5) with x = P * ratio (the
// ratio in single precision) plus what the previous cycles' rounding left
// over, kept within the int range.
int segmentLength(TimeScaleState* c, int period, float ratio)
{
    const int d = c->decimation;
    const float exact = static_cast<float>(period) * ratio + c->segmentCarry;
    const float segments = exact / static_cast<float>(d) + 0.5f;
    if (!(segments < 1.0e8f)) {
        c->segmentCarry = 0.0f;
        return 100000000 * d;
    }
    const int length = d * static_cast<int>(std::floor(std::max(segments, 0.0f)));
    c->segmentCarry = exact - static_cast<float>(length);
    return length;
}

// Under ThreadSanitizer the clones' resolver would run, instrumented, before the
// sanitizer's runtime is set up; that build keeps the default code only.
#if defined(__SANITIZE_THREAD__)
#define ORBALO_CLONES
#elif defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define ORBALO_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define ORBALO_CLONES
#endif

// The period search on the decimated mix d = x: the lag L in lmin..lmax
// whose windows differ least, E = sum over k < M of (x[k] - x[k + L])^2 / M
// with M = (L + lmax) / 2, among the lags whose correlation over k < L is not
// negative.
//
// On x86 it is built for AVX2 and for the baseline, chosen when the program
// loads; both versions do the same arithmetic in the same order (sixteen
// running sums), so they find the same period.
ORBALO_CLONES int bestLag(const float* x, int lmin, int lmax)
{
    typedef float Lanes __attribute__((vector_size(32)));
    int best = lmin;
    float bestScore = FLT_MAX;
    for (int lag = lmin; lag <= lmax; ++lag) {
        const float* y = x + lag;
        // C = sum of x[k] y[k] for k < lag.
        Lanes acc{}, acc2{};
        int k = 0;
        for (; k + 16 <= lag; k += 16) {
            Lanes a, b, a2, b2;
            std::memcpy(&a, x + k, sizeof a);
            std::memcpy(&b, y + k, sizeof b);
            std::memcpy(&a2, x + k + 8, sizeof a2);
            std::memcpy(&b2, y + k + 8, sizeof b2);
            acc += a * b;
            acc2 += a2 * b2;
        }
        for (; k + 8 <= lag; k += 8) {
            Lanes a, b;
            std::memcpy(&a, x + k, sizeof a);
            std::memcpy(&b, y + k, sizeof b);
            acc += a * b;
        }
        acc += acc2;
        float c = ((acc[0] + acc[4]) + (acc[1] + acc[5])) + ((acc[2] + acc[6]) + (acc[3] + acc[7]));
        for (; k < lag; ++k) {
            c += x[k] * y[k];
        }
        if (c < 0.0f) {
            continue;
        }
        // E = sum of (x[k] - y[k])^2 for k < m, divided by m.
        const int m = (lag + lmax) / 2;
        Lanes sq{}, sq2{};
        k = 0;
        for (; k + 16 <= m; k += 16) {
            Lanes a, b, a2, b2;
            std::memcpy(&a, x + k, sizeof a);
            std::memcpy(&b, y + k, sizeof b);
            std::memcpy(&a2, x + k + 8, sizeof a2);
            std::memcpy(&b2, y + k + 8, sizeof b2);
            const Lanes diff = a - b, diff2 = a2 - b2;
            sq += diff * diff;
            sq2 += diff2 * diff2;
        }
        for (; k + 8 <= m; k += 8) {
            Lanes a, b;
            std::memcpy(&a, x + k, sizeof a);
            std::memcpy(&b, y + k, sizeof b);
            const Lanes diff = a - b;
            sq += diff * diff;
        }
        sq += sq2;
        float sum = ((sq[0] + sq[4]) + (sq[1] + sq[5])) + ((sq[2] + sq[6]) + (sq[3] + sq[7]));
        for (; k < m; ++k) {
            const float diff = x[k] - y[k];
            sum += diff * diff;
        }
        const float e = sum / static_cast<float>(m);
        // A lag whose windows match exactly (e == 0) is a perfect match; with
        // silence every lag scores 0 and the first, the shortest period, wins.
        if (e >= 0.0f && e < bestScore) {
            best = lag;
            bestScore = e;
        }
    }
    return best;
}

// Completes the output frame when it can be (third step of proc). Returns 0.
int completeFrame(TimeScaleState* c)
{
    if (c->framesSinceInput > 1) {
        c->frameReady = false;
        c->framesSinceInput = 0;
        return 0;
    }
    const int space = c->outputFrameSize - c->outFill;
    copyToOutput(c, c->readPos, c->readPos + space);
    c->outFill = 0;
    c->frameReady = true;
    c->framesSinceInput += 1;
    if (!c->slowPhase) {
        discardInput(c, c->readPos);
    }
    return 0;
}

int fastStep(TimeScaleState* c, float speed)
{
    if (c->buffered < 2 * c->maxPeriod) {
        c->frameReady = false;
        return 0;
    }
    findPeriod(c);
    const int p = c->period;
    c->segmentEnd = segmentLength(c, p, speed / (speed - 1.0f));
    c->readPos = p;
    // The second period becomes a cross-fade from the first into itself.
    crossFadeInRing(c, p, 0, p);
    return 1;
}

int slowStep(TimeScaleState* c, float speed)
{
    if (c->buffered < 2 * c->maxPeriod) {
        c->frameReady = false;
        return 0;
    }
    float s = speed;
    if (c->slowPhase) {
        s = c->savedSpeed;
    } else {
        c->savedSpeed = speed;
        findPeriod(c);
    }
    const int p = c->period;
    if (!c->slowPhase) {
        c->readPos = 0;
        c->segmentEnd = p;
        c->slowPhase = true;
        return 1;
    }
    // The first period (already output) becomes a cross-fade from the second
    // back into the first, and is output again.
    crossFadeInRing(c, 0, p, p);
    c->readPos = 0;
    c->segmentEnd = segmentLength(c, p, s / (1.0f - s));
    c->slowPhase = false;
    return 1;
}

int proc(TimeScaleState* c, float speed)
{
    const int space = c->outputFrameSize - c->outFill;
    const int b = c->buffered;
    const int e = c->segmentEnd;
    const int r = c->readPos;
    if (e <= b && space > e - r) {
        copyToOutput(c, r, e);
        if (!c->slowPhase) {
            discardInput(c, e);
        }
        if (c->changePending && !c->slowPhase && c->changeIndex == -1) {
            c->changeIndex = c->outFill;
        }
        if (speed > 1.0f && !c->slowPhase) {
            return fastStep(c, speed);
        }
        return slowStep(c, speed);
    }
    if (e > b && space > b - r) {
        copyToOutput(c, r, b);
        if (!c->slowPhase) {
            discardInput(c, b);
        }
        return 0;
    }
    return completeFrame(c);
}

void equalSpeedStep(TimeScaleState* c)
{
    if (c->changePending && c->changeIndex == -1) {
        c->changeIndex = c->outFill;
    }
    c->segmentEnd = c->buffered;
    const int space = c->outputFrameSize - c->outFill;
    if (space > c->buffered - c->readPos) {
        copyToOutput(c, c->readPos, c->buffered);
        discardInput(c, c->buffered);
    } else {
        completeFrame(c);
    }
}

// Mixes, stores and decimates one call's input.
void takeInput(TimeScaleState* c, int count)
{
    c->framesSinceInput = 0;
    float* mix = c->mix.data();
    vmath::scaleInto(mix, c->input[0].data(), c->mixWeights[0], count);
    for (int ch = 1; ch < c->channels; ++ch) {
        vmath::addScaled(mix, c->input[ch].data(), c->mixWeights[ch], count);
    }
    for (int ch = 0; ch < c->channels; ++ch) {
        ringWrite(c, ch, c->buffered + c->halfTaps, c->input[ch].data(), count);
    }

    DecimationFilter& f = c->filter;
    const int d = c->decimation;
    const int keep = f.taps - 1;
    float* w = f.work.data();
    std::memcpy(w + keep, mix, sizeof(float) * count);
    const int q = (d - c->buffered % d) % d;
    float* out = c->analysis.data() + (c->buffered + q) / d;
    for (int i = q; i < count; i += d) {
        *out++ = vmath::dot(f.coefficients.data(), w + i, f.taps);
    }
    // The last taps - 1 samples of w become the new history.
    std::memmove(w, w + count, sizeof(float) * keep);
    c->buffered += count;
}

} // namespace

TimeScaleConstants timeScaleConstantsFor(float sampleRate, int frameSize)
{
    TimeScaleConstants k{};
    if (sampleRate < 30000.0f) {
        k = {2, 27, 0, 0, 0, 0, lpf_coef_deci2};
    } else if (sampleRate < 50000.0f) {
        k = {4, 35, 0, 0, 0, 0, lpf_coef_deci4};
    } else if (sampleRate < 98000.0f) {
        k = {8, 43, 0, 0, 0, 0, lpf_coef_deci8};
    } else {
        k = {16, 87, 0, 0, 0, 0, lpf_coef_deci16};
    }
    k.halfTaps = k.taps / 2;
    k.maxPeriod = static_cast<int>(sampleRate / 50.0f / static_cast<float>(k.decimation)) * k.decimation;
    k.minPeriod = static_cast<int>(sampleRate / 250.0f / static_cast<float>(k.decimation)) * k.decimation;
    k.ringLength = k.halfTaps + frameSize + 2 * k.maxPeriod;
    return k;
}

int initTimeScale(TimeScaleState* core, int inputFrameSize, int outputFrameSize, int channels, int formatCode,
                  float sampleRate)
{
    if (core == nullptr || channels < 1 || channels > kStretchMaxChannels || inputFrameSize < 1 ||
        outputFrameSize < 1 || !(sampleRate >= 1000.0f && sampleRate <= 1.0e6f)) {
        return -100;
    }
    const TimeScaleConstants k = timeScaleConstantsFor(sampleRate, inputFrameSize);
    if (k.minPeriod < k.decimation) {
        return -100;
    }
    try {
        *core = TimeScaleState{};
        core->sampleRate = sampleRate;
        core->channels = channels;
        core->formatCode = formatCode;
        core->inputFrameSize = inputFrameSize;
        core->outputFrameSize = outputFrameSize;
        core->decimation = k.decimation;
        core->halfTaps = k.halfTaps;
        core->maxPeriod = k.maxPeriod;
        core->minPeriod = k.minPeriod;
        core->ringLength = k.halfTaps + inputFrameSize + 2 * k.maxPeriod;
        for (int ch = 0; ch < channels; ++ch) {
            core->input[ch].assign(inputFrameSize, 0.0f);
            core->output[ch].assign(outputFrameSize, 0.0f);
            core->ring[ch].assign(core->ringLength, 0.0f);
            core->mixWeights[ch] = 1.0f / static_cast<float>(channels);
        }
        core->mix.assign(inputFrameSize, 0.0f);
        core->analysis.assign(core->ringLength / k.decimation + 1, 0.0f);
        core->filter.taps = k.taps;
        core->filter.coefficients.assign(k.coefficients, k.coefficients + k.taps);
        core->filter.work.assign(k.taps + inputFrameSize, 0.0f);
        core->scratch.assign(2 * k.maxPeriod, 0.0f);
    } catch (const std::bad_alloc&) {
        freeTimeScale(core);
        return -100;
    }
    core->savedSpeed = 1.0f;
    core->changeIndex = -1;
    return 0;
}

void freeTimeScale(TimeScaleState* core)
{
    if (core != nullptr) {
        *core = TimeScaleState{};
    }
}

int speedControl(TimeScaleState* core, int inputCount, float speed)
{
    if (inputCount >= 1) {
        // Refuse input the ring cannot hold rather than overwrite what it holds.
        if (inputCount > core->inputFrameSize || core->buffered + inputCount + core->halfTaps > core->ringLength) {
            return 0;
        }
        takeInput(core, inputCount);
    }
    if (core->buffered + core->halfTaps > core->ringLength) {
        return 0;
    }
    if (core->frameReady) {
        return 1;
    }
    for (;;) {
        if (speed == 1.0f && !core->slowPhase) {
            equalSpeedStep(core);
            return 1;
        }
        if (proc(core, speed) == 0) {
            return 1;
        }
    }
}

void discardInput(TimeScaleState* core, int n)
{
    const int d = core->decimation;
    const int shift = n - n % d;
    if (shift <= 0) {
        return;
    }
    core->ringStart = (core->ringStart + shift) % core->ringLength;
    core->buffered -= shift;
    core->segmentEnd -= shift;
    core->readPos -= shift;
    const int entries = shift / d;
    const int kept = core->ringLength / d - entries;
    if (kept > 0) {
        std::memmove(core->analysis.data(), core->analysis.data() + entries, sizeof(float) * kept);
    }
}

void findPeriod(TimeScaleState* core)
{
    const int d = core->decimation;
    core->period = d * bestLag(core->analysis.data(), core->minPeriod / d, core->maxPeriod / d);
}

namespace {

// The share g <= 1 of a correction term d that keeps plain + g * d inside the
// 16-bit range.
float limitShare(float plain, float correction)
{
    const float v = plain + correction;
    float numerator;
    if (v > kMaxSample) {
        numerator = kMaxSample - plain;
    } else if (v < kMinSample) {
        numerator = plain - kMinSample;
    } else {
        return 1.0f;
    }
    if (correction == 0.0f) {
        return 1.0f;
    }
    if (numerator < 0.0f) {
        return 0.0f;
    }
    return std::min(1.0f, numerator / std::fabs(correction));
}

typedef float Lanes4 __attribute__((vector_size(16)));
typedef int Mask4 __attribute__((vector_size(16)));

inline Lanes4 load4(const float* p)
{
    Lanes4 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

inline void store4(float* p, Lanes4 v)
{
    std::memcpy(p, &v, sizeof v);
}

inline Lanes4 reverse4(Lanes4 v)
{
    return __builtin_shufflevector(v, v, 3, 2, 1, 0);
}

// The pair values of four consecutive i (and their mirrored j = n - 1 - i,
// in the order of i): plain cross-fade values and correction terms.
struct PairBlock {
    Lanes4 p, q, di, dj;
};

inline PairBlock pairBlock(const float* x, const float* y, int n, int i, float step)
{
    const Lanes4 index = Lanes4{0.0f, 1.0f, 2.0f, 3.0f} + static_cast<float>(i);
    const Lanes4 t = index * step;
    const Lanes4 one = Lanes4{} + 1.0f;
    const int j0 = n - 1 - i - 3; // lowest j of the block
    const Lanes4 xi = load4(x + i), yi = load4(y + i);
    const Lanes4 xj = reverse4(load4(x + j0)), yj = reverse4(load4(y + j0));
    return {t * xi + (one - t) * yi, (one - t) * xj + t * yj, t * (xj - yj), t * (xi - yi)};
}

} // namespace

void overlapAdd(const float* x, const float* y, float* out, int n)
{
    if (n < 2) {
        if (n == 1) {
            out[0] = x[0];
        }
        return;
    }
    const int half = n / 2;
    const float step = 1.0f / static_cast<float>(n - 1);
    // Four pairs at a time while their i and j blocks stay apart.
    const int vectorEnd = half - half % 4;

    // The correction terms may not push a value out of the 16-bit range: find
    // the largest share g <= 1 of them that keeps every value inside.
    float g = 1.0f;
    const Lanes4 high = Lanes4{} + kMaxSample, low = Lanes4{} + kMinSample;
    for (int i = 0; i < vectorEnd; i += 4) {
        const PairBlock b = pairBlock(x, y, n, i, step);
        const Lanes4 vi = b.p + b.di, vj = b.q + b.dj;
        const Mask4 outside = (vi > high) | (vi < low) | (vj > high) | (vj < low);
        if (outside[0] | outside[1] | outside[2] | outside[3]) {
            for (int k = 0; k < 4; ++k) {
                g = std::min(g, std::min(limitShare(b.p[k], b.di[k]), limitShare(b.q[k], b.dj[k])));
            }
        }
    }
    for (int i = vectorEnd; i < half; ++i) {
        const int j = n - 1 - i;
        const float t = static_cast<float>(i) * step;
        g = std::min(g, limitShare(t * x[i] + (1.0f - t) * y[i], t * (x[j] - y[j])));
        g = std::min(g, limitShare((1.0f - t) * x[j] + t * y[j], t * (x[i] - y[i])));
    }

    const Lanes4 share = Lanes4{} + g;
    for (int i = 0; i < vectorEnd; i += 4) {
        const PairBlock b = pairBlock(x, y, n, i, step);
        store4(out + i, b.p + share * b.di);
        store4(out + (n - 1 - i - 3), reverse4(b.q + share * b.dj));
    }
    for (int i = vectorEnd; i < half; ++i) {
        const int j = n - 1 - i;
        const float t = static_cast<float>(i) * step;
        const float xi = x[i], yi = y[i], xj = x[j], yj = y[j];
        out[i] = t * xi + (1.0f - t) * yi + g * (t * (xj - yj));
        out[j] = (1.0f - t) * xj + t * yj + g * (t * (xi - yi));
    }
    if (n % 2 == 1) {
        out[half] = x[half];
    }
}

} // namespace orbalo
