#pragma once
// An exclusive lock on a folder's tag table, shared by every process that
// changes it: ".HashTable.xml.lock" beside the table, locked with flock for as
// long as the object lives and removed again when it goes.
//
//   FolderTableLock lock(folder);
//   if (!lock.held()) return;   // lock.problem() says why
//   read, change and save the table
#include <string>

namespace orbalo {

class FolderTableLock {
public:
    explicit FolderTableLock(const std::string& folder);
    ~FolderTableLock();
    FolderTableLock(const FolderTableLock&) = delete;
    FolderTableLock& operator=(const FolderTableLock&) = delete;

    bool held() const { return fd_ >= 0; }
    // Why the lock could not be taken (empty while held).
    const std::string& problem() const { return problem_; }

private:
    std::string path_;
    std::string problem_;
    int fd_ = -1;
};

} // namespace orbalo
