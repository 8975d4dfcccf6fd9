#pragma once

namespace orbalo {

// Entry points of the vectorised real FFT, one set per vector width. Each set
// lives in its own translation unit built for its instruction set; the
// dispatcher in RealFFT.cpp picks one at run time.
struct FftSseTable;

namespace audio::detail {

// Forward real transform of table->n samples in place (packed result).
using FftRealFunction = void (*)(float* x, const FftSseTable* table);
// Inverse real transform in place; the result is multiplied by scale.
using FftInverseFunction = void (*)(float* x, const FftSseTable* table, float scale);
// Forward complex transform of table->half points on split arrays.
using FftComplexFunction = void (*)(float* re, float* im, float* work, const FftSseTable* table);

struct FftKernel {
    const char* name;
    int width; // floats per vector
    FftRealFunction forward;
    FftInverseFunction inverse;
    FftComplexFunction complex;
};

// Four floats per vector: SSE on x86, whatever the compiler makes of it elsewhere.
const FftKernel& fftKernel4();
// Eight floats per vector with AVX2 and FMA; only on x86 builds.
const FftKernel* fftKernel8();

} // namespace audio::detail

} // namespace orbalo
