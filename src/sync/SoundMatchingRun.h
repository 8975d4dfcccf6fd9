#pragma once
// The working state of one matching run over WAV files: per file the open
// file, its header, its analysis handle and buffers; the search handle and the
// results. Everything is released when the run object goes away, whatever the
// outcome. A run may also be given feature records already analysed: the
// search, its feeding and its results are the same.
#include "audio/WavHeader.h"

#include <QStringList>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace orbalo {

struct FeatureAnalysisHandle;
struct SyncSearchHandle;
class SoundMatchingGenerator;

class SoundMatchingRun {
public:
    explicit SoundMatchingRun(SoundMatchingGenerator& owner);
    ~SoundMatchingRun();
    SoundMatchingRun(const SoundMatchingRun&) = delete;
    SoundMatchingRun& operator=(const SoundMatchingRun&) = delete;

    // Runs the matching; answers 0 or the failing step's code. On success
    // the owner's startTimeInSeconds holds the offsets (or none).
    int run(const QStringList& paths, double range);
    // The same search over feature records held in memory (the analysis's
    // records of each file, one stream per movie); the streams must outlive
    // the run.
    int runOnRecords(const std::vector<std::vector<uint8_t>>& records, double range);

private:
    struct File {
        std::FILE* file = nullptr;
        RiffWaveHeader header;
        FeatureAnalysisHandle* analyser = nullptr;
        std::vector<int16_t> samples;     // one frame, spread to two channels
        std::vector<uint8_t> features;    // one slice of records
        const uint8_t* records = nullptr; // all records, when given instead of the file
        int64_t inputSize = 0;            // bytes of records for the whole file
    };

    int fail(const std::string& message, bool toErrorStream, int code);
    int start(size_t count);
    int openAnalysers(size_t count);
    int openFiles(const QStringList& paths);
    int search(double range);
    int configureSearch(double range);
    int analyseSlice(int index, int64_t bytes);
    int feedAndEvaluate();
    int collectResults();
    bool cancelled() const;

    SoundMatchingGenerator& owner_;
    std::vector<File> files_;
    SyncSearchHandle* sync_ = nullptr;
    int frameSize_ = 0;
    int featureSize_ = 0;
    int samplingRate_ = 0;
    int feedSize_ = 0;
    int feedUnitSize_ = 0;
    int pairCount_ = 0;
};

} // namespace orbalo
