/*
 * Checks the real-input FFT against a direct evaluation of the Fourier sum, against hand-computed
 * spectra and by running it forward and back. The parameterised tests reach the scalar core, the
 * dispatcher and the individual kernels through one Transform interface, which works in place and
 * prepares its own tables on each call. The list of paths is built at run time, so the number of
 * tests depends on the processor. The plain tests after them cover the helpers: stage count,
 * tables, bit reversal, the complex transform and the RealFFT class.
 */
#include "audio/RealFFT.h"
#include "audio/RealFFTKernels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <functional>
#include <memory>
#include <numbers>
#include <random>
#include <string>
#include <vector>

using namespace orbalo;

namespace {

constexpr double kPi = std::numbers::pi;

// The packed layout computed directly from the definition, in double precision.
std::vector<double> referencePacked(const std::vector<float>& x)
{
    const int n = static_cast<int>(x.size());
    std::vector<double> packed(n);
    std::vector<std::complex<double>> unit(n);
    for (int j = 0; j < n; ++j) {
        unit[j] = std::polar(1.0, -2.0 * kPi * j / n);
    }
    for (int k = 0; k <= n / 2; ++k) {
        std::complex<double> sum;
        for (int i = 0; i < n; ++i) {
            // Reducing k * i modulo n keeps the index inside the n precomputed roots and changes
            // nothing in value, because the exponential repeats after n steps.
            sum += static_cast<double>(x[i]) * unit[(static_cast<long>(k) * i) % n];
        }
        packed[k] = sum.real();
        if (k > 0 && k < n / 2) {
            // Imaginary parts are stored negated and in descending order from the end: for n = 8,
            // elements 0 to 4 are real parts and elements 7, 6, 5 belong to bins 1, 2, 3. Bins 0
            // and n / 2 have no imaginary part for real input, so n values suffice.
            packed[n - k] = -sum.imag();
        }
    }
    return packed;
}

// The caller's seed fixes the sequence, so a failing size fails again with the same samples.
std::vector<float> randomSamples(int n, unsigned seed)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> dist(-1.0f, 1.0f);
    std::vector<float> x(n);
    for (float& v : x) {
        v = dist(rng);
    }
    return x;
}

// A whole number of cycles fits the n samples without a jump at the ends, so the energy stays in a
// single bin.
std::vector<float> tone(int n, double cycles, bool sine)
{
    std::vector<float> x(n);
    for (int i = 0; i < n; ++i) {
        const double phase = 2.0 * kPi * cycles * i / n;
        x[i] = static_cast<float>(sine ? std::sin(phase) : std::cos(phase));
    }
    return x;
}

// One way of running the transform; every test runs over all of them.
class Transform {
public:
    virtual ~Transform() = default;
    virtual bool supports(int n) const = 0;
    virtual void forward(std::vector<float>& x) = 0;
    virtual void inverse(std::vector<float>& x) = 0;
};

class ScalarTransform : public Transform {
public:
    bool supports(int n) const override { return n >= 4; }
    void forward(std::vector<float>& x) override
    {
        prepare(static_cast<int>(x.size()));
        r_fft_rdx2_core(x.data(), cos_.data(), sin_.data(), 0, n_, stages_);
    }
    void inverse(std::vector<float>& x) override
    {
        prepare(static_cast<int>(x.size()));
        r_ifft_rdx2_core(x.data(), cos_.data(), sin_.data(), 1, n_, stages_);
    }

private:
    // Tables are rebuilt for the size of each call, which lets one object run through a loop over
    // several sizes.
    void prepare(int n)
    {
        n_ = n;
        ASSERT_EQ(fft_calc_nstage(&stages_, 2, n), 0);
        cos_.assign(fft_table_size(n, 2), 0.0f);
        sin_.assign(fft_table_size(n, 2), 0.0f);
        fft_make_tbl(cos_.data(), sin_.data(), n, 2, 0);
    }
    int n_ = 0;
    int stages_ = 0;
    std::vector<float> cos_, sin_;
};

// The vectorised transform through one particular kernel (or the dispatcher).
class VectorTransform : public Transform {
public:
    // A null kernel selects the dispatching functions instead of a fixed kernel.
    explicit VectorTransform(const audio::detail::FftKernel* kernel) : kernel_(kernel) { }
    bool supports(int n) const override
    {
        // A fixed kernel needs at least four full vectors: with a width of 8, N = 16 is skipped
        // and 32 is the first size tested.
        return n >= kFftSseMinSize && n <= kFftSseMaxSize && (!kernel_ || n >= 4 * kernel_->width);
    }
    void forward(std::vector<float>& x) override
    {
        prepare(static_cast<int>(x.size()));
        if (kernel_) {
            kernel_->forward(x.data(), table_.get());
        } else {
            r_fft_rdx2_core_sse(x.data(), 0, table_->n, table_->stages, table_.get());
        }
    }
    void inverse(std::vector<float>& x) override
    {
        prepare(static_cast<int>(x.size()));
        if (kernel_) {
            // The kernel takes its scale factor 1/N from the caller, while the dispatching
            // function below is given none; both have to return the original samples.
            kernel_->inverse(x.data(), table_.get(), 1.0f / static_cast<float>(x.size()));
        } else {
            r_ifft_rdx2_core_sse(x.data(), 1, table_->n, table_->stages, table_.get());
        }
    }

private:
    void prepare(int n)
    {
        int stages = 0;
        ASSERT_EQ(fft_calc_nstage(&stages, 2, n), 0);
        ASSERT_EQ(r_fft_rdx2_make_tbl_sse(n, stages, 2, table_.get()), 0);
    }
    const audio::detail::FftKernel* kernel_;
    std::unique_ptr<FftSseTable> table_ = std::make_unique<FftSseTable>();
};

// Holds a factory instead of a transform because test parameters must be copyable, which a
// unique_ptr is not. The name becomes the suffix of the test name.
struct Path {
    std::string name;
    std::function<std::unique_ptr<Transform>()> make;
};

std::vector<Path> paths()
{
    std::vector<Path> all{
        {"scalar", [] { return std::make_unique<ScalarTransform>(); }},
        {"vectorised", [] { return std::make_unique<VectorTransform>(nullptr); }},
        {"four_wide", [] { return std::make_unique<VectorTransform>(&audio::detail::fftKernel4()); }},
    };
    // Stays false on other processors, where the CPU query below does not exist. On x86 the wide
    // kernel is listed only if the processor has both AVX2 and FMA and fftKernel8 returns a
    // kernel; running it without them could stop the whole test program.
    bool wide = false;
#if defined(__x86_64__) || defined(__i386__)
    wide = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
#endif
    if (wide && audio::detail::fftKernel8()) {
        all.push_back({"eight_wide", [] { return std::make_unique<VectorTransform>(audio::detail::fftKernel8()); }});
    }
    return all;
}

// The factory runs once per test, so no tables carry over from one test to the next.
class RealFFTPathTest : public ::testing::TestWithParam<Path> {
protected:
    std::unique_ptr<Transform> transform = GetParam().make();
};

// An impulse at sample 0 contributes 1 to every bin with no phase: the real parts in elements 0 to
// 256 are 1, the imaginary parts in 257 to 511 are 0.
TEST_P(RealFFTPathTest, UnitImpulseGivesAFlatRealSpectrum)
{
    std::vector<float> x(512, 0.0f);
    x[0] = 1.0f;
    transform->forward(x);
    for (int i = 0; i < 512; ++i) {
        EXPECT_NEAR(x[i], i <= 256 ? 1.0f : 0.0f, 1e-6f) << "element " << i;
    }
}

// Five cycles in 512 samples give a magnitude of N / 2 = 256. The cosine is purely real and lands
// in element 5; the sine has -256 as imaginary part, which the packing negates and puts at 512 - 5
// = 507.
TEST_P(RealFFTPathTest, ToneLandsInItsBin)
{
    struct Case {
        bool sine;
        int element;
    };
    for (const Case c : {Case{false, 5}, Case{true, 507}}) {
        std::vector<float> x = tone(512, 5, c.sine);
        transform->forward(x);
        for (int i = 0; i < 512; ++i) {
            EXPECT_NEAR(x[i], i == c.element ? 256.0f : 0.0f, 2e-4f) << (c.sine ? "sin" : "cos") << " element " << i;
        }
        if (!c.sine) {
            std::vector<float> power(257);
            // The return value is N / 2 = 256, although bins 0 to 256 need room for 257 values.
            // The power is the squared magnitude, 256 * 256 = 65536 in bin 5.
            EXPECT_EQ(calc_powspec(x.data(), power.data(), 512), 256);
            EXPECT_NEAR(power[5], 65536.0f, 0.1f);
            EXPECT_NEAR(power[6], 0.0f, 1e-3f);
        }
    }
}

TEST_P(RealFFTPathTest, MatchesTheDefinitionAtEverySize)
{
    for (int n = 4; n <= kFftSseMaxSize; n *= 2) {
        if (!transform->supports(n)) {
            continue;
        }
        std::vector<float> x = randomSamples(n, 100 + n);
        // The transform overwrites x, so the reference has to be computed first.
        const std::vector<double> expected = referencePacked(x);
        transform->forward(x);
        // Rounding grows with log2(N) and the magnitudes with sqrt(N).
        const double tolerance = 2e-6 * std::sqrt(static_cast<double>(n)) * std::log2(n);
        for (int i = 0; i < n; ++i) {
            ASSERT_NEAR(x[i], expected[i], tolerance) << "N " << n << " element " << i;
        }
    }
}

// The error is measured relative to the energy of the input, so one limit serves all sizes.
TEST_P(RealFFTPathTest, InverseRestoresTheSamples)
{
    for (int n = 16; n <= kFftSseMaxSize; n *= 2) {
        if (!transform->supports(n)) {
            continue;
        }
        const std::vector<float> original = randomSamples(n, n);
        std::vector<float> x = original;
        transform->forward(x);
        transform->inverse(x);
        double error = 0.0, energy = 0.0;
        for (int i = 0; i < n; ++i) {
            error += (x[i] - original[i]) * (x[i] - original[i]);
            energy += original[i] * original[i];
        }
        EXPECT_LT(std::sqrt(error / energy), 1e-5) << "N " << n;
    }
}

INSTANTIATE_TEST_SUITE_P(AllPaths, RealFFTPathTest, ::testing::ValuesIn(paths()),
                         [](const ::testing::TestParamInfo<Path>& info) { return info.param.name; });

TEST(RealFFTTest, ScalarAndVectorisedAgree)
{
    ScalarTransform scalar;
    VectorTransform vectorised(nullptr);
    for (int n : {16, 512, 4096}) {
        std::vector<float> a = randomSamples(n, 7);
        std::vector<float> b = a;
        scalar.forward(a);
        vectorised.forward(b);
        for (int i = 0; i < n; ++i) {
            ASSERT_NEAR(a[i], b[i], 1e-4f * std::sqrt(static_cast<float>(n))) << "N " << n << " element " << i;
        }
    }
}

// Stages start at -1 to show that a refused call leaves the output alone. Radix 2 refuses 48, but
// radix 4 accepts it with 2 stages, since 4^2 = 16 fits and 4^3 = 64 does not. N = 1 is valid and
// needs no stage.
TEST(RealFFTTest, StageCount)
{
    struct Case {
        int radix, n, result, stages;
    };
    const Case cases[] = {
        {2, 512, 0, 9}, {2, 48, kFftErrorSize, -1}, {2, 1, 0, 0}, {2, 0, kFftErrorSize, -1}, {4, 256, 0, 4},
        {4, 48, 0, 2},  {8, 7, kFftErrorSize, -1},
    };
    for (const Case& c : cases) {
        int stages = -1;
        EXPECT_EQ(fft_calc_nstage(&stages, c.radix, c.n), c.result) << "radix " << c.radix << " N " << c.n;
        EXPECT_EQ(stages, c.stages) << "radix " << c.radix << " N " << c.n;
    }
}

// The refused calls each break one condition: the radix, the lower and upper size limit, the power
// of two, and a stage count that does not belong to N (512 needs 9, not 8).
TEST(RealFFTTest, VectorisedTableRefusesUnsupportedSizes)
{
    auto table = std::make_unique<FftSseTable>();
    EXPECT_EQ(r_fft_rdx2_make_tbl_sse(512, 9, 2, table.get()), 0);
    EXPECT_EQ(r_fft_rdx2_make_tbl_sse(512, 9, 4, table.get()), kFftErrorRadix);
    EXPECT_EQ(r_fft_rdx2_make_tbl_sse(8, 3, 2, table.get()), kFftErrorSize);
    EXPECT_EQ(r_fft_rdx2_make_tbl_sse(8192, 13, 2, table.get()), kFftErrorSize);
    EXPECT_EQ(r_fft_rdx2_make_tbl_sse(48, 5, 2, table.get()), kFftErrorSize);
    EXPECT_EQ(r_fft_rdx2_make_tbl_sse(512, 8, 2, table.get()), kFftErrorSize);
}

// For N = 8 the table has N / 2 = 4 entries, cos and -sin of 2 pi i / 8. Entry 2 is a quarter
// turn, whose cosine does not round to an exact zero, hence the absolute tolerance.
TEST(RealFFTTest, TablesHoldSinglePrecisionTwiddles)
{
    std::vector<float> c(fft_table_size(8, 2)), s(fft_table_size(8, 2));
    ASSERT_EQ(c.size(), 4u);
    fft_make_tbl(c.data(), s.data(), 8, 2, 0);
    EXPECT_FLOAT_EQ(c[0], 1.0f);
    EXPECT_FLOAT_EQ(s[0], 0.0f);
    EXPECT_NEAR(c[2], 0.0f, 1e-7f);
    EXPECT_FLOAT_EQ(s[2], -1.0f);
    EXPECT_NEAR(s[1], -std::sqrt(0.5f), 1e-7f);
}

// With 8 elements the index has three bits: 1 (001) swaps with 4 (100) and 3 (011) with 6 (110),
// while 0, 2, 5 and 7 read the same both ways.
TEST(RealFFTTest, BitReversalPermutes)
{
    std::vector<float> x{0, 1, 2, 3, 4, 5, 6, 7};
    fft_bitrev_only_real(x.data(), 8);
    EXPECT_EQ(x, (std::vector<float>{0, 4, 2, 6, 1, 5, 3, 7}));
}

// A table made for 64 real samples serves a complex transform of 32 points. The impulse sits at
// index 1 because one at index 0 gives a flat spectrum, which would look the same in any bin
// order.
TEST(RealFFTTest, ComplexTransformIsInOrder)
{
    auto table = std::make_unique<FftSseTable>();
    ASSERT_EQ(r_fft_rdx2_make_tbl_sse(64, 6, 2, table.get()), 0);
    std::vector<float> re(32, 0.0f), im(32, 0.0f), work(64);
    re[1] = 1.0f; // exp(-2 pi i k / 32) at bin k
    fft_sse(re.data(), im.data(), work.data(), table.get());
    for (int k = 0; k < 32; ++k) {
        EXPECT_NEAR(re[k], std::cos(2 * kPi * k / 32), 1e-6) << k;
        EXPECT_NEAR(im[k], -std::sin(2 * kPi * k / 32), 1e-6) << k;
    }
}

// The class also accepts sizes such as 8 that the vectorised table refuses, so small and large
// sizes are both checked, forward against the reference and then back to the input.
TEST(RealFFTTest, ConvenienceClassRoundTrips)
{
    EXPECT_FALSE(audio::RealFFT(48).valid());
    EXPECT_FALSE(audio::RealFFT(8192).valid());
    for (int n : {4, 8, 512}) {
        audio::RealFFT fft(n);
        ASSERT_TRUE(fft.valid());
        std::vector<float> x = randomSamples(n, 3);
        const std::vector<double> expected = referencePacked(x);
        const std::vector<float> original = x;
        fft.forward(x.data());
        for (int i = 0; i < n; ++i) {
            EXPECT_NEAR(x[i], expected[i], 1e-4) << "N " << n;
        }
        fft.inverse(x.data());
        for (int i = 0; i < n; ++i) {
            EXPECT_NEAR(x[i], original[i], 1e-5) << "N " << n;
        }
    }
}

} // namespace
