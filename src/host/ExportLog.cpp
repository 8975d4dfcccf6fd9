/*
 * Writes log entries to one text file that getLog opens on its first call, building each entry
 * before the mutex is taken and flushing it before release, so entries from several threads stay
 * whole.
 */
#include "host/ExportLog.h"
#include "common/CommonUtility.h"

#include <QDateTime>

#include <filesystem>

namespace orbalo {

ExportLog& ExportLog::getLog()
{
    static ExportLog* log = new ExportLog; // lives until the process ends, file open
    return *log;
}

ExportLog::ExportLog()
{
    const std::string folder = CommonUtility::applicationSupportDirectory() + "/TILLog";
    std::error_code ec;
    // With the error code overload a failure does not throw; if the folder is still absent, fopen
    // fails and logHandle_ stays null.
    std::filesystem::create_directories(folder, ec);
    const std::string stamp = QDateTime::currentDateTime().toString("yyyy.MM.dd-HH.mm.ss").toStdString();
    logFilePath_ = folder + "/TILLog." + stamp + ".txt";
    logHandle_ = std::fopen(logFilePath_.c_str(), "wb"); // none: entries are dropped
}

ExportLog::~ExportLog()
{
    if (logHandle_)
        std::fclose(logHandle_);
}

void ExportLog::logFunction(const char* function, int line, const std::string& message)
{
    std::string entry =
        std::string(function ? function : "") + " - line: " + std::to_string(line) + ": " + message + "\n";
    std::lock_guard lock(lock_);
    if (!logHandle_)
        return;
    std::fwrite(entry.data(), 1, entry.size(), logHandle_);
    std::fflush(logHandle_);
}

} // namespace orbalo
