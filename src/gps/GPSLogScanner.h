#pragma once
// Process-wide scanner: loads every log of a movie folder and picks the one
// holding a recording key. Used on the main thread only.
#include "gps/GPSLog.h"

#include <memory>
#include <string>
#include <vector>

namespace orbalo {

class GPSLogScanner {
public:
    static GPSLogScanner& getParser();

    // Scans the first existing folder of the list (not recursive) and loads
    // every file whose extension is "log" in any letter case, in name order.
    // True when at least one log was loaded.
    bool beginFindGPSLogFromDirectories(const std::vector<std::string>& directories);

    // The first loaded log holding the key (compared ignoring case), or none.
    std::shared_ptr<GPSLog> getGpsLogForContentWithDateTaken(const std::string& key) const;

    const std::vector<std::shared_ptr<GPSLog>>& gpsLogList() const { return gpsLogList_; }

private:
    std::vector<std::shared_ptr<GPSLog>> gpsLogList_;
};

} // namespace orbalo
