#pragma once
// The project file (".orbalo"): the movies of a session and every choice the
// user made for them, as a small versioned JSON document. The user's settings
// (units, export format) are not part of it.
//
// Each movie is kept by its path relative to the project file's folder (when
// it lies below that folder) and by its absolute path, with its size and
// modification time, so that a folder moved with its movies opens elsewhere
// and a movie that changed since can be recognised.
//
// A file is written atomically: a new file beside it, flushed to disk, then
// renamed over the old one; a link at the file's place is replaced, never
// written through. A crash at any moment leaves the old or the new file whole.
#include "session/ProjectChoices.h"

#include <QByteArray>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace orbalo {

namespace projectfile {

// 2: the track files chosen for movies ("tracks"); files of version 1 still open.
inline constexpr int kFormatVersion = 2;
inline constexpr int64_t kLargestFile = 1024 * 1024;
inline constexpr const char* kSuffix = ".orbalo";

// One movie of a project, in the order the movies were opened.
struct ProjectMovie {
    std::string absolutePath;
    std::string relativePath; // to the project file's folder; empty when the movie lies elsewhere
    int64_t size = 0;
    int64_t modifiedMs = 0; // milliseconds since 1970 (UTC)

    bool operator==(const ProjectMovie&) const = default;
};

// A track file chosen for a movie, kept like the movies.
struct ProjectTrack {
    std::string absolutePath;
    std::string relativePath; // to the project file's folder; empty when it lies elsewhere
    double offset = 0;
};

struct Project {
    std::vector<ProjectMovie> movies; // in opening order: choices.order refers to them
    ProjectChoices choices;           // the units (metric) are not kept
    // Per place, as choices.tracks, with the paths to keep (empty: from choices.tracks).
    std::vector<std::optional<ProjectTrack>> tracks;
};

ProjectTrack describeTrack(const TrackFileChoice& track, const std::string& projectPath);

// A movie as the project keeps it: its paths against the project file's
// folder, its size and modification time as they are now.
ProjectMovie describeMovie(const std::string& moviePath, const std::string& projectPath);

// The document of a project saved at projectPath.
QByteArray toJson(const Project& project);

struct Reading {
    std::optional<Project> project;
    std::string problem; // a sentence naming what is wrong, when no project
};
// A document read back; the problem names what makes it unusable.
Reading fromJson(const QByteArray& document);
// Reads a project file (at most kLargestFile bytes).
Reading read(const std::string& path);

// Writes the project atomically; none when written, else the reason. The file
// is untouched when writing fails. The new file is ".NAME.PID.new" beside it
// (NAME the file's name, PID this process's id).
std::optional<std::string> write(const std::string& path, const Project& project);
// Writes any bytes atomically, as write() does.
std::optional<std::string> writeAtomically(const std::string& path, const QByteArray& bytes);

// Removes the new files ".NAME.PID.new" that writes of project files in the
// folder left when their process was killed: NAME a project file of the folder
// (or beingWritten, the name of the one about to be written), PID a process
// that is gone. Nothing else is touched, links included. Opening (read) and
// writing a project do it for the project's folder. The number removed.
int removeUnfinishedWrites(const std::string& folder, const std::string& beingWritten = {});

// The steps of an atomic write, for tests that interrupt one.
enum class WriteStep { CreateTemporary, WriteData, Flush, Rename };
// Makes the next writes fail at that step (none: write normally).
void failWritesAtForTesting(std::optional<WriteStep> step);

// Where each movie of a project is now.
struct MovieLocation {
    std::string path;     // the file found (empty when missing)
    bool missing = false; // neither the relative nor the absolute path names a file
    bool changed = false; // found, but its size or modification time is not the kept one
};
// Looks for each movie beside the project file first (its relative path),
// then at its absolute path.
std::vector<MovieLocation> locateMovies(const Project& project, const std::string& projectPath);
// The movies found for missing ones in a folder (by their file names): a
// movie found there is no longer missing.
void lookForMissingIn(std::vector<MovieLocation>& locations, const Project& project, const std::string& folder);

} // namespace projectfile

} // namespace orbalo
