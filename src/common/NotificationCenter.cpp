/*
 * Keeps a mutex-guarded list of handlers, each under an id and a name, and runs those whose name
 * equals the posted one. addObserver hands the id back inside an Observation, whose reset or
 * destructor takes the entry out again through remove.
 */
#include "common/NotificationCenter.h"

#include <algorithm>

namespace orbalo {

NotificationCenter::Observation::~Observation()
{
    reset();
}

void NotificationCenter::Observation::reset()
{
    if (center_)
        center_->remove(id_);
    // With the pointer cleared, a second reset, such as the destructor's after an explicit one,
    // does nothing.
    center_ = nullptr;
}

NotificationCenter& NotificationCenter::defaultCenter()
{
    static NotificationCenter center;
    return center;
}

NotificationCenter::Observation NotificationCenter::addObserver(const std::string& name, Handler handler)
{
    std::lock_guard lock(mutex_);
    uint64_t id = nextId_++;
    entries_.push_back({id, name, std::make_shared<Handler>(std::move(handler))});
    return Observation(this, id);
}

void NotificationCenter::post(const Notification& notification)
{
    // The shared pointers keep a handler alive until its call ends, even if its entry is removed
    // meanwhile.
    std::vector<std::shared_ptr<Handler>> handlers;
    {
        std::lock_guard lock(mutex_);
        for (const auto& e : entries_)
            if (e.name == notification.name)
                handlers.push_back(e.handler);
    }
    // Called outside the lock so a handler may add or remove observers.
    for (const auto& h : handlers)
        (*h)(notification);
}

size_t NotificationCenter::observerCount(const std::string& name) const
{
    std::lock_guard lock(mutex_);
    return static_cast<size_t>(
        std::count_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.name == name; }));
}

void NotificationCenter::remove(uint64_t id)
{
    std::lock_guard lock(mutex_);
    std::erase_if(entries_, [id](const Entry& e) { return e.id == id; });
}

} // namespace orbalo
