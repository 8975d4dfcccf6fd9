#pragma once
// The synchronisation search: finds, for two to four feature streams, each
// stream's delay against the first one.
//
// Use: QUAVEL_sync_get_handle, then set the stream count, the mode, every
// stream's input size (and optionally the search area), QUAVEL_sync_init_handle;
// then rounds of QUAVEL_sync_feed_input_data per stream and
// QUAVEL_sync_partial_processing_pair per pair until
// QUAVEL_sync_get_processing_status reports done or all data is fed; finally
// QUAVEL_sync_get_result_multi and QUAVEL_sync_free_handle. Every call answers
// 0 or a code of QuavelTypes.h.
#include <cstddef>
#include <cstdint>

struct QuavelSyncHandle;

QuavelSyncHandle* QUAVEL_sync_get_handle();
void QUAVEL_sync_free_handle(QuavelSyncHandle* handle);

int QUAVEL_sync_set_num_stream(QuavelSyncHandle* handle, int count);             // 2 ... 4
int QUAVEL_sync_set_sync_mode(QuavelSyncHandle* handle, int mode);               // 0: every pair, 1: first with each
int QUAVEL_sync_set_input_size(QuavelSyncHandle* handle, int stream, int bytes); // at least 10240
int QUAVEL_sync_set_search_area(QuavelSyncHandle* handle, int samples);          // at least 1; never set: unlimited
int QUAVEL_sync_init_handle(QuavelSyncHandle* handle);

int QUAVEL_sync_get_feed_size(QuavelSyncHandle* handle, int* bytes);      // 16384
int QUAVEL_sync_get_feed_unit_size(QuavelSyncHandle* handle, int* bytes); // 64
int QUAVEL_sync_get_num_pair(QuavelSyncHandle* handle, int* count);
int QUAVEL_sync_get_max_num_result(QuavelSyncHandle* handle, int* count); // 20

// Appends a stream's next feature records (a multiple of 64 bytes).
int QUAVEL_sync_feed_input_data(QuavelSyncHandle* handle, int stream, const uint8_t* data, int bytes);
// Re-evaluates one pair with the data fed so far.
int QUAVEL_sync_partial_processing_pair(QuavelSyncHandle* handle, int pair);
// done = 1 when every pair has a final result.
int QUAVEL_sync_get_processing_status(QuavelSyncHandle* handle, int* done);
// One result per stream after the first (count of them at most): delay in
// samples (positive when the common sound comes later in the first stream),
// score (0: no match) and confidence (always -1).
int QUAVEL_sync_get_result_multi(QuavelSyncHandle* handle, int count, int32_t* delays, double* scores,
                                 double* confidences);

