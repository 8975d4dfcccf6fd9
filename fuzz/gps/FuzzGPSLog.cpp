// A camera log read from memory; every block is converted into a track and
// the track state is moved across it.
#include "gps/GPSBlockParser.h"
#include "gps/GPSLog.h"
#include "gps/GPSTrackState.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

using namespace orbalo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto log = GPSLog::logWithText("fuzz.LOG", text);
    for (const auto& [key, block] : log->gpsDataList()) {
        if (key.size() != 19)
            std::abort();
        std::optional<QDateTime> display;
        auto track =
            GPSBlockParser::getGPSContentParser().gpsPositionListFromContentLog(block, 0.0f, 86400.0f, 0, display);
        if (!track)
            std::abort();
        GPSTrackState state;
        state.setSpeedUnitSource([] { return true; });
        state.setPosList(track);
        for (const auto& fix : *track)
            state.exportSetCurrentTime(fix->timeInSecond());
        state.getMaxSpeed();
        state.getAverageSpeedKMH();
        state.getAverageSpeedMPH();
    }
    return 0;
}
