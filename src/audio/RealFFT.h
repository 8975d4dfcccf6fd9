#pragma once
// In-place radix-2 real FFT in single precision.
//
// Packed spectrum layout (the forward result, in place in the N input floats),
// with X[k] = sum over n < N of x[n] * exp(-2*pi*i*k*n/N):
//   x[0]            Re X[0]
//   x[k]            Re X[k]      for 1 <= k <= N/2 - 1
//   x[N/2]          Re X[N/2]
//   x[N - k]        -Im X[k]     for 1 <= k <= N/2 - 1
// (Im X[0] and Im X[N/2] are zero and not stored.)
//
// Two implementations give the same packed results within single-precision
// rounding:
//  - the scalar transform (fft_make_tbl + r_fft_rdx2_core / r_ifft_rdx2_core),
//  - the vectorised transform (r_fft_rdx2_make_tbl_sse + r_fft_rdx2_core_sse /
//    r_ifft_rdx2_core_sse), which runs an N/2-point complex FFT and a split
//    step, using 4 or 8 floats at a time depending on the processor.
// Tables are made once; the transforms allocate nothing.
#include <cstdint>

namespace orbalo {

// Error codes of the table and stage functions.
constexpr int kFftErrorSize = 258;  // N is not a supported power of the radix
constexpr int kFftErrorRadix = 260; // the vectorised transform supports radix 2 only

// Largest and smallest N of the vectorised transform.
constexpr int kFftSseMinSize = 16;
constexpr int kFftSseMaxSize = 4096;

// Fills cosTable[i] = cos(i * theta), sinTable[i] = sin(i * theta) for
// i < (N / radix) * (radix - 1), theta = -2*pi/N (+2*pi/N when inverse is
// non-zero and radix is not 2). Computed in single precision.
void fft_make_tbl(float* cosTable, float* sinTable, int N, int radix, int inverse);

// Number of entries fft_make_tbl writes into each table.
int fft_table_size(int N, int radix);

// stages = log_radix(N). Returns 0, or kFftErrorSize when N is not a power of
// the radix (radix 4 or 8 also accept any even N).
int fft_calc_nstage(int* stages, int radix, int N);

// Swaps x[i] and x[r(i)] for every i < r(i), r(i) being i with its log2(N)
// bits reversed.
void fft_bitrev_only_real(float* x, int N);

// Forward real transform in place (direction 0). direction 1 would negate
// every sine entry used.
void r_fft_rdx2_core(float* x, const float* cosTable, const float* sinTable, int direction, int N, int stages);

// Inverse real transform in place (direction 1, including the 1/N scaling):
// turns a packed spectrum back into the N samples.
void r_ifft_rdx2_core(float* x, const float* cosTable, const float* sinTable, int direction, int N, int stages);

// Power spectrum of a packed spectrum: power[k] = |X[k]|^2 for 0 <= k <= N/2
// (N/2 + 1 values are written). Returns N/2.
int calc_powspec(const float* x, float* power, int N);

// Table of the vectorised transform, in one record (aligned so that any
// vector load of it is aligned). Made by r_fft_rdx2_make_tbl_sse; read only
// afterwards, so one table may serve several threads. It holds room for the
// largest size (about 50 KB): keep it inside a heap-allocated owner.
struct alignas(64) FftSseTable {
    static constexpr int kMaxHalf = kFftSseMaxSize / 2;
    // Twiddles of the first stages, one per vector lane (stride 1, 2, 4), then
    // one per butterfly group for the later stages.
    static constexpr int kPerLaneStrideLimit = 8; // strides below this have per-lane twiddles
    static constexpr int kTwiddleCapacity = 3 * (kMaxHalf / 2) + kMaxHalf;

    int n = 0;                // N, 0 while the table is not made
    int stages = 0;           // log2(N)
    int half = 0;             // N/2, the size of the complex transform
    int stageOffset[16] = {}; // start of each complex stage's twiddles
    alignas(64) float twiddleRe[kTwiddleCapacity] = {};
    alignas(64) float twiddleIm[kTwiddleCapacity] = {};
    // Split twiddles: cos(pi*k/(N/2)) and -sin(pi*k/(N/2)) for 0 <= k <= N/4.
    alignas(64) float splitCos[kMaxHalf / 2 + 16] = {};
    alignas(64) float splitSin[kMaxHalf / 2 + 16] = {};
};

// Makes the vectorised table. Returns 0, kFftErrorSize when N is not a power
// of 2 from 16 to 4096 (or stages is not log2(N)), kFftErrorRadix when radix
// is not 2.
int r_fft_rdx2_make_tbl_sse(int N, int stages, int radix, FftSseTable* table);

// Vectorised forward transform in place (direction 0): same packed result as
// r_fft_rdx2_core. N and stages must match the table; x needs no particular
// alignment.
void r_fft_rdx2_core_sse(float* x, int direction, int N, int stages, const FftSseTable* table);

// Vectorised inverse transform in place (direction 1, including 1/N).
void r_ifft_rdx2_core_sse(float* x, int direction, int N, int stages, const FftSseTable* table);

// The complex FFT the vectorised real transform is built on: an in-order
// forward transform of table->half points on split real and imaginary arrays
// (unnormalised). work needs room for 2 * table->half floats; re/im and work
// must not overlap. The result is left in re/im.
void fft_sse(float* re, float* im, float* work, const FftSseTable* table);

// Name of the vectorised code path this processor runs ("avx2", "sse" or
// "generic"), for benchmarks and diagnostics.
const char* fft_sse_path_name();

namespace audio {

// Convenience owner of the tables for one size: picks the vectorised transform
// when the size allows it, the scalar one otherwise. About 70 KB: allocate it
// on the heap.
class RealFFT {
public:
    // N must be a power of 2 from 4 to 4096; valid() tells.
    explicit RealFFT(int N);
    bool valid() const { return valid_; }
    int size() const { return n_; }

    void forward(float* x) const; // samples -> packed spectrum
    void inverse(float* x) const; // packed spectrum -> samples
    int powerSpectrum(const float* packed, float* power) const { return calc_powspec(packed, power, n_); }

private:
    int n_ = 0;
    int stages_ = 0;
    bool valid_ = false;
    bool vectorised_ = false;
    float cosTable_[kFftSseMaxSize / 2] = {};
    float sinTable_[kFftSseMaxSize / 2] = {};
    FftSseTable sse_;
};

} // namespace audio

} // namespace orbalo
