#pragma once
// Time measurements for per-stage accounts (the export's statistics): wall time
// and the calling thread's CPU time in seconds, and a total that several threads
// may add to.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <ctime>

namespace orbalo {

namespace stage {

inline double wallSeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// CPU time the calling thread has used so far.
inline double threadCpuSeconds()
{
    timespec ts{};
    if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts) != 0)
        return 0;
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

// CPU time the whole process has used so far.
inline double processCpuSeconds()
{
    timespec ts{};
    if (clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts) != 0)
        return 0;
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

// Wall time and the CPU time of the thread that spent it, in seconds.
struct Time {
    double wall = 0;
    double cpu = 0;
};

// A sum of wall seconds, and of the CPU seconds of the threads that did the
// work, that any thread may add to.
class Total {
public:
    void add(double seconds, double cpuSeconds = 0)
    {
        nanos_.fetch_add(int64_t(seconds * 1e9), std::memory_order_relaxed);
        cpuNanos_.fetch_add(int64_t(cpuSeconds * 1e9), std::memory_order_relaxed);
    }
    double seconds() const { return double(nanos_.load(std::memory_order_relaxed)) * 1e-9; }
    double cpuSeconds() const { return double(cpuNanos_.load(std::memory_order_relaxed)) * 1e-9; }
    Time time() const { return {seconds(), cpuSeconds()}; }

private:
    std::atomic<int64_t> nanos_{0};
    std::atomic<int64_t> cpuNanos_{0};
};

// Adds the wall and thread CPU time from construction to destruction to a total.
class Span {
public:
    explicit Span(Total& total) : total_(total), start_(wallSeconds()), cpuStart_(threadCpuSeconds()) { }
    ~Span() { total_.add(wallSeconds() - start_, threadCpuSeconds() - cpuStart_); }
    Span(const Span&) = delete;
    Span& operator=(const Span&) = delete;

private:
    Total& total_;
    double start_;
    double cpuStart_;
};

} // namespace stage

} // namespace orbalo
