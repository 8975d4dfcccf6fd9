// Nanoseconds per forward real transform: the vectorised and the scalar
// transform, and FFTW's single-precision real transform for comparison.
#include "audio/RealFFT.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

#if ORBALO_BENCH_FFTW
#include <fftw3.h>
#endif

using namespace orbalo;

namespace {

// Times one forward transform of n real samples per iteration, through the project's two routines
// and, when ORBALO_BENCH_FFTW is set, through an FFTW plan. Tables, plan and input are prepared
// before the timed loop, so only the copy and the transform are measured. The generator is seeded
// with a constant, so for a given n each variant works on identical samples.
std::vector<float> noise(int n)
{
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> dist(-1.0f, 1.0f);
    std::vector<float> x(n);
    for (float& v : x) {
        v = dist(rng);
    }
    return x;
}

// Each iteration transforms a fresh copy of the same samples; the copy is
// timed too (a few nanoseconds) so that every variant pays the same.
void BM_RealFFT_Vectorised(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    int stages = 0;
    // Fills in stages, which both the table builder and the transform take, so it has to run
    // first.
    fft_calc_nstage(&stages, 2, n);
    auto table = std::make_unique<FftSseTable>();
    r_fft_rdx2_make_tbl_sse(n, stages, 2, table.get());
    const std::vector<float> input = noise(n);
    std::vector<float> x(n);
    for (auto _ : state) {
        // The transform overwrites x, so without this copy the second iteration would transform
        // the first one's output.
        std::copy(input.begin(), input.end(), x.begin());
        r_fft_rdx2_core_sse(x.data(), 0, n, stages, table.get());
        benchmark::DoNotOptimize(x.data());
        benchmark::ClobberMemory();
    }
    state.SetLabel(fft_sse_path_name());
}

void BM_RealFFT_Scalar(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    int stages = 0;
    fft_calc_nstage(&stages, 2, n);
    std::vector<float> c(fft_table_size(n, 2)), s(fft_table_size(n, 2));
    fft_make_tbl(c.data(), s.data(), n, 2, 0);
    const std::vector<float> input = noise(n);
    std::vector<float> x(n);
    for (auto _ : state) {
        std::copy(input.begin(), input.end(), x.begin());
        r_fft_rdx2_core(x.data(), c.data(), s.data(), 0, n, stages);
        benchmark::DoNotOptimize(x.data());
        benchmark::ClobberMemory();
    }
}

BENCHMARK(BM_RealFFT_Vectorised)->Arg(512)->Arg(1024)->Arg(4096);
BENCHMARK(BM_RealFFT_Scalar)->Arg(512)->Arg(1024)->Arg(4096);

#if ORBALO_BENCH_FFTW
void BM_FFTW_RealForward(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    float* in = fftwf_alloc_real(n);
    fftwf_complex* out = fftwf_alloc_complex(n / 2 + 1);
    // Planning with FFTW_MEASURE runs trial transforms that overwrite in and out, so the input is
    // copied in only afterwards. Real input needs just n / 2 + 1 output bins: 257 for 512 samples.
    fftwf_plan plan = fftwf_plan_dft_r2c_1d(n, in, out, FFTW_MEASURE);
    const std::vector<float> input = noise(n);
    for (auto _ : state) {
        std::copy(input.begin(), input.end(), in);
        fftwf_execute(plan);
        benchmark::DoNotOptimize(out);
        benchmark::ClobberMemory();
    }
    fftwf_destroy_plan(plan);
    fftwf_free(in);
    fftwf_free(out);
}
BENCHMARK(BM_FFTW_RealForward)->Arg(512)->Arg(1024)->Arg(4096);
#endif

} // namespace
