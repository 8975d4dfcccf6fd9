#pragma once
// SoundMatchingGenerator: finds how far the sound of each of two to four
// movies is shifted against the first movie's. The movies' sound is extracted
// as 8000 Hz WAV files, analysed into feature records frame by frame and fed
// slice by slice to the synchronisation search until every pair of movies is
// settled or all sound has been used.
//
// One shared instance (generator()); one run at a time. The work runs on the
// extractor's worker thread, where both handlers are called.
#include <QStringList>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace orbalo {

struct FeatureAnalysisHandle;
class WavStreamExtractor;

struct MatchingVersion {
    int32_t major = 0;
    int32_t minor = 0;
    int32_t branch = 0;
};

class SoundMatchingGenerator {
public:
    // progress (0 ... 1) and the caller's stop flag: setting it during the
    // extraction cancels the run.
    using ProgressHandler = std::function<void(float progress, std::atomic<bool>* stop)>;
    // One offset in seconds per movie after the first (entry i - 1 for movie i:
    // positive when the common sound comes later in the first movie's file), or
    // none when nothing was matched or the run failed.
    using CompletionHandler = std::function<void(std::optional<std::vector<double>> offsets)>;

    static SoundMatchingGenerator* generator();

    // A generator of its own that extracts with the given extractor (the
    // shared one when none); the program uses generator().
    explicit SoundMatchingGenerator(std::shared_ptr<WavStreamExtractor> extractor = nullptr);
    ~SoundMatchingGenerator();

    // Returns at once. A search range (seconds) of 0 or less means no
    // matching: nothing is extracted and the completion receives none. The
    // completion is called once per run, except when the stop flag was set
    // during the extraction and the matching then ran: it is not called then.
    void matchFiles(const QStringList& list, double range, ProgressHandler progress,
                               CompletionHandler completion);

    // Makes, queries and initialises the analysis handle.
    bool initializeFeatureAnalysis();

    // Matches WAV files (8000 Hz, 16-bit); the offsets are left in
    // startTimeInSeconds(). Answers 0 or the failing step's code.
    int matchWavFiles(const QStringList& paths, double range);

    // The search of matchWavFiles over feature records already analysed
    // (one stream of 16-byte records per movie), with the same feeding and
    // results: for measuring and testing the search apart from the analysis.
    int matchRecords(const std::vector<std::vector<uint8_t>>& records, double range);

    // Reads the analysis library's version and prints the version line.
    void getMatchingVersion();

    const std::optional<std::vector<double>>& startTimeInSeconds() const { return startTimeInSeconds_; }
    const MatchingVersion& matchingVersion() const { return matchingVersion_; }
    int analysisSamplingFreq() const { return analysisSamplingFreq_; }
    int frameSize() const { return frameSize_; }
    int frameFeatureSize() const { return frameFeatureSize_; }

    // Details of the last run of matchWavFiles: the search's score per
    // result (empty when it ended before the results) and the message of the
    // step that failed (empty when none failed).
    const std::vector<double>& lastScores() const { return lastScores_; }
    const std::string& lastFailure() const { return lastFailure_; }

    // The WAV files the last run's extraction delivered (the caller may remove
    // them once the run is over).
    const std::vector<std::string>& lastExtractedPaths() const { return lastExtractedPaths_; }

    // True from matchFiles until its run has ended (completion
    // called or not).
    bool isRunning() const { return running_; }

    // The cancel flag as last copied from the caller's stop flag.
    bool cancelled() const { return cancelled_; }
    void setCancelled(bool cancelled) { cancelled_ = cancelled; }

private:
    SoundMatchingGenerator(const SoundMatchingGenerator&) = delete;
    SoundMatchingGenerator& operator=(const SoundMatchingGenerator&) = delete;

    std::optional<std::vector<double>> startTimeInSeconds_;
    MatchingVersion matchingVersion_;
    int analysisSamplingFreq_ = 0;
    FeatureAnalysisHandle* hAnaHandle_ = nullptr;
    int frameSize_ = 0;
    int frameFeatureSize_ = 0;
    bool cancelled_ = false;

    std::vector<double> lastScores_;
    std::string lastFailure_;
    std::vector<std::string> lastExtractedPaths_;
    std::atomic<bool> running_{false};
    std::shared_ptr<WavStreamExtractor> extractor_;

    friend class SoundMatchingRun;
};

} // namespace orbalo
