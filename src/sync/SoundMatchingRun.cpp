/*
 * Carries out one match: start() resets the owner's results and gets the search handle, the inputs
 * are opened, and search() configures the library, feeds it and collects the offsets. Inputs are
 * WAV files analysed slice by slice or records analysed beforehand; from configureSearch on, both
 * take the same path. Each step answers 0 to go on, and any other value ends the run and is passed
 * up unchanged, with 1 for a cancelled run. Handles and files belong to the run and are released
 * in its destructor, so a step can return early without cleaning up.
 */
#include "sync/SoundMatchingRun.h"

#include "sync/SoundMatchingGenerator.h"

#include "common/LogSink.h"

#include "matching/FeatureAnalysis.h"
#include "matching/SyncSearch.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>

namespace orbalo {

namespace {

constexpr int kRunFailed = -1; // a failure without a code of its own (files, formats)

// The code is printed as unsigned hexadecimal, so -1 shows as ffffffff with a 32-bit int. snprintf
// cuts a text that is too long for the buffer.
std::string hexCode(const char* text, int code)
{
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "%s %x", text, static_cast<unsigned>(code));
    return buffer;
}

} // namespace

SoundMatchingRun::SoundMatchingRun(SoundMatchingGenerator& owner) : owner_(owner)
{
}

// Also runs after a step that failed halfway, when some entries of files_ may have no open file
// yet.
SoundMatchingRun::~SoundMatchingRun()
{
    for (File& f : files_) {
        if (f.file) {
            std::fclose(f.file);
        }
        featureAnalysisFreeHandle(f.analyser);
    }
    syncSearchFreeHandle(sync_);
}

// Logs the message, keeps it as the owner's lastFailure and answers the code to return. A code of
// 0 is turned into kRunFailed, because callers take 0 for success.
int SoundMatchingRun::fail(const std::string& message, bool toErrorStream, int code)
{
    logsink::write(toErrorStream ? LogLevel::Error : LogLevel::Info, "sync", message);
    owner_.lastFailure_ = message;
    return code == 0 ? kRunFailed : code;
}

bool SoundMatchingRun::cancelled() const
{
    return owner_.cancelled_;
}

// One analysis handle per file, made and initialised; the first one says the
// frame, record and rate sizes.
int SoundMatchingRun::openAnalysers(size_t count)
{
    // Sized before any handle is made, so each handle is in files_ at once and the destructor
    // finds it even when a later one fails.
    files_.resize(count);
    for (File& f : files_) {
        f.analyser = featureAnalysisGetHandle();
        if (!f.analyser) {
            return fail("featureAnalysisGetHandle() error", true, kRunFailed);
        }
        if (int rc = featureAnalysisInitHandle(f.analyser); rc != 0) {
            return fail("featureAnalysisInitHandle error", false, rc);
        }
    }
    // Entry 0 exists because start() has refused fewer than two inputs.
    if (int rc = featureAnalysisGetFrameSize(files_[0].analyser, &frameSize_); rc != 0) {
        return fail("featureAnalysisGetFrameSize error", false, rc);
    }
    if (int rc = featureAnalysisGetFrameFeatureSize(files_[0].analyser, &featureSize_); rc != 0) {
        return fail("featureAnalysisGetFrameFeatureSize error", false, rc);
    }
    if (int rc = featureAnalysisGetSamplingRate(files_[0].analyser, &samplingRate_); rc != 0) {
        return fail("featureAnalysisGetSamplingRate error", false, rc);
    }
    return 0;
}

int SoundMatchingRun::openFiles(const QStringList& paths)
{
    if (int rc = openAnalysers(size_t(paths.size())); rc != 0) {
        return rc;
    }
    for (int i = 0; i < paths.size(); ++i) {
        const QByteArray name = paths[i].toUtf8();
        files_[size_t(i)].file = std::fopen(name.constData(), "rb");
        if (!files_[size_t(i)].file) {
            return fail("can't open file", true, kRunFailed);
        }
    }
    for (File& f : files_) {
        // Nothing seeks afterwards: analyseSlice reads on from where the header parser leaves the
        // file.
        if (parse_riff_wave_header(f.file, &f.header) != 0) {
            return fail("parse_riff_wave_header Error", false, kRunFailed);
        }
        const RiffWaveHeader& h = f.header;
        // No resampling takes place, so the file must have the analyser's own rate. The test for 0
        // channels has to come before the division by them; 2 bytes per channel means 16-bit
        // samples.
        if (int(h.sampleRate) != samplingRate_ || h.channels == 0 || h.blockAlign / h.channels != 2) {
            return fail("Input file format error", false, kRunFailed);
        }
        // Room for one frame of every channel; only the first two are analysed.
        try {
            // At least two channels of room even for a mono file, because analyseSlice spreads
            // mono to two channels within this buffer.
            f.samples.assign(size_t(frameSize_) * std::max<size_t>(2, h.channels), 0);
        } catch (const std::bad_alloc&) {
            return fail("malloc error: p_audio_in", false, kRunFailed);
        }
        // The size in bytes of the feature records the file will give, not of its sound. The
        // division by frameSize_ drops an incomplete last frame before the multiplication: 250000
        // samples per channel with frames of 1024 and records of 16 bytes give 244 records, 3904
        // bytes.
        f.inputSize = int64_t(h.dataSize / h.blockAlign) / frameSize_ * featureSize_;
    }
    return 0;
}

// Streams, mode, input sizes and search area are set before syncSearchInitHandle; the feed sizes
// and the number of pairs are asked for after it. The input sizes must be known by now, so the
// inputs are opened first.
int SoundMatchingRun::configureSearch(double range)
{
    const int n = int(files_.size());
    if (int rc = syncSearchSetNumStream(sync_, n); rc != 0) {
        return fail("syncSearchSetNumStream error", false, rc);
    }
    if (int rc = syncSearchSetSyncMode(sync_, 0); rc != 0) {
        return fail("syncSearchSetSyncMode error", false, rc);
    }
    for (int i = 0; i < n; ++i) {
        const int64_t size = files_[size_t(i)].inputSize;
        // The library takes an int, so a larger size is capped instead of wrapping round.
        const int rc = syncSearchSetInputSize(sync_, i, size > INT_MAX ? INT_MAX : int(size));
        if (rc != 0) {
            return fail("syncSearchSetInputSize error", false, rc);
        }
    }
    // With a range of 0 no search area is set, and the library keeps its own.
    if (range != 0.0) {
        // A range beyond the int range searches everywhere.
        const double samples = double(samplingRate_) * range;
        // The area is counted in samples: 30 s at 8000 Hz is 240000. The comparison is made in
        // double because converting a value too large for an int is undefined.
        const int area = samples >= double(INT_MAX) ? INT_MAX : int(samples);
        if (int rc = syncSearchSetSearchArea(sync_, area); rc != 0) {
            return fail("syncSearchSetSearchArea error", false, rc);
        }
    }
    if (int rc = syncSearchInitHandle(sync_); rc != 0) {
        return fail("syncSearchInitHandle error", false, rc);
    }
    if (int rc = syncSearchGetFeedSize(sync_, &feedSize_); rc != 0) {
        return fail("syncSearchInitHandle error", false, rc);
    }
    if (int rc = syncSearchGetFeedUnitSize(sync_, &feedUnitSize_); rc != 0) {
        return fail("syncSearchInitHandle error", false, rc);
    }
    if (int rc = syncSearchGetNumPair(sync_, &pairCount_); rc != 0) {
        return fail("syncSearchGetNumPair error", false, rc);
    }
    for (File& f : files_) {
        try {
            // One slice is the most analyseSlice writes at a time, so each file's buffer is used
            // again for every slice.
            f.features.assign(size_t(feedSize_), 0);
        } catch (const std::bad_alloc&) {
            return fail("malloc error", true, kRunFailed);
        }
    }
    return 0;
}

// Analyses bytes / featureSize frames of file index into its feature buffer.
// Answers 1 when the run was cancelled.
int SoundMatchingRun::analyseSlice(int index, int64_t bytes)
{
    File& f = files_[size_t(index)];
    const int channels = f.header.channels;
    const size_t frameBytes = size_t(frameSize_) * size_t(channels) * 2;
    const int64_t frames = bytes / featureSize_;
    int16_t* s = f.samples.data();
    for (int64_t k = 0; k < frames; ++k) {
        // The caller has checked the flag just before the call, so the first frame needs no check
        // of its own.
        if (k > 0 && cancelled()) {
            return 1;
        }
        // inputSize was worked out from the header, so a file with less sound than its header says
        // ends here as a failure.
        if (std::fread(s, 1, frameBytes, f.file) != frameBytes) {
            return fail("fread error", false, kRunFailed);
        }
        if (channels == 1) {
            // Spread to two channels in place, from the last sample backwards.
            for (int i = frameSize_ - 1; i >= 0; --i) {
                // Going forwards, the first step would write sample 0 over sample 1 before that
                // was read. Backwards, samples a b c become a a b b c c.
                s[2 * i + 1] = s[i];
                s[2 * i] = s[i];
            }
        } else if (channels > 2) {
            // Forwards is right here: the read place, i times the channels, is never behind the
            // write place 2 * i, so no sample is overwritten before it is read. Two-channel sound
            // already has this layout and is left alone.
            for (int i = 0; i < frameSize_; ++i) {
                s[2 * i] = s[size_t(i) * size_t(channels)];
                s[2 * i + 1] = s[size_t(i) * size_t(channels) + 1];
            }
        }
        // Record k goes to its own place in the buffer, so the records lie one after another as
        // the search is fed them.
        if (int rc = featureAnalysisProcessing(f.analyser, s, f.features.data() + k * featureSize_); rc != 0) {
            return fail("featureAnalysisProcessing error", false, rc);
        }
    }
    return 0;
}

// Feeds every file the slice at the same position, lets the search work on each pair, and stops
// early once the library reports that it is done. Without that report it goes on to the end of the
// longest file.
int SoundMatchingRun::feedAndEvaluate()
{
    int64_t longest = 0;
    for (const File& f : files_) {
        longest = std::max(longest, f.inputSize);
    }
    for (int64_t pos = 0; pos < longest; pos += feedSize_) {
        if (cancelled()) {
            return 1;
        }
        for (int i = 0; i < int(files_.size()); ++i) {
            if (i > 0 && cancelled()) {
                return 1;
            }
            const int64_t size = files_[size_t(i)].inputSize;
            // True when less than one feed unit is left. A shorter file drops out here while the
            // longer ones go on.
            if (pos + feedUnitSize_ - 1 >= size) {
                continue; // this file's records are all fed
            }
            const int64_t rest = size - pos;
            // The last slice is cut to whole feed units. With 3920 bytes, slices of 1600 and units
            // of 64, the third slice starts at 3200 with 720 bytes left; 704 are fed and the last
            // 16 are not used.
            const int64_t bytes = rest <= feedSize_ ? rest - rest % feedUnitSize_ : feedSize_;
            const File& f = files_[size_t(i)];
            if (!f.records) {
                if (int rc = analyseSlice(i, bytes); rc != 0) {
                    return rc;
                }
            }
            // Ready records are fed from the caller's memory at pos, while the feature buffer
            // holds just the current slice and is fed from its start.
            const uint8_t* slice = f.records ? f.records + pos : f.features.data();
            const int rc = syncSearchFeedInputData(sync_, i, slice, int(bytes));
            if (rc != 0) {
                return fail(hexCode("syncSearchFeedInputData error", rc), false, rc);
            }
        }
        for (int p = 0; p < pairCount_; ++p) {
            if (int rc = syncSearchPartialProcessingPair(sync_, p); rc != 0) {
                return fail(hexCode("syncSearchPartialProcessingPair error", rc), false, rc);
            }
        }
        int done = 0;
        if (int rc = syncSearchGetProcessingStatus(sync_, &done); rc != 0) {
            return fail(hexCode("syncSearchGetProcessingStatus error", rc), false, rc);
        }
        // Asked after all pairs have been processed, so the answer takes in the slice just fed.
        if (done) {
            break;
        }
    }
    return 0;
}

int SoundMatchingRun::collectResults()
{
    // One result per movie after the first. start() has refused fewer than two inputs, so this is
    // at least 1.
    const size_t count = files_.size() - 1;
    std::vector<int32_t> delays;
    std::vector<double> scores;
    std::vector<double> confidences;
    try {
        delays.assign(count, 0);
    } catch (const std::bad_alloc&) {
        return fail("malloc error (p_delay)", true, kRunFailed);
    }
    try {
        scores.assign(count, 0.0);
    } catch (const std::bad_alloc&) {
        return fail("malloc error (p_score)", true, kRunFailed);
    }
    try {
        confidences.assign(count, 0.0);
    } catch (const std::bad_alloc&) {
        return fail("malloc error (p_confidence)", true, kRunFailed);
    }
    if (int rc = syncSearchGetResultMulti(sync_, int(count), delays.data(), scores.data(), confidences.data());
        rc != 0) {
        return fail("syncSearchGetResultMulti error", false, rc);
    }
    // The table of the results, one row per movie after the first: a debug line.
    {
        std::string table = "delay(sec)\tscore\tconfidence";
        for (size_t i = 0; i < count; ++i) {
            char row[96];
            std::snprintf(row, sizeof row, "\n%.4f\t%.4g\t%.4g", double(delays[i]) / double(samplingRate_), scores[i],
                          confidences[i]);
            table += row;
        }
        logsink::write(LogLevel::Debug, "sync", table);
    }

    // Kept even when the match is rejected below, so the scores can still be looked at.
    owner_.lastScores_ = scores;
    std::vector<double> offsets;
    bool matched = true;
    for (size_t i = 0; i < count; ++i) {
        // A score of exactly 0 counts as no match, and one such movie discards the offsets of all:
        // scores 3.1 and 0 leave none. Delays are in samples, so 12000 at 8000 Hz is 1.5 s.
        if (scores[i] != 0.0) {
            offsets.push_back(double(delays[i]) / double(samplingRate_));
        } else {
            matched = false;
        }
    }
    if (matched) {
        owner_.startTimeInSeconds_ = std::move(offsets);
    } else {
        owner_.startTimeInSeconds_.reset();
    }
    // 0 says that the search ran to its end, not that the movies matched; the owner's
    // startTimeInSeconds tells that.
    return 0;
}

// Clears the owner's results before anything can fail, so a run that ends early does not leave
// those of the run before.
int SoundMatchingRun::start(size_t count)
{
    owner_.startTimeInSeconds_.reset();
    owner_.lastScores_.clear();
    owner_.lastFailure_.clear();
    owner_.getMatchingVersion();
    if (count < 2) {
        return fail("syncSearchSetNumStream error", false, kRunFailed);
    }
    sync_ = syncSearchGetHandle();
    if (!sync_) {
        return fail("syncSearchGetHandle() error", true, kRunFailed);
    }
    return 0;
}

int SoundMatchingRun::search(double range)
{
    if (int rc = configureSearch(range); rc != 0) {
        return rc;
    }
    if (int rc = feedAndEvaluate(); rc != 0) {
        return rc;
    }
    return collectResults();
}

int SoundMatchingRun::run(const QStringList& paths, double range)
{
    if (int rc = start(size_t(paths.size())); rc != 0) {
        return rc;
    }
    if (int rc = openFiles(paths); rc != 0) {
        return rc;
    }
    return search(range);
}

// The analysers are opened for their record size and sampling rate; no sound is read and no file
// is opened.
int SoundMatchingRun::runOnRecords(const std::vector<std::vector<uint8_t>>& records, double range)
{
    if (int rc = start(records.size()); rc != 0) {
        return rc;
    }
    if (int rc = openAnalysers(records.size()); rc != 0) {
        return rc;
    }
    for (size_t i = 0; i < records.size(); ++i) {
        // Points into the caller's vectors without copying, so they must stay unchanged until
        // search() returns.
        files_[i].records = records[i].data();
        // An incomplete last record is dropped: with records of 16 bytes, 1000 bytes count as 992.
        files_[i].inputSize = int64_t(records[i].size()) / featureSize_ * featureSize_;
    }
    return search(range);
}

} // namespace orbalo
