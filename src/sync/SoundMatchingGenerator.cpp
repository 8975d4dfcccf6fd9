#include "sync/SoundMatchingGenerator.h"

#include "sync/SoundMatchingRun.h"

#include "matching/QuavelAnalysis.h"

#include "extract/WavStreamExtractor.h"

#include <cstdio>

SoundMatchingGenerator* SoundMatchingGenerator::generator()
{
    // Made once, never destroyed: the worker thread may still use it at exit.
    static SoundMatchingGenerator* const instance = new SoundMatchingGenerator;
    return instance;
}

SoundMatchingGenerator::SoundMatchingGenerator()
{
    getQuavelVersion();
}

SoundMatchingGenerator::~SoundMatchingGenerator()
{
    QUAVEL_ana_free_handle(hAnaHandle_);
}

void SoundMatchingGenerator::getQuavelVersion()
{
    const int32_t version = QUAVEL_get_version();
    quavelVersion_.major = (version >> 16) & 0xFF;
    quavelVersion_.minor = (version >> 8) & 0xFF;
    quavelVersion_.branch = version & 0xFF;
    if (quavelVersion_.branch != 0) {
        std::fprintf(stderr, " -- QUAVEL (library version %d.%d.%d) --\n", quavelVersion_.major, quavelVersion_.minor,
                     quavelVersion_.branch);
    } else {
        std::fprintf(stderr, " -- QUAVEL (library version %d.%d) --\n", quavelVersion_.major, quavelVersion_.minor);
    }
}

namespace {

constexpr int64_t kMatchingSampleRate = 8000;
// The bar stops short of its end while the sound is extracted; the analysis
// and search report nothing.
constexpr double kExtractionShare = 0.99;

} // namespace

void SoundMatchingGenerator::synchronizeTimeInList(const QStringList& list, float withTime, ProgressHandler progress,
                                                   CompletionHandler completion)
{
    startTimeInSeconds_.reset();
    cancelled_ = false;
    lastScores_.clear();
    lastFailure_.clear();
    lastExtractedPaths_.clear();
    running_ = true;

    std::vector<std::string> files;
    if (withTime > 0.0f) {
        for (const QString& path : list) {
            files.push_back(path.toStdString());
        }
    }
    auto onProgress = [this, progress](float p, std::atomic<bool>* stop) {
        if (progress) {
            progress(float(double(p) * kExtractionShare), stop);
        }
        cancelled_ = stop && stop->load();
    };
    auto onExtracted = [this, withTime, completion](const std::vector<std::string>& paths,
                                                    const std::optional<std::string>& error) {
        lastExtractedPaths_ = paths;
        if (!error && paths.size() >= 2 && initializeQuavelAnalizer()) {
            QStringList wavFiles;
            for (const std::string& p : paths) {
                wavFiles << QString::fromStdString(p);
            }
            quavelSyncFile(wavFiles, withTime);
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
        running_ = false;
    };
    if (!WavStreamExtractor::extractor()->extractAudioToWavFromFileList(files, kMatchingSampleRate, onProgress,
                                                                        onExtracted)) {
        // Another extraction is going on: this run gets nothing.
        lastFailure_ = "the sound extraction is busy";
        if (completion) {
            completion(std::nullopt);
        }
        running_ = false;
    }
}

bool SoundMatchingGenerator::initializeQuavelAnalizer()
{
    QUAVEL_ana_free_handle(hAnaHandle_);
    hAnaHandle_ = QUAVEL_ana_get_handle();
    auto say = [](const char* message, std::FILE* stream) {
        std::fprintf(stream, "%s\n", message);
        std::fflush(stream);
        return false;
    };
    if (!hAnaHandle_) {
        return say("QUAVEL_ana_get_handle() error", stderr);
    }
    if (QUAVEL_ana_get_frame_size(hAnaHandle_, &frameSize_) != 0) {
        return say("pitch_detection_get_frame_samples error", stdout);
    }
    if (QUAVEL_ana_get_frame_feature_size(hAnaHandle_, &frameFeatureSize_) != 0) {
        return say("QUAVEL_ana_get_frame_feature_size error", stdout);
    }
    if (QUAVEL_ana_get_sampling_rate(hAnaHandle_, &quavelAnaSamplingFreq_) != 0) {
        return say("QUAVEL_ana_get_sampling_rate error", stdout);
    }
    if (QUAVEL_ana_init_handle(hAnaHandle_) != 0) {
        return say("QUAVEL_ana_init_handle error", stdout);
    }
    return true;
}

int SoundMatchingGenerator::quavelSyncFile(const QStringList& paths, float withPer)
{
    SoundMatchingRun run(*this);
    return run.run(paths, withPer);
}
