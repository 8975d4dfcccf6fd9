#pragma once
// Where and under which names an export writes, and the recording date it
// stamps into the finished movie.
#include "render/ExportJobDescription.h"

#include <QDateTime>

#include <memory>
#include <optional>
#include <string>

namespace orbalo {

namespace ExportOutputFile {

// The first movie's export folder when the host named one, otherwise its own folder.
std::string outputFolder(const ExportMovieSource& firstMovie);
// Makes the host's export folder of the first movie the folder it names with
// its links resolved; one that names no existing folder is dropped (the movie's
// own folder is used) and the log says why.
void resolveExportFolder(ExportMovieSource& firstMovie);
// Why nothing can be written into the folder ("the output folder does not
// exist: F", "... is a file, not a folder: F", "... is not writable: F"), or
// none when it takes new files.
std::optional<std::string> outputFolderProblem(const std::string& folder);
// The hidden working file's name: "." and the first movie's file name, unique in the folder.
std::string workingFilePath(const std::string& folder, const std::string& firstMoviePath);

// The hidden working file an export writes into, made new in the folder:
// created exclusively without following links (mode 0644; a name that is taken
// meanwhile makes it try the next unique one), held under an advisory lock
// (flock) for as long as the object lives, and marked with an extended
// attribute, so that a file left behind by a killed export can be told from
// every other file and removed later (removeAbandonedWorkingFiles).
class WorkingFile {
public:
    // None, with the reason in *error and the cause in errno, when no file can be
    // made in the folder.
    static std::unique_ptr<WorkingFile> create(const std::string& folder, const std::string& firstMoviePath,
                                               std::string* error = nullptr);
    // Removes the file unless it was moved to its final name.
    ~WorkingFile();
    WorkingFile(const WorkingFile&) = delete;
    WorkingFile& operator=(const WorkingFile&) = delete;

    const std::string& path() const { return path_; }
    // The open, locked file: write through it (the name may be changed by others).
    int descriptor() const { return fd_; }
    // Takes the mark off and moves the file to the first movie's name made unique
    // in the folder, never replacing anything. The final path, or none with the
    // reason in *error (the working file then stays until this object goes).
    std::optional<std::string> moveToFinalName(const std::string& firstMoviePath, std::string* error = nullptr);
    // Removes the file now when the name still holds it.
    void discard();

private:
    WorkingFile(std::string folder, std::string path, int fd)
        : folder_(std::move(folder)), path_(std::move(path)), fd_(fd)
    {
    }
    bool nameStillHoldsFile() const;

    std::string folder_;
    std::string path_;
    int fd_ = -1;
    bool moved_ = false;
};

// Removes the hidden working files in the folder that exports left behind when
// they were killed: regular files of this user that carry the working file's
// mark and that no process holds locked. Nothing else is touched. The number removed.
int removeAbandonedWorkingFiles(const std::string& folder);
// The final file: the first movie's file name, unique in the folder.
std::string finalFilePath(const std::string& folder, const std::string& firstMoviePath);

// The date written into the movie header: the recording's wall-clock time
// taken as UTC when the overlays are shown and the GPS movie has a track,
// otherwise the wall-clock time of now, likewise.
QDateTime recordingDate(const ExportJobDescription& job, const QDateTime& now = QDateTime::currentDateTime());

// Moves the working file to its final path without ever replacing a directory
// entry (rename with RENAME_NOREPLACE, or a hard link where the file system
// lacks it): false when the target exists (errno EEXIST) or the move fails.
bool moveWithoutReplacing(const std::string& from, const std::string& to);

} // namespace ExportOutputFile

} // namespace orbalo
