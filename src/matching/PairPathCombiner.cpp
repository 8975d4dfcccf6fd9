/*
 * Turns pairwise delays and scores into one delay and score per stream, measured against stream 0.
 * A small lookup class reads a pair in either direction, adds up delays along a path and finds its
 * weakest score. The three- and four-stream routines use it to set the direct pair against detours
 * through other streams. Running caps carry over between targets, so the order in which targets
 * and paths are tried affects the scores.
 */
#include "matching/PairPathCombiner.h"

#include <algorithm>

namespace orbalo {

namespace soundmatch {
namespace {

// Index of pair (i, j), i < j, in the mode-0 pair order.
int pairIndex(int streamCount, int i, int j)
{
    // With four streams the order is (0,1), (0,2), (0,3), (1,2), (1,3), (2,3), so (1,3) gives 4.
    // The callers index with the result, so i and j must be different, valid streams.
    int index = 0;
    for (int first = 0; first < streamCount; ++first) {
        for (int second = first + 1; second < streamCount; ++second) {
            if (first == i && second == j) {
                return index;
            }
            ++index;
        }
    }
    return -1;
}

class Combiner {
public:
    Combiner(int streamCount, const std::vector<PairResult>& pairs) : count_(streamCount), pairs_(pairs) { }

    // d(i, j) for any i != j: d(j, i) = -d(i, j).
    int64_t d(int i, int j) const
    {
        // Widening before the negation keeps even the smallest 32-bit delay from overflowing.
        return i < j ? pairs_[size_t(pairIndex(count_, i, j))].delay
                     : -int64_t(pairs_[size_t(pairIndex(count_, j, i))].delay);
    }
    double s(int i, int j) const
    {
        const int a = std::min(i, j);
        const int b = std::max(i, j);
        return pairs_[size_t(pairIndex(count_, a, b))].score;
    }

    // The delay of `target` along the path 0 -> ... -> target through the listed
    // streams: d(0, v1) + d(v1, v2) + ... + d(vn, target). Its score is the
    // smallest confidence on the way.
    int64_t pathDelay(const std::vector<int>& path) const
    {
        int64_t sum = 0;
        int from = 0;
        for (int v : path) {
            // For the path {2, 1}, d(0,2) = 150 and d(1,2) = 50 add up to 150 - 50 = 100 for
            // stream 1.
            sum += d(from, v);
            from = v;
        }
        return sum;
    }
    double pathMinimum(const std::vector<int>& path) const
    {
        double m = 1e300;
        int from = 0;
        for (int v : path) {
            m = std::min(m, s(from, v));
            from = v;
        }
        return m;
    }
    bool pathPositive(const std::vector<int>& path) const
    {
        int from = 0;
        for (int v : path) {
            if (!(s(from, v) > 0.0)) {
                return false;
            }
            from = v;
        }
        return true;
    }

private:
    int count_;
    // Only a reference is held, so the vector must outlive this object.
    const std::vector<PairResult>& pairs_;
};

std::vector<StreamResult> combineThree(const Combiner& c)
{
    // k0 caps the direct scores and k1 the detours, both carried from stream 1 to stream 2. Direct
    // scores of 3 and 5 therefore become 3 and min(3, 5) = 3.
    double k0 = 100.0;
    double k1 = 100.0;
    std::vector<StreamResult> out(2);
    for (int target : {1, 2}) {
        const int other = 3 - target;
        StreamResult& r = out[size_t(target - 1)];
        if (c.s(0, target) > 0.0) {
            r.score = std::min(k0, c.s(0, target));
            k0 = r.score;
            r.delay = int32_t(c.d(0, target));
        }
        if (c.s(0, other) > 0.0 && c.s(other, target) != 0.0) {
            const double p = std::min({k1, c.s(0, other), c.s(other, target)});
            k1 = p;
            // The test is strict, so a tie keeps the direct delay.
            if (p > r.score) {
                r.score = p;
                r.delay = int32_t(c.pathDelay({other, target}));
            }
        }
    }
    return out;
}

std::vector<StreamResult> combineFour(const Combiner& c)
{
    // A cap belongs to a position in the path lists and is shared by the three targets. Direct
    // scores are not capped here.
    double caps[3] = {100.0, 100.0, 100.0}; // k1, k2, k3
    // Indirect paths per target in the order tried, with the cap each uses.
    struct Path {
        int cap;
        std::vector<int> via; // streams after 0, ending with the target
    };
    const std::vector<std::vector<Path>> paths = {
        {{0, {2, 1}}, {1, {3, 1}}, {2, {2, 3, 1}}},
        {{0, {1, 2}}, {1, {3, 2}}, {2, {1, 3, 2}}},
        {{0, {1, 3}}, {1, {2, 3}}, {2, {1, 2, 3}}},
    };
    std::vector<StreamResult> out(3);
    for (int target = 1; target <= 3; ++target) {
        StreamResult& r = out[size_t(target - 1)];
        if (c.s(0, target) > 0.0) {
            r = {int32_t(c.d(0, target)), c.s(0, target)};
        }
        for (const Path& p : paths[size_t(target - 1)]) {
            if (!c.pathPositive(p.via)) {
                continue;
            }
            double& cap = caps[p.cap];
            const double score = std::min(cap, c.pathMinimum(p.via));
            // The cap drops even if this path then loses, so a weak detour for stream 1 also
            // limits the same position for streams 2 and 3. A skipped path leaves it alone.
            cap = score;
            if (score > r.score) {
                r = {int32_t(c.pathDelay(p.via)), score};
            }
        }
    }
    return out;
}

} // namespace

std::vector<StreamResult> combinePairResults(int streamCount, const std::vector<PairResult>& pairs)
{
    const Combiner c(streamCount, pairs);
    switch (streamCount) {
    case 2: return {StreamResult{pairs[0].delay, pairs[0].score}};
    case 3: return combineThree(c);
    case 4: return combineFour(c);
    default: return {};
    }
}

} // namespace soundmatch

} // namespace orbalo
