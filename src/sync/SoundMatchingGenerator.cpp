#include "sync/SoundMatchingGenerator.h"

#include "sync/SoundMatchingRun.h"

#include "matching/QuavelAnalysis.h"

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
