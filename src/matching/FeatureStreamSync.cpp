/*
 * Drives one synchronisation handle from set-up to result for streams already in memory. The
 * setters run before QUAVEL_sync_init_handle; after it, each round feeds the next slice of the
 * streams that still have data, re-evaluates the pairs and asks whether all is settled. A failure
 * code checked along the way ends the run and becomes the status, and the handle is freed on every
 * way out.
 */
#include "matching/FeatureStreamSync.h"

#include "matching/QuavelSync.h"
#include "matching/QuavelTypes.h"

#include <algorithm>
#include <memory>

namespace quavel {

FeatureStreamSyncResult syncFeatureStreams(const std::vector<std::vector<uint8_t>>& streams, int searchAreaSamples)
{
    FeatureStreamSyncResult result;
    std::unique_ptr<QuavelSyncHandle, void (*)(QuavelSyncHandle*)> h(QUAVEL_sync_get_handle(), QUAVEL_sync_free_handle);
    if (!h) {
        result.status = kErrAllocation;
        return result;
    }
    const int n = int(streams.size());
    auto fail = [&](int rc) {
        result.status = rc;
        return result;
    };
    if (int rc = QUAVEL_sync_set_num_stream(h.get(), n); rc != kOk) {
        return fail(rc);
    }
    if (int rc = QUAVEL_sync_set_sync_mode(h.get(), 0); rc != kOk) {
        return fail(rc);
    }
    int64_t longest = 0;
    for (int i = 0; i < n; ++i) {
        // Drops a trailing partial record: 1000 bytes count as 992. The feeding loop repeats this
        // sum and must agree with it, since the handle is told this size.
        const int64_t size = int64_t(streams[size_t(i)].size()) / kFeatureBytes * kFeatureBytes;
        // The setter takes an int, so a larger size would not survive the cast below.
        if (size > INT32_MAX) {
            return fail(kErrFeedOverrun);
        }
        if (int rc = QUAVEL_sync_set_input_size(h.get(), i, int(size)); rc != kOk) {
            return fail(rc);
        }
        longest = std::max(longest, size);
    }
    if (searchAreaSamples != 0) {
        if (int rc = QUAVEL_sync_set_search_area(h.get(), searchAreaSamples); rc != kOk) {
            return fail(rc);
        }
    }
    if (int rc = QUAVEL_sync_init_handle(h.get()); rc != kOk) {
        return fail(rc);
    }
    int pairs = 0;
    QUAVEL_sync_get_num_pair(h.get(), &pairs);
    for (int64_t pos = 0; pos < longest; pos += kFeedBytes) {
        for (int i = 0; i < n; ++i) {
            const int64_t size = int64_t(streams[size_t(i)].size()) / kFeatureBytes * kFeatureBytes;
            // True when less than one feed unit is left, so a short stream drops out while longer
            // ones go on.
            if (pos + kFeedUnitBytes - 1 >= size) {
                continue;
            }
            const int64_t rest = size - pos;
            // The last slice is cut to whole feed units; a remainder smaller than that is not fed.
            const int64_t bytes = rest <= kFeedBytes ? rest - rest % kFeedUnitBytes : kFeedBytes;
            if (int rc = QUAVEL_sync_feed_input_data(h.get(), i, streams[size_t(i)].data() + pos, int(bytes));
                rc != kOk) {
                return fail(rc);
            }
        }
        ++result.slicesFed;
        for (int p = 0; p < pairs; ++p) {
            if (int rc = QUAVEL_sync_partial_processing_pair(h.get(), p); rc != kOk) {
                return fail(rc);
            }
        }
        int done = 0;
        if (int rc = QUAVEL_sync_get_processing_status(h.get(), &done); rc != kOk) {
            return fail(rc);
        }
        if (done) {
            result.settled = true;
            break;
        }
    }
    // Reached both when the pairs settled and when the data ran out; result.settled tells the two
    // apart.
    result.delays.assign(size_t(n - 1), 0);
    result.scores.assign(size_t(n - 1), 0.0);
    std::vector<double> confidences(size_t(n - 1));
    if (int rc = QUAVEL_sync_get_result_multi(h.get(), n - 1, result.delays.data(), result.scores.data(),
                                              confidences.data());
        rc != kOk) {
        return fail(rc);
    }
    return result;
}

} // namespace quavel
