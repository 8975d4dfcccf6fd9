/*
 * Turns the generator's callback-driven matching into a blocking call and builds a match of plain
 * files on top of it. The caller sleeps until the run has completed or the generator has stopped,
 * then collects offsets, scores and failure text and deletes the extracted WAV files. For plain
 * files, each one is first checked as a sound source, then the offsets are applied to a local
 * movie list, from which start times and common length are read.
 */
#include "session/SoundMatching.h"

#include "model/OpenedMovies.h"
#include "sync/SoundMatchingGenerator.h"

#include <chrono>
#include <condition_variable>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

namespace orbalo {

SoundMatchingOutcome matchSound(SoundMatchingGenerator& matcher, const std::vector<std::string>& files, double range,
                                const std::function<void(float)>& progress, const std::function<bool()>& shouldStop)
{
    struct Shared {
        std::mutex mutex;
        std::condition_variable changed;
        bool completed = false;
        std::optional<std::vector<double>> offsets;
    };
    // The completion callback holds its own reference, so this state outlives the function if the
    // callback is still kept somewhere after the return.
    auto shared = std::make_shared<Shared>();
    QStringList list;
    for (const auto& f : files)
        list << QString::fromStdString(f);
    matcher.matchFiles(
        list, range,
        [progress, shouldStop](float p, std::atomic<bool>* stop) {
            if (progress)
                progress(p);
            // The stop request is looked at only when progress is reported, and it is passed on
            // through the flag the generator supplies.
            if (stop && shouldStop && shouldStop())
                *stop = true;
        },
        [shared](std::optional<std::vector<double>> offsets) {
            std::lock_guard lock(shared->mutex);
            shared->offsets = std::move(offsets);
            shared->completed = true;
            shared->changed.notify_all();
        });
    // A run stopped during its extraction ends without a completion: wait for
    // either, then for the generator to be free again.
    {
        std::unique_lock lock(shared->mutex);
        // The wait releases the mutex so that the completion can get in, and its 5 ms limit makes
        // the loop look at isRunning() again even if nobody notifies.
        while (!shared->completed && matcher.isRunning())
            shared->changed.wait_for(lock, std::chrono::milliseconds(5));
    }
    while (matcher.isRunning())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));

    SoundMatchingOutcome outcome;
    {
        std::lock_guard lock(shared->mutex);
        outcome.offsets = shared->offsets;
        // A stop asked for after the completion counts too, so offsets can be present in a
        // cancelled outcome; check cancelled first.
        outcome.cancelled = !shared->completed || (shouldStop && shouldStop());
    }
    outcome.scores = matcher.lastScores();
    outcome.failure = matcher.lastFailure();
    for (const std::string& wav : matcher.lastExtractedPaths()) {
        // With an error code, a file that is already gone does not throw.
        std::error_code ec;
        std::filesystem::remove(wav, ec);
    }
    return outcome;
}

namespace {

// A clear reason when the file cannot serve as a sound source; none when it can.
std::optional<std::string> unusable(const std::string& path, const MovieItem& item)
{
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec))
        return "cannot read " + path + ": no such file";
    if (!std::ifstream(path, std::ios::binary))
        return "cannot read " + path + ": permission denied";
    // A missing asset always ends here with a message, which is why the track test below can use
    // the asset unchecked.
    const std::string error = item.asset() ? item.asset()->errorString() : "cannot be opened";
    if (!error.empty())
        return "cannot read " + path + ": " + error;
    if (!item.asset()->firstTrack(media::MediaType::Audio))
        return "cannot read " + path + ": it has no sound";
    return std::nullopt;
}

} // namespace

MovieSoundMatch matchMovieSound(SoundMatchingGenerator& matcher, const std::vector<std::string>& files,
                                std::optional<double> range)
{
    MovieSoundMatch result;
    OpenedMovies contents;
    double longest = 0;
    for (const std::string& path : files) {
        auto item = MovieItem::playerItemWithURL(path);
        // The assignment is intended: the first unusable file ends the call with its reason,
        // before any matching starts.
        if ((result.error = unusable(path, *item)))
            return result;
        longest = std::max(longest, double(item->duration()));
        contents.itemList().push_back(item);
    }
    // With files of 40 s and 95 s and no range given, the search covers 95 s.
    result.searchRange = range.value_or(longest);
    result.matching = matchSound(matcher, files, result.searchRange, nullptr, nullptr);
    contents.setStartTimeInterval(result.matching.offsets);
    // The order matters: offsets first, then the adjustment, and only then are start times and
    // common length read from the items.
    contents.adjustStartPointForItemList(true);
    for (const auto& item : contents.itemList())
        result.startTimes.push_back(item->startTime());
    if (!contents.itemList().empty())
        result.commonLength = contents.itemList().front()->durationSoundMatching();
    return result;
}

MovieSoundMatch matchMovieSound(const std::vector<std::string>& files, std::optional<double> range)
{
    return matchMovieSound(*SoundMatchingGenerator::generator(), files, range);
}

} // namespace orbalo
