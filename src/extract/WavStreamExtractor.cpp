/*
 * Runs one batch of files at a time, in list order, on a detached worker thread with a fresh
 * converter for each file. Starting a batch claims the running flag, stores the list, handlers and
 * folder under the mutex, then launches the worker. The worker loops on the current index, scales
 * each file's progress into the whole and collects the paths. Past the last file it clears the
 * flag, then calls the completion handler.
 */
#include "extract/WavStreamExtractor.h"

#include <thread>

namespace orbalo {

std::shared_ptr<WavStreamExtractor> WavStreamExtractor::extractor()
{
    static std::shared_ptr<WavStreamExtractor> instance = create();
    return instance;
}

std::shared_ptr<WavStreamExtractor> WavStreamExtractor::create()
{
    return std::shared_ptr<WavStreamExtractor>(new WavStreamExtractor());
}

bool WavStreamExtractor::extractAudioToWavFromFileList(const std::vector<std::string>& files, int64_t rate,
                                                       ProgressHandler progress, CompletionHandler completion,
                                                       const std::string& workFolder)
{
    // The exchange lets just one of two simultaneous callers through. It comes before the members
    // are written, so a refused call leaves the running batch's list and handlers untouched.
    bool expected = false;
    if (!running_.compare_exchange_strong(expected, true))
        return false;
    {
        std::lock_guard lock(mutex_);
        sampleRate_ = rate;
        extractorProgressHandler_ = std::move(progress);
        extractorCompletionHandler_ = std::move(completion);
        currentExportIndex_ = 0;
        extractedFilePaths_.clear();
        inputFileList_ = files;
        workFolder_ = workFolder;
    }
    // The worker keeps the instance alive.
    std::thread([self = shared_from_this()] { self->performExtractAudio(); }).detach();
    return true;
}

void WavStreamExtractor::performExtractAudio()
{
    // Files are done in a loop on this thread (each finished file starts the next).
    for (;;) {
        std::string file;
        ProgressHandler overall;
        size_t count = 0;
        {
            std::lock_guard lock(mutex_);
            count = inputFileList_.size();
            if (static_cast<size_t>(currentExportIndex_) < count) {
                file = inputFileList_[static_cast<size_t>(currentExportIndex_)];
                overall = extractorProgressHandler_;
            }
        }
        if (static_cast<size_t>(currentExportIndex_) >= count) {
            CompletionHandler completion;
            std::vector<std::string> paths;
            {
                // Copied before the flag is cleared: from then on a new run, even one started by
                // the completion handler, may overwrite these members. An empty list gets here on
                // the first pass and completes with no paths.
                std::lock_guard lock(mutex_);
                completion = extractorCompletionHandler_;
                paths = extractedFilePaths_;
            }
            running_ = false;
            if (completion)
                completion(paths, std::nullopt);
            return;
        }
        const int32_t index = currentExportIndex_;
        // Each file fills an equal share: with 4 files, index 1 at p = 0.5 reports 0.25 + 0.125 =
        // 0.375.
        auto perFile = [overall, index, count](float p, std::atomic<bool>* stop) {
            if (overall)
                overall(static_cast<float>(index) / count + p / count, stop);
        };
        // The callback runs before this call returns, so the index has already advanced when the
        // loop comes round.
        extractAudioFromFile(file, perFile,
                             [this](const std::optional<std::string>& path, const std::optional<std::string>& error) {
                                 if (!error && path) {
                                     std::lock_guard lock(mutex_);
                                     extractedFilePaths_.push_back(*path);
                                 }
                                 ++currentExportIndex_;
                             });
    }
}

void WavStreamExtractor::extractAudioFromFile(const std::string& file, ProgressHandler progress,
                                              FileCompletion completion)
{
    auto converter = WavConverter::init();
    converter->sampleRate = sampleRate_;
    converter->progressBlock = std::move(progress);
    {
        std::lock_guard lock(mutex_);
        converter->workFolder = workFolder_;
        converter_ = converter;
    }
    std::string path;
    converter->convertFile(file, &path);
    if (completion)
        completion(path.empty() ? std::nullopt : std::optional<std::string>(path), std::nullopt);
}

} // namespace orbalo
