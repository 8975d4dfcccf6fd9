#pragma once
// A working folder of one process: "<base>/<prefix>-<pid>-XXXXXX", locked
// (flock) for as long as the object lives and removed with its content when it
// goes. A process that is killed cannot remove it; the next run finds it by its
// name and removes it once that process is gone and nobody holds its lock.
//
//   RunFolder::removeAbandoned(QDir::tempPath().toStdString(), "orbalo-cli");
//   RunFolder folder(QDir::tempPath().toStdString(), "orbalo-cli");
//   use(folder.path()); // empty when it could not be made
#include <string>

namespace orbalo {

class RunFolder {
public:
    RunFolder(const std::string& base, const std::string& prefix);
    ~RunFolder();
    RunFolder(const RunFolder&) = delete;
    RunFolder& operator=(const RunFolder&) = delete;

    const std::string& path() const { return path_; }

    // Removes the folders "<prefix>-<pid>-*" in base that belong to this user,
    // whose process is gone and whose lock nobody holds. Anything else, links
    // included, is left alone. The number of folders removed.
    static int removeAbandoned(const std::string& base, const std::string& prefix);

private:
    std::string path_;
    int lockFd_ = -1;
};

} // namespace orbalo
