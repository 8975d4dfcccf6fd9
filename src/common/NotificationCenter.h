#pragma once
// In-process notification centre: post and observe by name, from any thread.
#include <any>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace orbalo {

struct Notification {
    std::string name;
    std::any object;                         // the sender's payload, if any
    std::map<std::string, std::string> info; // userInfo-style texts
};

class NotificationCenter {
public:
    using Handler = std::function<void(const Notification&)>;

    // Removes its observation when destroyed: keep it as long as the observer lives.
    class Observation {
    public:
        Observation() = default;
        Observation(Observation&& other) noexcept : center_(other.center_), id_(other.id_) { other.center_ = nullptr; }
        Observation& operator=(Observation&& other) noexcept
        {
            if (this != &other) {
                reset();
                center_ = other.center_;
                id_ = other.id_;
                other.center_ = nullptr;
            }
            return *this;
        }
        Observation(const Observation&) = delete;
        Observation& operator=(const Observation&) = delete;
        ~Observation();
        void reset();
        explicit operator bool() const { return center_ != nullptr; }

    private:
        friend class NotificationCenter;
        Observation(NotificationCenter* center, uint64_t id) : center_(center), id_(id) { }
        NotificationCenter* center_ = nullptr;
        uint64_t id_ = 0;
    };

    static NotificationCenter& defaultCenter();

    // Handlers run on the posting thread, in the order they were added.
    [[nodiscard]] Observation addObserver(const std::string& name, Handler handler);
    void post(const Notification& notification);
    void post(const std::string& name) { post(Notification{name, {}, {}}); }
    size_t observerCount(const std::string& name) const;

private:
    void remove(uint64_t id);

    struct Entry {
        uint64_t id;
        std::string name;
        std::shared_ptr<Handler> handler;
    };
    mutable std::mutex mutex_;
    std::vector<Entry> entries_;
    uint64_t nextId_ = 1;
};

} // namespace orbalo
