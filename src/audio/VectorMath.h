#pragma once
// Small float kernels of the speed-control engine, written with four-lane
// vectors so that the compiler maps them onto SSE registers. The sums are
// accumulated lane-wise in four independent vectors and added at the end.
#include <cstring>

namespace orbalo {

namespace vmath {

typedef float Lanes4 __attribute__((vector_size(16)));

inline Lanes4 loadLanes(const float* p)
{
    Lanes4 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

inline float laneSum(Lanes4 v)
{
    return (v[0] + v[2]) + (v[1] + v[3]);
}

// Sum of a[k] * b[k] for k < n.
inline float dot(const float* a, const float* b, int n)
{
    Lanes4 acc0{}, acc1{}, acc2{}, acc3{};
    int k = 0;
    for (; k + 16 <= n; k += 16) {
        acc0 += loadLanes(a + k) * loadLanes(b + k);
        acc1 += loadLanes(a + k + 4) * loadLanes(b + k + 4);
        acc2 += loadLanes(a + k + 8) * loadLanes(b + k + 8);
        acc3 += loadLanes(a + k + 12) * loadLanes(b + k + 12);
    }
    for (; k + 4 <= n; k += 4) {
        acc0 += loadLanes(a + k) * loadLanes(b + k);
    }
    float sum = laneSum((acc0 + acc1) + (acc2 + acc3));
    for (; k < n; ++k) {
        sum += a[k] * b[k];
    }
    return sum;
}

// Sum of (a[k] - b[k])^2 for k < n.
inline float squaredDistance(const float* a, const float* b, int n)
{
    Lanes4 acc0{}, acc1{}, acc2{}, acc3{};
    int k = 0;
    for (; k + 16 <= n; k += 16) {
        const Lanes4 d0 = loadLanes(a + k) - loadLanes(b + k);
        const Lanes4 d1 = loadLanes(a + k + 4) - loadLanes(b + k + 4);
        const Lanes4 d2 = loadLanes(a + k + 8) - loadLanes(b + k + 8);
        const Lanes4 d3 = loadLanes(a + k + 12) - loadLanes(b + k + 12);
        acc0 += d0 * d0;
        acc1 += d1 * d1;
        acc2 += d2 * d2;
        acc3 += d3 * d3;
    }
    for (; k + 4 <= n; k += 4) {
        const Lanes4 d = loadLanes(a + k) - loadLanes(b + k);
        acc0 += d * d;
    }
    float sum = laneSum((acc0 + acc1) + (acc2 + acc3));
    for (; k < n; ++k) {
        const float d = a[k] - b[k];
        sum += d * d;
    }
    return sum;
}

// dst[k] = src[k] * w.
inline void scaleInto(float* dst, const float* src, float w, int n)
{
    for (int k = 0; k < n; ++k) {
        dst[k] = src[k] * w;
    }
}

// dst[k] += src[k] * w.
inline void addScaled(float* dst, const float* src, float w, int n)
{
    for (int k = 0; k < n; ++k) {
        dst[k] += src[k] * w;
    }
}

} // namespace vmath

} // namespace orbalo
