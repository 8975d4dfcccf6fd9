#pragma once
// Private to the media layer: what was read of files, kept while each file
// stays the same (its FileIdentity), the most recently used first. Safe to use
// from several threads.
#include "media/FileIdentity.h"

#include <list>
#include <mutex>
#include <string>

namespace orbalo {

namespace media {

template <typename Value> class KnownFiles {
public:
    explicit KnownFiles(size_t most) : most_(most) { }

    // Calls use(value) with the lock held when the file is known with this
    // identity, and returns what it returns; false when the file is not known
    // or has changed.
    template <typename Use> bool use(const std::string& path, const FileIdentity& identity, Use&& use)
    {
        std::lock_guard lock(mutex_);
        for (auto it = files_.begin(); it != files_.end(); ++it) {
            if (it->path != path)
                continue;
            if (!(it->identity == identity) || !use(const_cast<const Value&>(it->value)))
                return false;
            files_.splice(files_.begin(), files_, it);
            return true;
        }
        return false;
    }
    // Keeps the value for the file, in place of what was kept for it before.
    void keep(const std::string& path, const FileIdentity& identity, Value value)
    {
        std::lock_guard lock(mutex_);
        files_.remove_if([&](const File& f) { return f.path == path; });
        files_.push_front({path, identity, std::move(value)});
        if (files_.size() > most_)
            files_.pop_back();
    }

private:
    struct File {
        std::string path;
        FileIdentity identity;
        Value value;
    };
    const size_t most_;
    std::mutex mutex_;
    std::list<File> files_;
};

} // namespace media

} // namespace orbalo
