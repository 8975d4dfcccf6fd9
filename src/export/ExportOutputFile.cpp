#include "export/ExportOutputFile.h"

#include "common/CommonUtility.h"
#include "model/MP4DateTimeExtractor.h"

#include <QTimeZone>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fcntl.h>
#include <unistd.h>

namespace fs = std::filesystem;

double ExportJobDescription::minDuration() const
{
    if (movies.empty())
        return 3.4028235e38;
    double shortest = movies.front().durationSoundMatching;
    for (const auto& m : movies)
        shortest = std::min(shortest, m.durationSoundMatching);
    return shortest;
}

namespace ExportOutputFile {

std::string outputFolder(const ExportMovieSource& firstMovie)
{
    if (firstMovie.exportDir && !firstMovie.exportDir->empty())
        return *firstMovie.exportDir;
    const fs::path folder = fs::path(firstMovie.path).parent_path();
    return folder.empty() ? std::string(".") : folder.string();
}

std::string workingFilePath(const std::string& folder, const std::string& firstMoviePath)
{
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
    if (job.overlaysShown && job.gpsMovieHasTrack && job.gpsDateTaken && job.gpsDateTaken->isValid())
        return MP4DateTimeExtractor::wallClockAsUTC(*job.gpsDateTaken, job.gpsTimeZone);
    return MP4DateTimeExtractor::wallClockAsUTC(now, QTimeZone::systemTimeZone());
}

bool moveWithoutReplacing(const std::string& from, const std::string& to)
{
    // A hard link fails when the target exists, so no file is ever replaced;
    // the working file is then removed.
    if (::link(from.c_str(), to.c_str()) == 0) {
        ::unlink(from.c_str());
        return true;
    }
    if (errno == EEXIST)
        return false;
    // Folders that do not take hard links: rename after checking the target.
    std::error_code ec;
    if (fs::exists(to, ec))
        return false;
    return std::rename(from.c_str(), to.c_str()) == 0;
}

} // namespace ExportOutputFile
