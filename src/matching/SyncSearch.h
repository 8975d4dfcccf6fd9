#pragma once
// The synchronisation search: finds, for two to four feature streams, each
// stream's delay against the first one.
//
// Use: syncSearchGetHandle, then set the stream count, the mode, every
// stream's input size (and optionally the search area), syncSearchInitHandle;
// then rounds of syncSearchFeedInputData per stream and
// syncSearchPartialProcessingPair per pair until
// syncSearchGetProcessingStatus reports done or all data is fed; finally
// syncSearchGetResultMulti and syncSearchFreeHandle. Every call answers
// 0 or a code of MatchingTypes.h.
#include <cstddef>
#include <cstdint>

namespace orbalo {

struct SyncSearchHandle;

SyncSearchHandle* syncSearchGetHandle();
void syncSearchFreeHandle(SyncSearchHandle* handle);

int syncSearchSetNumStream(SyncSearchHandle* handle, int count);             // 2 ... 4
int syncSearchSetSyncMode(SyncSearchHandle* handle, int mode);               // 0: every pair, 1: first with each
int syncSearchSetInputSize(SyncSearchHandle* handle, int stream, int bytes); // at least 10240
int syncSearchSetSearchArea(SyncSearchHandle* handle, int samples);          // at least 1; never set: unlimited
int syncSearchInitHandle(SyncSearchHandle* handle);

int syncSearchGetFeedSize(SyncSearchHandle* handle, int* bytes);      // 16384
int syncSearchGetFeedUnitSize(SyncSearchHandle* handle, int* bytes); // 64
int syncSearchGetNumPair(SyncSearchHandle* handle, int* count);
int syncSearchGetMaxNumResult(SyncSearchHandle* handle, int* count); // 20

// Appends a stream's next feature records (a multiple of 64 bytes).
int syncSearchFeedInputData(SyncSearchHandle* handle, int stream, const uint8_t* data, int bytes);
// Re-evaluates one pair with the data fed so far.
int syncSearchPartialProcessingPair(SyncSearchHandle* handle, int pair);
// done = 1 when every pair has a final result.
int syncSearchGetProcessingStatus(SyncSearchHandle* handle, int* done);
// One result per stream after the first (count of them at most): delay in
// samples (positive when the common sound comes later in the first stream),
// score (0: no match) and confidence (always -1).
int syncSearchGetResultMulti(SyncSearchHandle* handle, int count, int32_t* delays, double* scores,
                                 double* confidences);

} // namespace orbalo
