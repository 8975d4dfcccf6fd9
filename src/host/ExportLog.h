#pragma once
// The export log: "TILLog/TILLog.<yyyy.MM.dd-HH.mm.ss>.txt" in the host
// support folder, one file per run that logs, created on first use.
#include <cstdio>
#include <mutex>
#include <string>

namespace orbalo {

class ExportLog {
public:
    static ExportLog& getLog();

    // Appends "<function> - line: <line>: <message>\n".
    void logFunction(const char* function, int line, const std::string& message);

    const std::string& logFilePath() const { return logFilePath_; }

    ExportLog(const ExportLog&) = delete;
    ExportLog& operator=(const ExportLog&) = delete;
    ~ExportLog();

private:
    ExportLog();
    std::mutex lock_;
    std::string logFilePath_;
    FILE* logHandle_ = nullptr;
};

} // namespace orbalo
