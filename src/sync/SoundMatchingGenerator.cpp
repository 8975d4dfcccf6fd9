/*
 * Runs the matching from movie files to offsets and keeps the results of the last run. matchFiles
 * hands the extractor two callbacks: one passes progress on and copies the stop flag, the other
 * matches the extracted WAV files and reports to the caller. The search itself is done by a
 * SoundMatchingRun made for each match, which writes offsets, scores and failure message straight
 * into this object and polls its cancel flag.
 */
#include "sync/SoundMatchingGenerator.h"

#include "sync/SoundMatchingRun.h"

#include "common/LogSink.h"

#include "matching/FeatureAnalysis.h"

#include "extract/WavStreamExtractor.h"

#include <cstdio>

namespace orbalo {

SoundMatchingGenerator* SoundMatchingGenerator::generator()
{
    // Made once, never destroyed: the worker thread may still use it at exit.
    static SoundMatchingGenerator* const instance = new SoundMatchingGenerator;
    return instance;
}

SoundMatchingGenerator::SoundMatchingGenerator(std::shared_ptr<WavStreamExtractor> extractor)
    : extractor_(extractor ? std::move(extractor) : WavStreamExtractor::extractor())
{
    getMatchingVersion();
}

SoundMatchingGenerator::~SoundMatchingGenerator()
{
    featureAnalysisFreeHandle(hAnaHandle_);
}

// The version is packed a byte per part: 0x010203 is read as 1.2.3, and a branch of 0 is left out
// of the printed line.
void SoundMatchingGenerator::getMatchingVersion()
{
    const int32_t version = matchingGetVersion();
    matchingVersion_.major = (version >> 16) & 0xFF;
    matchingVersion_.minor = (version >> 8) & 0xFF;
    matchingVersion_.branch = version & 0xFF;
    std::string line = " -- QUAVEL (library version " + std::to_string(matchingVersion_.major) + "." +
        std::to_string(matchingVersion_.minor);
    if (matchingVersion_.branch != 0)
        line += "." + std::to_string(matchingVersion_.branch);
    logsink::write(LogLevel::Info, "sync", line + ") --");
}

namespace {

constexpr int64_t kMatchingSampleRate = 8000;
// The bar stops short of its end while the sound is extracted; the analysis
// and search report nothing.
constexpr double kExtractionShare = 0.99;

} // namespace

void SoundMatchingGenerator::matchFiles(const QStringList& list, double range, ProgressHandler progress,
                                                   CompletionHandler completion)
{
    startTimeInSeconds_.reset();
    cancelled_ = false;
    lastScores_.clear();
    lastFailure_.clear();
    lastExtractedPaths_.clear();
    running_ = true;

    // A range of 0 or less leaves this list empty, so the extractor is asked for no files.
    std::vector<std::string> files;
    if (range > 0.0f) {
        for (const QString& path : list) {
            files.push_back(path.toStdString());
        }
    }
    // Both callbacks hold a plain pointer to this object, so it must outlive the extraction.
    auto onProgress = [this, progress](float p, std::atomic<bool>* stop) {
        if (progress) {
            progress(float(double(p) * kExtractionShare), stop);
        }
        // Copied after the handler has run, so a stop set inside the handler counts at once. Each
        // report overwrites the flag, and a null stop clears it.
        cancelled_ = stop && stop->load();
    };
    auto onExtracted = [this, range, completion](const std::vector<std::string>& paths,
                                                    const std::optional<std::string>& error) {
        lastExtractedPaths_ = paths;
        // Offsets are measured against the first movie, so fewer than two files leave nothing to
        // compare.
        if (!error && paths.size() >= 2 && initializeFeatureAnalysis()) {
            QStringList wavFiles;
            for (const std::string& p : paths) {
                wavFiles << QString::fromStdString(p);
            }
            matchWavFiles(wavFiles, range);
            // The result of matchWavFiles is not looked at: a failed run has left
            // startTimeInSeconds_ empty, and the completion receives that as none.
            if (!cancelled_ && completion) {
                completion(startTimeInSeconds_);
            }
        } else {
            if (error) {
                lastFailure_ = *error;
            }
            if (completion) {
                completion(std::nullopt);
            }
        }
        // Cleared after the completion, so isRunning() still answers true inside the handler.
        running_ = false;
    };
    if (!extractor_->extractAudioToWavFromFileList(files, kMatchingSampleRate, onProgress, onExtracted)) {
        // Another extraction is going on: this run gets nothing.
        lastFailure_ = "the sound extraction is busy";
        if (completion) {
            completion(std::nullopt);
        }
        running_ = false;
    }
}

// The sizes and the rate read here serve this object's accessors; a SoundMatchingRun opens
// analysis handles of its own. The former handle is freed first, so the function can be called for
// every run.
bool SoundMatchingGenerator::initializeFeatureAnalysis()
{
    featureAnalysisFreeHandle(hAnaHandle_);
    hAnaHandle_ = featureAnalysisGetHandle();
    auto say = [](const char* message, LogLevel level) {
        logsink::write(level, "sync", message);
        return false;
    };
    if (!hAnaHandle_) {
        return say("featureAnalysisGetHandle() error", LogLevel::Error);
    }
    if (featureAnalysisGetFrameSize(hAnaHandle_, &frameSize_) != 0) {
        return say("pitch_detection_get_frame_samples error", LogLevel::Info);
    }
    if (featureAnalysisGetFrameFeatureSize(hAnaHandle_, &frameFeatureSize_) != 0) {
        return say("featureAnalysisGetFrameFeatureSize error", LogLevel::Info);
    }
    if (featureAnalysisGetSamplingRate(hAnaHandle_, &analysisSamplingFreq_) != 0) {
        return say("featureAnalysisGetSamplingRate error", LogLevel::Info);
    }
    if (featureAnalysisInitHandle(hAnaHandle_) != 0) {
        return say("featureAnalysisInitHandle error", LogLevel::Info);
    }
    return true;
}

// The run polls the cancel flag, which matchFiles clears but this function does not: a flag left
// set ends the run before its first slice, with the answer 1.
int SoundMatchingGenerator::matchWavFiles(const QStringList& paths, double range)
{
    SoundMatchingRun run(*this);
    return run.run(paths, range);
}

int SoundMatchingGenerator::matchRecords(const std::vector<std::vector<uint8_t>>& records, double range)
{
    SoundMatchingRun run(*this);
    return run.runOnRecords(records, range);
}

} // namespace orbalo
