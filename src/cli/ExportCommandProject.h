#pragma once
// The project of "export" and "still": the options turned into session calls.
#include "cli/ExportCommandOptions.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace orbalo {

class ProjectSession;

// Opens the movies and applies every choice of the options (with --project:
// the project's movies and choices, the options given overriding them); an error text
// when a movie cannot be used, with usageError set when the options are at
// fault (segments that do not fit the timeline). status receives one-line
// messages; shouldStop is polled while the sound is extracted and matched.
std::optional<std::string> openExportProject(ProjectSession& session, const ExportCommandOptions& options,
                                             const std::function<void(const std::string&)>& status,
                                             const std::function<bool()>& shouldStop, bool* usageError);

// The first movie of a saved project that is neither beside the project nor
// where it was (its file name and former path); none when all are there or the
// project cannot be read (opening it says why).
std::optional<std::string> missingProjectMovie(const std::string& projectPath);

// The files the movies of a saved project are found at (beside the project or
// where they were); empty when the project cannot be read.
std::vector<std::string> projectMoviePaths(const std::string& projectPath);

} // namespace orbalo
