/*
 * Finds the lags at which a frame's sound repeats itself. Each call slides 64 pre-emphasised
 * samples into a 512-sample window, transforms its oldest half and turns the power spectrum into
 * one autocorrelation per band. Bands with a strong enough peak are normalised and summed, and
 * lags that stand out from a moving average are flagged. The handle carries the history and filter
 * state between calls, so it must be initialised first and fed frames in order.
 */
#include "matching/PitchDetection.h"

#include "matching/BandWeights.h"
#include "matching/CpuFeatures.h"

#include <algorithm>
#include <new>

namespace orbalo {

namespace soundmatch {
namespace {

constexpr int kHistoryUsed = kAnalysisWindow - kFrameSamples; // 448
constexpr int kAnalysed = kFftSize / 2;                       // the oldest 256 samples are transformed
constexpr int32_t kInputScale = 16384;
constexpr int64_t kEmphasis = 31785; // 0.97 in 1/32768 (applied with >> 16 after halving)
constexpr int kFirstPeakLag = 4;
constexpr int kLastPeakLag = 67;
constexpr double kBandPeakRatio = 0.3;
constexpr float kFlagMargin = 0.1f;

void forward(PitchDetectionHandle* h, float* x)
{
    // The SSE and plain routines use different tables, so both directions must follow the same
    // flag.
    if (h->vectorised) {
        r_fft_rdx2_core_sse(x, 0, h->fftSize, h->stages, &h->sseTable);
    } else {
        r_fft_rdx2_core(x, h->cosTable.data(), h->sinTable.data(), 0, h->fftSize, h->stages);
    }
}

void inverse(PitchDetectionHandle* h, float* x)
{
    if (h->vectorised) {
        r_ifft_rdx2_core_sse(x, 1, h->fftSize, h->stages, &h->sseTable);
    } else {
        r_ifft_rdx2_core(x, h->cosTable.data(), h->sinTable.data(), 1, h->fftSize, h->stages);
    }
}

} // namespace

PitchDetectionHandle* pitch_detection_get_handle()
{
    return new (std::nothrow) PitchDetectionHandle;
}

void pitch_detection_free_handle(PitchDetectionHandle* handle)
{
    delete handle;
}

int pitch_detection_init(PitchDetectionHandle* h)
{
    h->initialised = true;
    h->frameCount = 0;
    h->emphasisState = 0;
    h->history.fill(0);
    h->fftSize = kFftSize;
    h->frameSamples = kFrameSamples;
    h->cpuFeatures = get_feature_flags_quavel();
    if (fft_calc_nstage(&h->stages, 2, h->fftSize) != 0) {
        h->initialised = false;
        return kErrGeneral;
    }
    fft_make_tbl(h->cosTable.data(), h->sinTable.data(), h->fftSize, 2, 0);
    h->vectorised = false;
    // The flag is raised only once the SSE tables exist; the plain tables are built in either
    // case.
    if (h->cpuFeatures & kCpuSse) {
        if (r_fft_rdx2_make_tbl_sse(h->fftSize, h->stages, 2, &h->sseTable) != 0) {
            h->initialised = false;
            return kErrGeneral;
        }
        h->vectorised = true;
    }
    (void)g_a_bpf(); // make the weights now rather than in the first frame
    return kOk;
}

void pitch_detection(PitchDetectionHandle* h, const int16_t* mono, uint8_t* flags)
{
    int32_t* w = h->window.data();
    std::copy_n(h->history.begin(), kHistoryUsed, w);
    for (int i = 0; i < kFrameSamples; ++i) {
        w[kHistoryUsed + i] = int32_t(mono[i]) * kInputScale;
    }
    // Pre-emphasis 0.5 * (x - 0.97 p) on the new samples.
    int32_t previous = h->emphasisState;
    // Only the 64 new samples are filtered, because the history was filtered in earlier calls. The
    // 64-bit product is needed: a scaled sample can reach 2^29, and times 31785 it no longer fits
    // 32 bits.
    for (int i = kHistoryUsed; i < kAnalysisWindow; ++i) {
        const int32_t x = w[i];
        w[i] = (x >> 1) - int32_t((int64_t(previous) * kEmphasis) >> 16);
        // The filter needs the unfiltered neighbour, which w[i] no longer holds.
        previous = x;
    }
    h->emphasisState = previous;
    // Drops the oldest 64 samples. New samples enter at index 448 and need four more calls to
    // reach index 192, inside the transformed half.
    std::copy_n(w + kFrameSamples, kHistoryUsed, h->history.begin());

    float* x = h->spectrum.data();
    for (int i = 0; i < kAnalysed; ++i) {
        x[i] = float(w[i]);
    }
    // The zero half keeps the circular autocorrelation from wrapping round into the lags used
    // below.
    std::fill(x + kAnalysed, x + kFftSize, 0.0f);
    forward(h, x);
    calc_powspec(x, h->power.data(), kFftSize);

    float* a = h->accumulated.data();
    std::fill_n(a, kFftSize, 0.0f);
    int kept = 0;
    const BandWeightTable& weights = g_a_bpf();
    for (int b = 0; b < kBandCount; ++b) {
        float* r = h->band.data();
        const float* weight = weights[size_t(b)].data();
        for (int k = 0; k < kFftSize / 2; ++k) {
            r[k] = h->power[size_t(k)] * weight[k];
        }
        std::fill(r + kFftSize / 2, r + kFftSize, 0.0f);
        inverse(h, r);
        // Lag 0 is the band's energy. Dividing by it cancels loudness and any constant FFT scale;
        // a silent band gets 0 and fails the peak test.
        const float inv = r[0] != 0.0f ? 1.0f / r[0] : 0.0f;
        const float peak = *std::max_element(r + kFirstPeakLag, r + kLastPeakLag + 1);
        if (double(peak) * double(inv) > kBandPeakRatio) {
            for (int n = 0; n < kFftSize; ++n) {
                a[n] += r[n] * inv;
            }
            ++kept;
        }
    }
    if (kept > 0) {
        // Brings lag 0 to about 5 however many bands were kept, so the fixed flag margin keeps its
        // meaning: two bands give 2 * 2.5 = 5.
        const float scale = float(kBandCount) / float(kept);
        for (int n = 0; n < kFftSize; ++n) {
            a[n] *= scale;
        }
    }

    // Moving average over ten lags (shorter at the ends), as a running sum.
    float* m = h->average.data();
    constexpr int kLags = kFftSize / 2; // 256
    float sum = 0.0f;
    for (int k = 0; k <= 5; ++k) {
        sum += a[k];
    }
    // Away from the ends the sum covers a[k - 4] to a[k + 5]. At k = 20 it gains a[25] and loses
    // a[15].
    for (int k = 0; k < kLags; ++k) {
        if (k > 0) {
            if (k + 5 < kLags) {
                sum += a[k + 5];
            }
            if (k - 5 >= 0) {
                sum -= a[k - 5];
            }
        }
        const int divisor = k < 5 ? k + 5 : (k <= 250 ? 10 : 261 - k);
        m[k] = sum / float(divisor);
    }

    std::fill_n(flags, kLags, uint8_t(0));
    // Both neighbours are read, so the end lags stay 0. The uneven comparisons flag only the last
    // lag of a flat top: 0.5, 0.5, 0.2 marks the second.
    for (int lag = 1; lag <= kLags - 2; ++lag) {
        if (a[lag] > a[lag + 1] && a[lag] >= a[lag - 1] && a[lag] > m[lag] + kFlagMargin) {
            flags[lag] = 1;
        }
    }
    ++h->frameCount;
}

} // namespace soundmatch

} // namespace orbalo
