#pragma once
// The project of "export" and "still": the options turned into session calls.
#include "cli/ExportCommandOptions.h"

#include <functional>
#include <optional>
#include <string>

class ProjectSession;

// Opens the movies and applies every choice of the options (with --project:
// the project's movies and choices, the options given overriding them); an error text
// when a movie cannot be used, with usageError set when the options are at
// fault (segments that do not fit the timeline). status receives one-line
// messages; shouldStop is polled while the sound is extracted and matched.
std::optional<std::string> openExportProject(ProjectSession& session, const ExportCommandOptions& options,
                                             const std::function<void(const std::string&)>& status,
                                             const std::function<bool()>& shouldStop, bool* usageError);
