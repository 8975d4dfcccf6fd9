// The vectorised real FFT with eight floats per vector. This file is built
// with AVX2 and FMA enabled on x86; the dispatcher only calls it when the
// processor has them.
#include "audio/RealFFTKernels.h"

#if defined(__AVX2__) && defined(__FMA__)
#define FFT_W 8
#include "audio/RealFFTKernel.inc"

namespace orbalo {

namespace audio::detail {

const FftKernel* fftKernel8()
{
    static const FftKernel kernel{"avx2", 8, realForward, realInverse, complexForward};
    return &kernel;
}

} // namespace audio::detail
#else
namespace audio::detail {

const FftKernel* fftKernel8()
{
    return nullptr;
}

} // namespace audio::detail
#endif

} // namespace orbalo
