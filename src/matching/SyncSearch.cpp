/*
 * Drives the delay search for two to four streams by running one comparer per stream pair. The
 * setters record the configuration, initialisation builds the comparers from it, and each feed is
 * passed to the pairs that contain the stream. Evaluating a pair copies its current delay and
 * confidence into the handle, where the status and result calls read them. Changing the stream
 * count, the mode or an input size discards the comparers, so initialisation must follow before
 * more feeding.
 */
#include "matching/SyncSearch.h"

#include "matching/AudioSyncCompare.h"
#include "matching/CpuFeatures.h"
#include "matching/PairPathCombiner.h"
#include "matching/MatchingTypes.h"

#include <array>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

namespace orbalo {

using namespace soundmatch;

struct SyncSearchHandle {
    // Owned here; only the first pairCount entries are set once initialisation has succeeded.
    std::array<std::unique_ptr<AudioSyncCompare>, kMaxPairs> pairs;
    std::array<int32_t, kMaxPairs> bestDelay{};
    std::array<float, kMaxPairs> confidence{};
    // Set when a pair's result is final, and cleared only by initialisation.
    std::array<bool, kMaxPairs> done{};
    int resultCount = 0;
    int streamCount = 0;
    int pairCount = 0;
    // Bytes declared per stream; 0 means not set yet.
    std::array<int64_t, kMaxStreams> inputSize{};
    // Records accepted per stream, counted in 16-byte units unlike inputSize.
    std::array<int64_t, kMaxStreams> fedFrames{};
    // -1 matches no pair table, so initialisation fails until a mode has been chosen.
    int syncMode = -1;
    bool force = false; // re-evaluate finished pairs too (then the search never reports done)
    int64_t searchArea = 0;
    bool initialised = false;
    uint32_t cpuFeatures = 0;
};

namespace {

struct PairStreams {
    int first;
    int second;
};

// ga_stream_id: the streams of each pair, by mode and stream count.
const std::vector<PairStreams>* pairTable(int mode, int streams)
{
    // This order must stay the one pairIndex in PairPathCombiner.cpp counts in, because mode-0
    // results are handed over by position.
    static const std::vector<PairStreams> every[3] = {
        {{0, 1}},
        {{0, 1}, {0, 2}, {1, 2}},
        {{0, 1}, {0, 2}, {0, 3}, {1, 2}, {1, 3}, {2, 3}},
    };
    // Entry p pairs stream 0 with stream p + 1, so in this mode the pair results are already the
    // stream results.
    static const std::vector<PairStreams> firstWithEach[3] = {
        {{0, 1}},
        {{0, 1}, {0, 2}},
        {{0, 1}, {0, 2}, {0, 3}},
    };
    if (streams < 2 || streams > kMaxStreams || (mode != 0 && mode != 1)) {
        return nullptr;
    }
    return mode == 0 ? &every[streams - 2] : &firstWithEach[streams - 2];
}

bool sizesSet(const SyncSearchHandle* h)
{
    if (h->streamCount < 2 || h->streamCount > kMaxStreams) {
        return false;
    }
    for (int i = 0; i < h->streamCount; ++i) {
        if (h->inputSize[size_t(i)] <= 0) {
            return false;
        }
    }
    return true;
}

// Configuration changes after initialisation need a new initialisation.
void dropPairs(SyncSearchHandle* h)
{
    // Resetting pairCount together with the pointers keeps the loops over pairs from reaching an
    // empty entry.
    for (auto& p : h->pairs) {
        p.reset();
    }
    h->initialised = false;
    h->pairCount = 0;
}

} // namespace

SyncSearchHandle* syncSearchGetHandle()
{
    auto* h = new (std::nothrow) SyncSearchHandle;
    if (h) {
        h->cpuFeatures = get_feature_flags_quavel();
    }
    return h;
}

void syncSearchFreeHandle(SyncSearchHandle* handle)
{
    // The comparers go with the handle, and a null handle is harmless to delete.
    delete handle;
}

int syncSearchSetNumStream(SyncSearchHandle* handle, int count)
{
    if (!handle) {
        return kErrNullHandle;
    }
    if (count < 2 || count > kMaxStreams) {
        return kErrStreamCount;
    }
    dropPairs(handle);
    handle->streamCount = count;
    // Sizes belong to the old set of streams, so they must be declared again after every call that
    // sets the count, even to the same value.
    handle->inputSize.fill(0);
    return kOk;
}

int syncSearchSetSyncMode(SyncSearchHandle* handle, int mode)
{
    if (!handle) {
        return kErrNullHandle;
    }
    if (mode != 0 && mode != 1) {
        return kErrSyncMode;
    }
    dropPairs(handle);
    handle->syncMode = mode;
    return kOk;
}

int syncSearchSetInputSize(SyncSearchHandle* handle, int stream, int bytes)
{
    if (!handle) {
        return kErrNullHandle;
    }
    if (handle->streamCount == 0) {
        return kErrCountNotSet;
    }
    if (stream < 0 || stream >= handle->streamCount) {
        return kErrStreamIndex;
    }
    // A negative size and one that is merely too small get different codes: -1 gives kErrFeedSize,
    // 10239 gives kErrTooShort.
    if (bytes < 0) {
        return kErrFeedSize;
    }
    if (bytes < kMinInputBytes) {
        return kErrTooShort;
    }
    dropPairs(handle);
    handle->inputSize[size_t(stream)] = bytes;
    return kOk;
}

int syncSearchSetSearchArea(SyncSearchHandle* handle, int samples)
{
    if (!handle) {
        return kErrNullHandle;
    }
    if (samples < 1) {
        return kErrNullPointer;
    }
    // Unlike the other settings this one keeps the comparers and their data. Since values below 1
    // are refused, a handle that has been given a limit cannot go back to unlimited.
    handle->searchArea = samples;
    for (int p = 0; p < handle->pairCount; ++p) {
        handle->pairs[size_t(p)]->setSearchWidth(samples);
    }
    return kOk;
}

int syncSearchInitHandle(SyncSearchHandle* handle)
{
    if (!handle) {
        return kErrNullHandle;
    }
    if (handle->streamCount < 2 || handle->streamCount > kMaxStreams) {
        return kErrStreamCount;
    }
    if (!sizesSet(handle)) {
        return kErrSizeNotSet;
    }
    const auto* table = pairTable(handle->syncMode, handle->streamCount);
    if (!table) {
        return kErrSyncMode;
    }
    // Initialising again starts from nothing: old comparers, fed counts and results all go, while
    // the configuration stays.
    dropPairs(handle);
    handle->fedFrames.fill(0);
    handle->bestDelay.fill(0);
    handle->confidence.fill(0.0f);
    handle->done.fill(false);
    handle->resultCount = 0;
    // Four streams make 4 * 3 / 2 = 6 pairs in mode 0 and 3 in mode 1.
    const int pairs =
        handle->syncMode == 0 ? handle->streamCount * (handle->streamCount - 1) / 2 : handle->streamCount - 1;
    if (pairs > int(table->size())) {
        return kErrStreamIndex;
    }
    try {
        for (int p = 0; p < pairs; ++p) {
            const PairStreams& s = (*table)[size_t(p)];
            auto record = std::make_unique<AudioSyncCompare>(handle->inputSize[size_t(s.first)],
                                                             handle->inputSize[size_t(s.second)], handle->cpuFeatures);
            // Passes 0 when no limit was ever set.
            record->setSearchWidth(handle->searchArea);
            handle->pairs[size_t(p)] = std::move(record);
        }
    } catch (const std::bad_alloc&) {
        // Running out of memory part way must not leave a half-built set, so the pairs made so far
        // are released.
        dropPairs(handle);
        return kErrAllocation;
    }
    // Published only after every comparer exists, so a failed initialisation leaves a count of 0.
    handle->pairCount = pairs;
    handle->initialised = true;
    return kOk;
}

int syncSearchGetFeedSize(SyncSearchHandle* handle, int* bytes)
{
    if (!handle) {
        return kErrNullHandle;
    }
    if (!bytes) {
        return kErrNullPointer;
    }
    *bytes = kFeedBytes;
    return kOk;
}

int syncSearchGetFeedUnitSize(SyncSearchHandle* handle, int* bytes)
{
    if (!handle) {
        return kErrNullHandle;
    }
    if (!bytes) {
        return kErrNullPointer;
    }
    *bytes = kFeedUnitBytes;
    return kOk;
}

int syncSearchGetNumPair(SyncSearchHandle* handle, int* count)
{
    if (!handle) {
        return kErrNullHandle;
    }
    if (!count) {
        return kErrNullPointer;
    }
    *count = handle->pairCount;
    return kOk;
}

int syncSearchGetMaxNumResult(SyncSearchHandle* handle, int* count)
{
    if (!handle) {
        return kErrNullHandle;
    }
    if (!count) {
        return kErrNullPointer;
    }
    *count = kMaxResults;
    return kOk;
}

int syncSearchFeedInputData(SyncSearchHandle* handle, int stream, const uint8_t* data, int bytes)
{
    if (!handle) {
        return kErrNullHandle;
    }
    if (!data) {
        return kErrNullPointer;
    }
    // Without comparers there is nowhere to put the data, so feeding has to wait for
    // initialisation.
    if (!handle->initialised) {
        return kErrSizeNotSet;
    }
    if (stream < 0 || stream >= handle->streamCount) {
        return kErrStreamIndex;
    }
    // The advertised slice size is not enforced; any positive multiple of 64 bytes passes, which
    // is four records or more.
    if (bytes < 1 || bytes % kFeedUnitBytes != 0) {
        return kErrFeedSize;
    }
    const int64_t frames = bytes / kFeatureBytes;
    // The declared size is rounded down to whole records. With 10240 bytes declared, 640 records
    // fit, so a single full slice of 1024 is refused.
    if (handle->fedFrames[size_t(stream)] + frames > handle->inputSize[size_t(stream)] / kFeatureBytes) {
        return kErrFeedOverrun;
    }
    const auto* table = pairTable(handle->syncMode, handle->streamCount);
    using Side = AudioSyncCompare::Side;
    // Check every pair first so that a refused feed changes nothing.
    for (int pass = 0; pass < 2; ++pass) {
        for (int p = 0; p < handle->pairCount; ++p) {
            const PairStreams& s = (*table)[size_t(p)];
            if (s.first != stream && s.second != stream) {
                continue;
            }
            AudioSyncCompare& record = *handle->pairs[size_t(p)];
            // A stream can be on either side: with three streams in mode 0, stream 1 is side B of
            // pair (0,1) and side A of pair (1,2). Each of these comparers is fed the same bytes.
            const Side side = s.first == stream ? Side::A : Side::B;
            const int rc = pass == 0 ? record.checkFeed(side, bytes) : record.feed(side, data, bytes);
            if (rc != kOk) {
                return rc;
            }
        }
    }
    // Counted once per feed, not once per pair, and only after every pair has accepted the data.
    handle->fedFrames[size_t(stream)] += frames;
    return kOk;
}

int syncSearchPartialProcessingPair(SyncSearchHandle* handle, int pair)
{
    if (!handle) {
        return kErrNullHandle;
    }
    if (handle->streamCount < 2 || handle->streamCount > kMaxStreams) {
        return kErrStreamCount;
    }
    if (!sizesSet(handle) || !handle->initialised) {
        return kErrSizeNotSet;
    }
    if (pair < 0 || pair >= handle->pairCount) {
        return kErrPairIndex;
    }
    AudioSyncCompare& record = *handle->pairs[size_t(pair)];
    if (handle->searchArea > 0) {
        record.setSearchWidth(handle->searchArea);
    }
    // A settled pair keeps its delay and costs nothing in later rounds. Changing the search area
    // afterwards does not reopen it.
    if (handle->done[size_t(pair)] && !handle->force) {
        return kOk;
    }
    // On failure the values from the previous round stay in place.
    if (int rc = record.findBestPathPartial(); rc != kOk) {
        return rc;
    }
    handle->bestDelay[size_t(pair)] = record.delaySamples();
    handle->confidence[size_t(pair)] = record.confidence();
    handle->resultCount = 1;
    // Both conditions are needed to settle a pair. Until then the stored delay and confidence are
    // provisional, yet the result call already reports them, so a search that runs out of data
    // still has an answer.
    if (record.readyToJudge() && record.confidence() > 1.1f) {
        handle->done[size_t(pair)] = true;
    }
    return kOk;
}

int syncSearchGetProcessingStatus(SyncSearchHandle* handle, int* done)
{
    if (!handle) {
        return kErrNullHandle;
    }
    if (!done) {
        return kErrNullPointer;
    }
    if (!handle->initialised) {
        return kErrSizeNotSet;
    }
    bool all = !handle->force;
    for (int p = 0; p < handle->pairCount; ++p) {
        // One unsettled pair is enough to keep the answer at 0.
        all = all && handle->done[size_t(p)];
    }
    *done = all ? 1 : 0;
    return kOk;
}

int syncSearchGetResultMulti(SyncSearchHandle* handle, int count, int32_t* delays, double* scores, double* confidences)
{
    if (!handle) {
        return kErrNullHandle;
    }
    if (!delays || !scores || !confidences || count < 1 || count > kMaxResults) {
        return kErrNullPointer;
    }
    // Only initialisation is required, not a finished search; a pair that was never evaluated
    // contributes delay 0 and score 0.
    if (!handle->initialised) {
        return kErrSizeNotSet;
    }
    std::vector<PairResult> pairs;
    for (int p = 0; p < handle->pairCount; ++p) {
        pairs.push_back({handle->bestDelay[size_t(p)], handle->confidence[size_t(p)]});
    }
    std::vector<StreamResult> results;
    if (handle->syncMode == 0) {
        // Needs all pairs in table order, which only mode 0 provides. A detour through another
        // stream may replace a direct delay here.
        results = combinePairResults(handle->streamCount, pairs);
    } else {
        for (const PairResult& p : pairs) {
            results.push_back({p.delay, p.score});
        }
    }
    for (int i = 0; i < count; ++i) {
        // The caller's arrays must hold count entries. Three streams give two results, so a count
        // of 5 fills the last three with delay 0 and score 0, and a count of 1 returns stream 1
        // only.
        const bool have = i < int(results.size());
        delays[i] = have ? results[size_t(i)].delay : 0;
        scores[i] = have ? results[size_t(i)].score : 0.0;
        confidences[i] = -1.0;
    }
    return kOk;
}

} // namespace orbalo
