// The movie's own telemetry track (GPMF), read at the first search for its GPS.
#include "model/MovieItem.h"

#include "gps/GpmfReader.h"
#include "media/DataTrackSamples.h"

#include <filesystem>

namespace orbalo {

std::shared_ptr<const TrackRead> MovieItem::embeddedTelemetry()
{
    std::call_once(telemetryRead_, [this] {
        std::vector<GpmfPayload> payloads;
        std::string error;
        const auto result = media::readDataTrackSamples(
            url_, "gpmd",
            [&payloads](double time, double duration, std::string&& bytes) {
                payloads.push_back({time, duration, std::move(bytes)});
            },
            &error);
        const std::string name = std::filesystem::path(url_).filename().string();
        if (result == media::DataTrackResult::NoTrack)
            return;
        if (result == media::DataTrackResult::Failed && payloads.empty()) {
            // A movie that cannot be opened at all is reported by its asset.
            if (!std::filesystem::exists(url_))
                return;
            telemetry_ = std::make_shared<TrackRead>(
                TrackRead::failed("The GPS track inside \"" + name + "\" cannot be read: " + error + "."));
            return;
        }
        telemetry_ = std::make_shared<TrackRead>(GpmfReader::readPayloads(payloads, name));
    });
    return telemetry_;
}

} // namespace orbalo
