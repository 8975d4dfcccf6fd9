// The vectorised real FFT with four floats per vector.
#define FFT_W 4
#include "audio/RealFFTKernel.inc"
#include "audio/RealFFTKernels.h"

namespace orbalo {

namespace audio::detail {

const FftKernel& fftKernel4()
{
#if defined(__SSE__)
    static const FftKernel kernel{"sse", 4, realForward, realInverse, complexForward};
#else
    static const FftKernel kernel{"generic", 4, realForward, realInverse, complexForward};
#endif
    return kernel;
}

} // namespace audio::detail

} // namespace orbalo
