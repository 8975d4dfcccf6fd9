#pragma once
// The options shared by "orbalo-cli export" and "orbalo-cli still".
#include "cli/SegmentOptions.h"
#include "cli/TrackOptions.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace orbalo {

struct ExportCommandOptions {
    SegmentOptions segments;
    int64_t theme = 0;             // A, B, C
    std::optional<int64_t> layout; // default: the first offered for the movie count
    std::string title;
    bool noGps = false;
    std::optional<int64_t> gps;   // the main GPS movie
    std::optional<int64_t> sound; // the main sound movie
    std::vector<int64_t> mirror;
    TrackOptions tracks; // track files for movies and their offsets
    double syncRange = 0;              // seconds; 0 = no sound matching
    std::map<int64_t, double> starts;  // manual start points
    std::optional<int64_t> setting;    // default: the stored "ORBExportSetting"
    std::optional<bool> metric;        // default: the stored unit setting
    std::optional<std::string> outDir; // the export folder of the first movie
    std::string preset;                // x264 preset (empty: the default)
    bool stats = false;                // export only: print where the time went
    bool fullDecode = false;           // export only: no decoding work left out for shrunk movies
    std::vector<std::string> movies;
    // A saved project whose movies and choices are used; the options given
    // beside it override its choices.
    std::optional<std::string> project;
    std::vector<std::string> given; // the options given, in their order ("--theme")
    // still only
    std::optional<double> at;
    std::string outPicture;
    bool force = false; // an existing picture may be replaced
};

// The option lines of the help text (shared by both commands).
std::string exportOptionsHelp();
// Parses the arguments; an error text for a usage error, none when they are fine.
std::optional<std::string> parseExportCommandLine(const std::vector<std::string>& args, ExportCommandOptions& options,
                                                  bool still);

} // namespace orbalo
