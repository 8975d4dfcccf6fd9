#pragma once
// Where and under which names an export writes, and the recording date it
// stamps into the finished movie.
#include "render/ExportJobDescription.h"

#include <QDateTime>

#include <optional>
#include <string>

namespace ExportOutputFile {

// The first movie's export folder when the host named one, otherwise its own folder.
std::string outputFolder(const ExportMovieSource& firstMovie);
// The hidden working file: "." and the first movie's file name, unique in the folder.
std::string workingFilePath(const std::string& folder, const std::string& firstMoviePath);
// The final file: the first movie's file name, unique in the folder.
std::string finalFilePath(const std::string& folder, const std::string& firstMoviePath);

// The date written into the movie header: the recording's wall-clock time
// taken as UTC when the overlays are shown and the GPS movie has a track,
// otherwise the wall-clock time of now, likewise.
QDateTime recordingDate(const ExportJobDescription& job, const QDateTime& now = QDateTime::currentDateTime());

// Moves the working file to its final path without ever replacing a file:
// false when the target exists or the move fails.
bool moveWithoutReplacing(const std::string& from, const std::string& to);

} // namespace ExportOutputFile
