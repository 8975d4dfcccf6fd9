#include "session/SoundMatching.h"

#include "sync/SoundMatchingGenerator.h"

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>

SoundMatchingOutcome matchSound(SoundMatchingGenerator& matcher, const std::vector<std::string>& files, float range,
                                const std::function<void(float)>& progress, const std::function<bool()>& shouldStop)
{
    struct Shared {
        std::mutex mutex;
        std::condition_variable changed;
        bool completed = false;
        std::optional<std::vector<float>> offsets;
    };
    auto shared = std::make_shared<Shared>();
    QStringList list;
    for (const auto& f : files)
        list << QString::fromStdString(f);
    matcher.synchronizeTimeInList(
        list, range,
        [progress, shouldStop](float p, std::atomic<bool>* stop) {
            if (progress)
                progress(p);
            if (stop && shouldStop && shouldStop())
                *stop = true;
        },
        [shared](std::optional<std::vector<float>> offsets) {
            std::lock_guard lock(shared->mutex);
            shared->offsets = std::move(offsets);
            shared->completed = true;
            shared->changed.notify_all();
        });
    // A run stopped during its extraction ends without a completion: wait for
    // either, then for the generator to be free again.
    {
        std::unique_lock lock(shared->mutex);
        while (!shared->completed && matcher.isRunning())
            shared->changed.wait_for(lock, std::chrono::milliseconds(5));
    }
    while (matcher.isRunning())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));

    SoundMatchingOutcome outcome;
    {
        std::lock_guard lock(shared->mutex);
        outcome.offsets = shared->offsets;
        outcome.cancelled = !shared->completed || (shouldStop && shouldStop());
    }
    outcome.scores = matcher.lastScores();
    outcome.failure = matcher.lastFailure();
    for (const std::string& wav : matcher.lastExtractedPaths()) {
        std::error_code ec;
        std::filesystem::remove(wav, ec);
    }
    return outcome;
}
