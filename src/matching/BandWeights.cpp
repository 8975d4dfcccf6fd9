#include "matching/BandWeights.h"

#include <cmath>

namespace orbalo {

namespace soundmatch {
namespace {

constexpr int kFirstBin[kBandCount] = {8, 16, 32, 62, 124};
constexpr int kLastBin[kBandCount] = {13, 27, 58, 120, 242};
constexpr int kUsedBins = kFftSize / 2;

// A Gaussian bell over the bins whose half-height points lie half a bin outside
// the band's edges, so that exactly the band's bins reach 0.5.
BandWeightTable makeTable()
{
    BandWeightTable t{};
    for (int b = 0; b < kBandCount; ++b) {
        const double centre = 0.5 * (kFirstBin[b] + kLastBin[b]);
        const double halfWidth = 0.5 * (kLastBin[b] - kFirstBin[b] + 1);
        for (int k = 0; k < kUsedBins; ++k) {
            const double x = (k - centre) / halfWidth;
            t[size_t(b)][size_t(k)] = float(std::exp(-std::log(2.0) * x * x));
        }
    }
    return t;
}

} // namespace

const BandWeightTable& g_a_bpf()
{
    static const BandWeightTable table = makeTable();
    return table;
}

int bandFirstBin(int band)
{
    return kFirstBin[band];
}

int bandLastBin(int band)
{
    return kLastBin[band];
}

} // namespace soundmatch

} // namespace orbalo
