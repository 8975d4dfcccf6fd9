/*
 * Computes real-input FFTs in place, either with scalar radix-2 code or with vector kernels chosen
 * at run time. RealFFT picks one path in its constructor, builds the matching table and sends
 * forward and inverse down that same path. In the scalar packed spectrum x[k] is the real part of
 * bin k and x[N - k] its negated imaginary part, with bins 0 and N/2 purely real. Tables are only
 * read once built, and they must have been made for the same N as the data.
 */
#include "audio/RealFFT.h"

#include <cmath>
#include <numbers>

#include "audio/RealFFTKernels.h"

namespace orbalo {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

bool isPowerOfTwo(int n)
{
    return n > 0 && (n & (n - 1)) == 0;
}

// Rounds up for sizes that are not powers of two: 8 gives 3, and 5 gives 3 as well.
int log2Of(int n)
{
    int bits = 0;
    while ((1 << bits) < n) {
        ++bits;
    }
    return bits;
}

const audio::detail::FftKernel& kernelFor(int n)
{
    // The processor is probed once, on the first call, and the choice is kept for the life of the
    // process. Where the wide kernel can't be used the pointer stays null and the narrow kernel
    // serves all sizes.
    static const audio::detail::FftKernel* wide = [] {
        const audio::detail::FftKernel* kernel = nullptr;
#if defined(__x86_64__) || defined(__i386__)
        __builtin_cpu_init();
        if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma")) {
            kernel = audio::detail::fftKernel8();
        }
#endif
        return kernel;
    }();
    // The wide kernel needs at least one full vector in each quarter of the spectrum.
    if (wide && n >= 4 * wide->width) {
        return *wide;
    }
    return audio::detail::fftKernel4();
}

} // namespace

// Holds radix - 1 twiddles for each of the N / radix butterflies: N 16 needs 12 entries for radix
// 4 and 8 for radix 2.
int fft_table_size(int N, int radix)
{
    if (N <= 0 || radix < 2) {
        return 0;
    }
    return (N / radix) * (radix - 1);
}

void fft_make_tbl(float* cosTable, float* sinTable, int N, int radix, int inverse)
{
    const int count = fft_table_size(N, radix);
    float theta = -2.0f * kPi / static_cast<float>(N);
    // Radix 2 keeps the forward angles even for an inverse table, because the radix-2 cores flip
    // the sine themselves through their direction argument.
    if (inverse != 0 && radix != 2) {
        theta = -theta;
    }
    for (int i = 0; i < count; ++i) {
        const float angle = static_cast<float>(i) * theta;
        cosTable[i] = std::cos(angle);
        sinTable[i] = std::sin(angle);
    }
}

// Counts how often radix divides N. Radix 4 and 8 also accept an even N that leaves a remainder:
// 32 with radix 4 gives 2 stages and leaves 2. On an error *stages is not written.
int fft_calc_nstage(int* stages, int radix, int N)
{
    if (stages == nullptr || radix < 2 || N < 1) {
        return kFftErrorSize;
    }
    int count = 0;
    int rest = N;
    while (rest % radix == 0) {
        rest /= radix;
        ++count;
    }
    const bool evenAccepted = (radix == 4 || radix == 8) && N % 2 == 0;
    if (rest != 1 && !evenAccepted) {
        return kFftErrorSize;
    }
    *stages = count;
    return 0;
}

void fft_bitrev_only_real(float* x, int N)
{
    const int bits = log2Of(N);
    for (int i = 0; i < N; ++i) {
        int r = 0;
        for (int b = 0; b < bits; ++b) {
            r |= ((i >> b) & 1) << (bits - 1 - b);
        }
        // Each pair is swapped once, from its lower index. For N 8, 1 (001) and 4 (100) trade
        // places at i = 1, and i = 4 is skipped; swapping at both would undo the move.
        if (i < r) {
            const float t = x[i];
            x[i] = x[r];
            x[r] = t;
        }
    }
}

// Merges blocks of h values into blocks of 2h. Each stage takes the packed spectra of the two
// halves and writes the packed spectrum of the whole into the same places, which is why all four
// inputs are loaded before the first store.
void r_fft_rdx2_core(float* x, const float* cosTable, const float* sinTable, int direction, int N, int stages)
{
    const float sign = direction == 0 ? 1.0f : -1.0f;
    fft_bitrev_only_real(x, N);
    for (int s = 0; s < stages; ++s) {
        const int h = 1 << s;
        const int block = 2 * h;
        for (int p = 0; p < N; p += block) {
            const float a = x[p];
            const float b = x[p + h];
            x[p] = a + b;
            x[p + h] = a - b;
        }
        // Below h = 4 there is no bin strictly between 0 and h / 2. Bin h / 2 itself needs no work
        // at any stage: its twiddle is -i, and the packed form already holds the result.
        if (h < 4) {
            continue;
        }
        const int shift = stages - 1 - s;
        for (int j = 1; j < h / 2; ++j) {
            // The table is made for the full N, so smaller blocks step through it faster. With N
            // 16 and h 4 the shift is 1, and j = 1 reads entry 2, an angle of -2 pi / 8.
            const float c = cosTable[j << shift];
            const float t = sign * sinTable[j << shift];
            for (int p = 0; p + j < N; p += block) {
                const float a = x[p + j];
                const float b = x[p + h - j];
                const float u = x[p + h + j];
                const float d = x[p + block - j];
                const float t1 = c * u + t * d;
                const float t2 = t * u - c * d;
                x[p + j] = a + t1;
                x[p + h - j] = a - t1;
                x[p + block - j] = b - t2;
                x[p + h + j] = -b - t2;
            }
        }
    }
}

void r_ifft_rdx2_core(float* x, const float* cosTable, const float* sinTable, int direction, int N, int stages)
{
    const float sign = direction == 0 ? 1.0f : -1.0f;
    // Runs the forward stages backwards without halving, so inner bins double at each stage. The
    // middle bin h / 2 is left untouched and becomes the end bin of the next smaller block, at
    // half the scale of its neighbours; halving bins 0 and N / 2 here puts them on that same
    // scale.
    x[0] *= 0.5f;
    x[N / 2] *= 0.5f;
    for (int s = stages - 1; s >= 0; --s) {
        const int h = 1 << s;
        const int block = 2 * h;
        for (int p = 0; p < N; p += block) {
            const float a = x[p];
            const float b = x[p + h];
            x[p] = a + b;
            x[p + h] = a - b;
        }
        if (h < 4) {
            continue;
        }
        const int shift = stages - 1 - s;
        for (int j = 1; j < h / 2; ++j) {
            const float c = cosTable[j << shift];
            const float t = sign * sinTable[j << shift];
            for (int p = 0; p + j < N; p += block) {
                const float a = x[p + j];
                const float b = x[p + h - j];
                const float u = x[p + h + j];
                const float d = x[p + block - j];
                const float e = a - b;
                const float f = -d - u;
                x[p + j] = a + b;
                x[p + h - j] = d - u;
                x[p + h + j] = c * e - t * f;
                x[p + block - j] = -e * t - f * c;
            }
        }
    }
    fft_bitrev_only_real(x, N);
    // The stages leave the signal multiplied by N / 2, so direction 1 scales by 2 / N. For N 8
    // that is a factor of 4 taken back by 0.25.
    const float scale = direction == 1 ? 2.0f / static_cast<float>(N) : 2.0f;
    for (int i = 0; i < N; ++i) {
        x[i] *= scale;
    }
}

// Writes N / 2 + 1 values but returns N / 2, the index of the last. Squaring makes the sign of the
// stored imaginary part irrelevant.
int calc_powspec(const float* x, float* power, int N)
{
    const int half = N / 2;
    power[0] = x[0] * x[0];
    power[half] = x[half] * x[half];
    for (int k = 1; k < half; ++k) {
        power[k] = x[k] * x[k] + x[N - k] * x[N - k];
    }
    return half;
}

int r_fft_rdx2_make_tbl_sse(int N, int stages, int radix, FftSseTable* table)
{
    if (radix != 2) {
        return kFftErrorRadix;
    }
    if (table == nullptr || !isPowerOfTwo(N) || N < kFftSseMinSize || N > kFftSseMaxSize || stages != log2Of(N)) {
        return kFftErrorSize;
    }
    const int half = N / 2;
    table->n = N;
    table->stages = stages;
    table->half = half;

    // Stage t of the half-point transform has stride s = 2^t and twiddles
    // exp(-2 pi i p s / half) for its groups p < half / (2 s).
    int offset = 0;
    int t = 0;
    for (int s = 1; s < half; s *= 2, ++t) {
        table->stageOffset[t] = offset;
        // Small strides store one twiddle per butterfly, repeated s times, so that a kernel can
        // load them straight into vector lanes. For half 16 and s 2 stored this way, p runs 0, 0,
        // 1, 1, 2, 2, 3, 3; larger strides store one per group.
        const bool perLane = s < FftSseTable::kPerLaneStrideLimit;
        const int count = perLane ? half / 2 : half / (2 * s);
        for (int e = 0; e < count; ++e) {
            const int p = perLane ? e / s : e;
            const double angle = -2.0 * std::numbers::pi * static_cast<double>(p * s) / half;
            table->twiddleRe[offset + e] = static_cast<float>(std::cos(angle));
            table->twiddleIm[offset + e] = static_cast<float>(std::sin(angle));
        }
        offset += count;
    }
    for (int k = 0; k <= half / 2; ++k) {
        const double angle = std::numbers::pi * static_cast<double>(k) / half;
        table->splitCos[k] = static_cast<float>(std::cos(angle));
        table->splitSin[k] = static_cast<float>(-std::sin(angle));
    }
    // Exact values where the split step relies on them.
    table->splitCos[half / 2] = 0.0f;
    table->splitSin[half / 2] = -1.0f;
    return 0;
}

void r_fft_rdx2_core_sse(float* x, int direction, int N, int stages, const FftSseTable* table)
{
    (void)direction;
    (void)stages;
    kernelFor(N).forward(x, table);
}

void r_ifft_rdx2_core_sse(float* x, int direction, int N, int stages, const FftSseTable* table)
{
    (void)stages;
    const float scale = direction == 1 ? 1.0f / static_cast<float>(N) : 1.0f;
    kernelFor(N).inverse(x, table, scale);
}

void fft_sse(float* re, float* im, float* work, const FftSseTable* table)
{
    // Selects by the real length n, so this call uses the same kernel as the real transforms with
    // that table.
    kernelFor(table->n).complex(re, im, work, table);
}

const char* fft_sse_path_name()
{
    // Names the kernel used at the largest size; smaller sizes may run on the narrower one.
    return kernelFor(kFftSseMaxSize).name;
}

namespace audio {

RealFFT::RealFFT(int N)
{
    if (!isPowerOfTwo(N) || N < 4 || N > kFftSseMaxSize) {
        return;
    }
    n_ = N;
    stages_ = log2Of(N);
    // The table builder refuses sizes below kFftSseMinSize, and those fall back to the scalar
    // tables. A size rejected above returns before valid_ is set, and forward and inverse don't
    // test for that themselves.
    vectorised_ = r_fft_rdx2_make_tbl_sse(N, stages_, 2, &sse_) == 0;
    if (!vectorised_) {
        fft_make_tbl(cosTable_, sinTable_, N, 2, 0);
    }
    valid_ = true;
}

void RealFFT::forward(float* x) const
{
    if (vectorised_) {
        r_fft_rdx2_core_sse(x, 0, n_, stages_, &sse_);
    } else {
        r_fft_rdx2_core(x, cosTable_, sinTable_, 0, n_, stages_);
    }
}

void RealFFT::inverse(float* x) const
{
    if (vectorised_) {
        r_ifft_rdx2_core_sse(x, 1, n_, stages_, &sse_);
    } else {
        r_ifft_rdx2_core(x, cosTable_, sinTable_, 1, n_, stages_);
    }
}

} // namespace audio

} // namespace orbalo
