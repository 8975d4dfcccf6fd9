#pragma once
// The export's command-line front: the options shared by "orbalo-cli export"
// and "orbalo-cli still", and the preparation of the content list, sound
// matching, sound extraction, GPS tracks, overlays and segments that the
// application's windows would otherwise do before an export.
#include "export/ExportJobDescription.h"
#include "export/ExportSettings.h"

#include "overlay/ORBThemeController.h"
#include "timeline/ORBSegmentOptions.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class ORBGPSOpenGLView;

struct ExportCommandOptions {
    ORBSegmentOptions segments;
    int64_t theme = 0;                 // A, B, C
    std::optional<int64_t> layout;     // default: the first offered for the movie count
    std::string title;
    bool noGps = false;
    std::optional<int64_t> gps;        // the main GPS movie
    std::optional<int64_t> sound;      // the main sound movie
    std::vector<int64_t> mirror;
    double syncRange = 0;              // seconds; 0 = no sound matching
    std::map<int64_t, double> starts;  // manual start points
    std::optional<int64_t> setting;    // default: the stored "ORBExportSetting"
    std::optional<bool> metric;        // default: the stored unit setting
    std::optional<std::string> outDir; // the export folder of the first movie
    std::string preset;                // x264 preset (empty: the default)
    std::vector<std::string> movies;
    // still only
    std::optional<double> at;
    std::string outPicture;
};

// The option lines of the help text (shared by both commands).
std::string exportOptionsHelp();
// Parses the arguments; an error text for a usage error, none when they are fine.
std::optional<std::string> parseExportCommandLine(const std::vector<std::string>& args, ExportCommandOptions& options,
                                                  bool still);

// The layout directions the theme strip offers for a number of movies.
std::vector<int64_t> offeredLayouts(size_t movieCount);

class ExportCommandSession {
public:
    ExportCommandSession();
    ~ExportCommandSession();

    // Fills the content list and everything the export reads; an error text
    // when a movie cannot be used. status receives one-line messages.
    // shouldStop is polled while waiting for sound matching and extraction.
    std::optional<std::string> prepare(const ExportCommandOptions& options,
                                       const std::function<void(const std::string&)>& status,
                                       const std::function<bool()>& shouldStop);
    // True when the last prepare failed because of the options given (segments
    // that do not fit the timeline): a usage error, not a failure of the movies.
    bool failedOnUsage() const { return usageError_; }
    // The export's description for the prepared state.
    ExportJobDescription job() const;
    // The output settings that the export will use.
    ExportOutputSettings outputSettings() const { return output_; }

private:
    ExportCommandOptions options_;
    ORBThemeController controller_;
    std::shared_ptr<ORBGPSOpenGLView> routeMap_;
    ORBSlowListPtr segments_;
    ExportOutputSettings output_;
    bool metric_ = true;
    bool usageError_ = false;
};
