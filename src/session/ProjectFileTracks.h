#pragma once
// The track files of a project file: kept like its movies (path relative to
// the project's folder and absolute) with their offsets, one entry (or null)
// per place under "tracks".
#include "session/ProjectFile.h"

#include <QJsonArray>
#include <QJsonObject>

#include <string>

namespace orbalo {

namespace projectfile {

// The path relative to the project file's folder when the file lies below it, else empty.
std::string relativePathBelow(const std::string& path, const std::string& projectPath);

// The "tracks" array of a project (choices.tracks, with the kept paths of project.tracks).
QJsonArray tracksJson(const Project& project);
// Reads "tracks" (absent in older files: no track files) into project.choices.tracks
// and project.tracks, n entries; false with problem when it is malformed.
bool readTracks(const QJsonObject& root, size_t n, Project& project, std::string& problem);
// Each track file by its relative path when it is there, else by its absolute path.
void locateTracks(Project& project, const std::string& projectPath);

} // namespace projectfile

} // namespace orbalo
