#include "export/ExportOutputFile.h"

#include "common/CommonUtility.h"
#include "common/LogSink.h"
#include "model/MP4DateTimeExtractor.h"

#include <QTimeZone>

#include "media/VolumeInfo.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace orbalo {

namespace fs = std::filesystem;

namespace {

// The mark of a working file: an extended attribute with this name and value.
constexpr const char* kWorkingMarkName = "user.orbalo.working";
constexpr const char* kWorkingMarkValue = "export";
// Names taken between choosing and creating make it try the next one; give up
// after this many (something else is filling the folder).
constexpr int kCreateAttempts = 64;

bool hasWorkingMark(int fd)
{
    // The zeroed buffer keeps one byte back, so strcmp always finds an end. A longer value makes
    // fgetxattr fail with -1, which never equals the expected length, 6 for "export".
    char value[32] = {};
    const ssize_t n = fgetxattr(fd, kWorkingMarkName, value, sizeof value - 1);
    return n == ssize_t(std::strlen(kWorkingMarkValue)) && std::strcmp(value, kWorkingMarkValue) == 0;
}

// True when the name in the folder still is the open file.
bool nameHoldsFile(const std::string& path, int fd)
{
    struct stat byName {
    }, byFd{};
    // lstat looks at the entry itself, so a link put in the file's place does not match. Inode
    // numbers repeat between file systems, hence the device is compared too.
    return lstat(path.c_str(), &byName) == 0 && fstat(fd, &byFd) == 0 && byName.st_dev == byFd.st_dev &&
        byName.st_ino == byFd.st_ino;
}

} // namespace

namespace ExportOutputFile {

std::string outputFolder(const ExportMovieSource& firstMovie)
{
    if (firstMovie.exportDir && !firstMovie.exportDir->empty())
        return *firstMovie.exportDir;
    // A bare "clip.mp4" has no parent path and gives ".", while "/a/clip.mp4" gives "/a".
    const fs::path folder = fs::path(firstMovie.path).parent_path();
    return folder.empty() ? std::string(".") : folder.string();
}

void resolveExportFolder(ExportMovieSource& firstMovie)
{
    if (!firstMovie.exportDir || firstMovie.exportDir->empty()) {
        firstMovie.exportDir.reset();
        return;
    }
    const std::string named = *firstMovie.exportDir;
    std::error_code ec;
    const fs::path resolved = fs::canonical(named, ec);
    std::string why;
    if (ec)
        why = ec.message();
    else if (!fs::is_directory(resolved, ec))
        why = "not a folder";
    if (why.empty()) {
        firstMovie.exportDir = resolved.string();
        return;
    }
    firstMovie.exportDir.reset();
    logsink::write(LogLevel::Warning, "export",
                   "the export folder " + named + " cannot be used (" + why +
                       "); the movie is written beside the first movie instead");
}

std::optional<std::string> outputFolderProblem(const std::string& folder)
{
    if (folder.empty())
        return std::string("no output folder was given");
    std::error_code ec;
    // Follows links, so a link to a folder counts as a folder.
    const auto status = fs::status(folder, ec);
    if (!fs::exists(status))
        return "the output folder does not exist: " + folder;
    if (!fs::is_directory(status))
        return "the output folder is a file, not a folder: " + folder;
    if (!media::VolumeInfo::isWritableDirectory(folder))
        return "the output folder is not writable: " + folder;
    return std::nullopt;
}

std::string workingFilePath(const std::string& folder, const std::string& firstMoviePath)
{
    // Only the file name is used: "/a/clip.mp4" suggests ".clip.mp4".
    std::string hidden = ".";
    hidden += fs::path(firstMoviePath).filename().string();
    return CommonUtility::generateUniqueNameWithSuggestedName(hidden, folder);
}

std::string finalFilePath(const std::string& folder, const std::string& firstMoviePath)
{
    return CommonUtility::generateUniqueNameWithSuggestedName(fs::path(firstMoviePath).filename().string(), folder);
}

QDateTime recordingDate(const ExportJobDescription& job, const QDateTime& now)
{
    // A missing or invalid GPS date falls through to now as well. The GPS date is read in the GPS
    // movie's own zone, the fallback in the system's.
    if (job.overlaysShown && job.gpsMovieHasTrack && job.gpsDateTaken && job.gpsDateTaken->isValid())
        return MP4DateTimeExtractor::wallClockAsUTC(*job.gpsDateTaken, job.gpsTimeZone);
    return MP4DateTimeExtractor::wallClockAsUTC(now, QTimeZone::systemTimeZone());
}

bool moveWithoutReplacing(const std::string& from, const std::string& to)
{
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    // Only these causes mean that the flag is not supported. Any other, EEXIST above all, goes
    // back in errno, which the caller reads to decide whether another name is worth trying.
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
        return false;
    // File systems without it: a hard link fails when the target exists, so no
    // file is ever replaced; the working file is then removed.
    if (::link(from.c_str(), to.c_str()) == 0) {
        ::unlink(from.c_str());
        return true;
    }
    if (errno == EEXIST)
        return false;
    // Folders that do not take hard links: rename after checking the target.
    if (CommonUtility::entryExistsAtPath(to)) {
        // Set by hand so that this refusal looks the same to the caller as one from the system
        // calls.
        errno = EEXIST;
        return false;
    }
    return std::rename(from.c_str(), to.c_str()) == 0;
}

std::unique_ptr<WorkingFile> WorkingFile::create(const std::string& folder, const std::string& firstMoviePath,
                                                 std::string* error)
{
    for (int attempt = 0; attempt < kCreateAttempts; ++attempt) {
        const std::string path = workingFilePath(folder, firstMoviePath);
        if (path.empty())
            break;
        // O_EXCL makes choosing and claiming a name safe against a race: if the entry appeared
        // meanwhile, the open fails instead of sharing that file.
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd < 0) {
            // Kept because building the message may change errno, which the caller is promised.
            const int cause = errno;
            if (cause == EEXIST)
                continue; // taken since the name was chosen: choose again
            if (error)
                *error = "cannot create " + path + ": " + std::strerror(cause);
            errno = cause;
            return nullptr;
        }
        // Just made, so nobody else holds it. The mark is best effort: a file
        // system without extended attributes keeps an unmarked file, which is
        // never removed by anyone but this export.
        ::flock(fd, LOCK_EX | LOCK_NB);
        ::fsetxattr(fd, kWorkingMarkName, kWorkingMarkValue, std::strlen(kWorkingMarkValue), 0);
        // The constructor is private, out of reach of make_unique. From here the object owns the
        // descriptor.
        return std::unique_ptr<WorkingFile>(new WorkingFile(folder, path, fd));
    }
    if (error)
        *error = "cannot find a free name for the working file in " + folder;
    errno = EEXIST;
    return nullptr;
}

WorkingFile::~WorkingFile()
{
    // The name goes before the descriptor is closed, so the lock is still held while the file is
    // removed.
    if (!moved_)
        discard();
    if (fd_ >= 0)
        ::close(fd_);
}

bool WorkingFile::nameStillHoldsFile() const
{
    return fd_ >= 0 && nameHoldsFile(path_, fd_);
}

void WorkingFile::discard()
{
    // If another file has taken the name, it stays. A second call finds no match and does nothing.
    if (!moved_ && nameStillHoldsFile())
        ::unlink(path_.c_str());
}

std::optional<std::string> WorkingFile::moveToFinalName(const std::string& firstMoviePath, std::string* error)
{
    auto fail = [&](const std::string& message) -> std::optional<std::string> {
        if (error)
            *error = message;
        return std::nullopt;
    };
    // This also refuses a second call after a successful move.
    if (moved_ || !nameStillHoldsFile())
        return fail("the working file " + path_ + " is gone");
    // The finished movie must not look like a working file left behind.
    if (::fremovexattr(fd_, kWorkingMarkName) != 0 && errno != ENODATA && errno != ENOTSUP)
        return fail("cannot take the mark off " + path_ + ": " + std::strerror(errno));
    for (int attempt = 0; attempt < kCreateAttempts; ++attempt) {
        const std::string finalPath = finalFilePath(folder_, firstMoviePath);
        if (finalPath.empty())
            break;
        if (moveWithoutReplacing(path_, finalPath)) {
            // Stops the destructor from deleting the finished movie; path() names the final file
            // from now on.
            moved_ = true;
            path_ = finalPath;
            return finalPath;
        }
        if (errno != EEXIST)
            return fail("cannot move " + path_ + " to " + finalPath + ": " + std::strerror(errno));
        // Taken since the name was chosen: choose again.
    }
    return fail("cannot find a free name for the movie in " + folder_);
}

int removeAbandonedWorkingFiles(const std::string& folder)
{
    int removed = 0;
    std::error_code ec;
    // With the error code nothing is thrown: a folder that cannot be opened or read further just
    // ends the loop.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.size() < 2 || name[0] != '.')
            continue;
        const std::string path = it->path().string();
        // O_NONBLOCK keeps a named pipe from stalling the open, as the file type is only known
        // afterwards.
        const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat st { };
        // These checks use the open file, not its name. The name is compared once the lock is
        // held, since it may have changed since the open.
        const bool candidate =
            fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == geteuid() && hasWorkingMark(fd);
        // A running export holds its file locked.
        if (candidate && ::flock(fd, LOCK_EX | LOCK_NB) == 0 && nameHoldsFile(path, fd) && ::unlink(path.c_str()) == 0)
            ++removed;
        ::close(fd);
    }
    return removed;
}

} // namespace ExportOutputFile

} // namespace orbalo
