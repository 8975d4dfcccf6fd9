#pragma once
// Converts a list of files one after the other, on a worker thread, into new WAV
// files of a work folder (the caller's own, or the shared extraction folder),
// reporting overall progress and the list of WAV paths.
#include "extract/WavConverter.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace orbalo {

class WavStreamExtractor : public std::enable_shared_from_this<WavStreamExtractor> {
public:
    // Overall progress (0 ... 1) and the current converter's stop flag.
    using ProgressHandler = std::function<void(float progress, std::atomic<bool>* stop)>;
    // The WAV paths, one per input in list order, and an error (none in this system).
    using CompletionHandler =
        std::function<void(const std::vector<std::string>& paths, const std::optional<std::string>& error)>;
    using FileCompletion =
        std::function<void(const std::optional<std::string>& path, const std::optional<std::string>& error)>;

    // The process-wide instance.
    static std::shared_ptr<WavStreamExtractor> extractor();
    // An extractor of its own (a session with its own services, tests).
    static std::shared_ptr<WavStreamExtractor> create();

    // Returns at once; the files are converted on a new detached thread, and both
    // handlers are called on that thread. A call while a run is going on is refused
    // (false) rather than mixing two lists. The WAV files go into workFolder (the
    // extraction folder when empty).
    bool extractAudioToWavFromFileList(const std::vector<std::string>& files, int64_t sampleRate,
                                       ProgressHandler progress, CompletionHandler completion,
                                       const std::string& workFolder = {});
    // The per-file steps (run on the worker thread).
    void extractAudioFromFile(const std::string& file, ProgressHandler progress, FileCompletion completion);
    void performExtractAudio();

    int64_t sampleRate() const { return sampleRate_; }
    void setSampleRate(int64_t rate) { sampleRate_ = rate; }
    int32_t currentExportIndex() const { return currentExportIndex_; }
    bool isRunning() const { return running_; }

private:
    WavStreamExtractor() = default;

    mutable std::mutex mutex_;
    ProgressHandler extractorProgressHandler_;
    CompletionHandler extractorCompletionHandler_;
    std::vector<std::string> inputFileList_;
    std::vector<std::string> extractedFilePaths_;
    std::string workFolder_;
    std::atomic<int32_t> currentExportIndex_{0};
    std::atomic<int64_t> sampleRate_{48000};
    std::atomic<bool> running_{false};
    std::shared_ptr<WavConverter> converter_;
};

} // namespace orbalo
