#pragma once
// Process-wide converter from one log block to a track.
#include "gps/GPSPosition.h"

#include <QDateTime>

#include <optional>
#include <string>

namespace orbalo {

class GPSBlockParser {
public:
    static GPSBlockParser& getGPSContentParser();

    // The fixes of the block that fall inside [startTime, startTime + duration]
    // seconds of the movie, with their times on the movie's clock (seconds
    // since midnight UTC of the recording day; 86400 added after a midnight
    // wrap). A clock option line in the block corrects the later fixes and
    // sets displayDate. None when there is no block.
    std::optional<GPSPositionList> gpsPositionListFromContentLog(const std::optional<std::string>& block,
                                                                 double startTime, double duration,
                                                                 int64_t dateTakenInSeconds,
                                                                 std::optional<QDateTime>& displayDate) const;
};

} // namespace orbalo
