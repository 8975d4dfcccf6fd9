#include "previewcopy/DecodingBudget.h"

#include "common/UserDefaults.h"
#include "media/DecoderThreads.h"
#include "media/DecodingSpeed.h"

#include <algorithm>
#include <thread>

namespace orbalo {

namespace {

constexpr double kFullHd30 = 1920.0 * 1080.0 * 30.0; // pixels a second
// Per core: at most this many 1080p30 movies play from the originals whatever was
// measured, at least this many always need copies.
constexpr double kAlwaysFitsPerCore = 1.1;
constexpr double kNeverFitsPerCore = 1.6;
// Share of the cores' time decoding may take: the preview also converts, draws and plays sound.
constexpr double kDecodingShare = 0.6;

} // namespace

bool needsPreviewCopies(const std::vector<MovieDemand>& movies, const DecodingSpeed& measured, PreviewCopyMode mode)
{
    if (mode == PreviewCopyMode::On)
        return !movies.empty();
    if (mode == PreviewCopyMode::Off)
        return false;
    double demand = 0; // pixels a second
    for (const auto& m : movies)
        demand += double(std::max(0, m.size.width())) * std::max(0, m.size.height()) * std::max(0.0, m.frameRate);
    const int cores = std::max(1, measured.cores);
    const double perCore = demand / cores / kFullHd30;
    if (perCore <= kAlwaysFitsPerCore)
        return false;
    if (perCore >= kNeverFitsPerCore)
        return true;
    const double speed = measured.pixelsPerCpuSecond > 0 ? measured.pixelsPerCpuSecond : kTypicalPixelsPerCpuSecond;
    return demand > speed * cores * kDecodingShare;
}

DecodingSpeed machineDecodingSpeed(const std::string& sampleMovie)
{
    DecodingSpeed speed;
    speed.cores = media::usableCores();
    const std::string version = media::decoderVersion();
    const auto kept = UserDefaults::integerForKey(kDecodingSpeedKey);
    if (kept && *kept > 0 && UserDefaults::stringForKey(kDecodingSpeedVersionKey) == version) {
        speed.pixelsPerCpuSecond = double(*kept);
        return speed;
    }
    if (const auto measured = media::measureDecodingSpeed(sampleMovie)) {
        speed.pixelsPerCpuSecond = *measured;
        UserDefaults::setInteger(kDecodingSpeedKey, static_cast<long long>(*measured));
        UserDefaults::setString(kDecodingSpeedVersionKey, version);
    }
    return speed;
}

} // namespace orbalo
