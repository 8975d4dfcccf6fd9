/*
 * Counts the bits that a block of one stream shares with a second stream at a run of start units,
 * with a choice of instruction sets. Callers pick a path from the processor flags with
 * bestOverlapPath, turn it into a function pointer with blockOverlapFunction and call that for
 * block after block. The two scalar paths share one loop and differ in the bit counter they pass
 * to it; the AVX2 path has its own loop over 32-byte vectors. No state is kept between calls.
 */
#include "matching/BlockOverlap.h"

#include "matching/CpuFeatures.h"
#include "matching/MatchingTypes.h"

#include <bit>
#include <cstring>
#include <initializer_list>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define MATCHING_X86 1
#endif

namespace orbalo {

namespace soundmatch {
namespace {

constexpr int kBlockBytes = kBlockUnits * kFeatureBytes; // 256
constexpr int kBlockWords = kBlockBytes / 8;             // 32

// Copying through memcpy allows any alignment. Byte order doesn't matter, since the words are only
// ANDed and counted.
inline uint64_t loadWord(const uint8_t* p)
{
    uint64_t w;
    std::memcpy(&w, p, sizeof w);
    return w;
}

// Shared body of the scalar paths; the instruction set is decided by the
// target of the function that inlines it.
template <typename Pop>
__attribute__((always_inline)) inline void overlapScalar(const uint8_t* block, const uint8_t* units, int64_t xFirst,
                                                         int64_t xEnd, int32_t* out, Pop pop)
{
    // The block stays the same for every x, so its words are loaded once, outside the loop.
    uint64_t a[kBlockWords];
    for (int i = 0; i < kBlockWords; ++i) {
        a[i] = loadWord(block + 8 * i);
    }
    for (int64_t x = xFirst; x < xEnd; ++x) {
        const uint8_t* b = units + x * kFeatureBytes;
        int32_t sum = 0;
        for (int i = 0; i < kBlockWords; ++i) {
            sum += pop(a[i] & loadWord(b + 8 * i));
        }
        // The index is x itself, not x - xFirst, so out needs room up to xEnd - 1. An empty range
        // writes nothing.
        out[x] = sum;
    }
}

// Bit count without any special instruction (what std::popcount compiles to on
// a plain x86-64 target is a library call, so spell it out).
inline int popPortable(uint64_t v)
{
    // Sums bits in pairs, then nibbles, then bytes; the multiplication gathers the eight byte
    // counts in the top byte, where at most 64 fits easily. A byte 0xFF goes 0xAA, 0x44, 0x08.
    v = v - ((v >> 1) & 0x5555555555555555ull);
    v = (v & 0x3333333333333333ull) + ((v >> 2) & 0x3333333333333333ull);
    v = (v + (v >> 4)) & 0x0F0F0F0F0F0F0F0Full;
    return int((v * 0x0101010101010101ull) >> 56);
}

void overlapPortable(const uint8_t* block, const uint8_t* units, int64_t xFirst, int64_t xEnd, int32_t* out)
{
    overlapScalar(block, units, xFirst, xEnd, out, popPortable);
}

#ifdef MATCHING_X86
// Expands to the popcnt instruction once inlined into a function built for it.
struct PopInstruction {
    __attribute__((always_inline)) int operator()(uint64_t v) const { return __builtin_popcountll(v); }
};

__attribute__((target("popcnt"))) void overlapPopcnt(const uint8_t* block, const uint8_t* units, int64_t xFirst,
                                                     int64_t xEnd, int32_t* out)
{
    overlapScalar(block, units, xFirst, xEnd, out, PopInstruction{});
}

// Nibble-table population count on 32 bytes; the byte counts of the eight
// vectors of a block are summed (at most 64 per byte) before the one widening
// step.
__attribute__((target("avx2"))) void overlapAvx2(const uint8_t* block, const uint8_t* units, int64_t xFirst,
                                                 int64_t xEnd, int32_t* out)
{
    // The 16 counts appear twice because the shuffle looks up each 128-bit half separately.
    const __m256i table = _mm256_setr_epi8(0, 1, 1, 2, 1, 2, 2, 3, 1, 2, 2, 3, 2, 3, 3, 4, 0, 1, 1, 2, 1, 2, 2, 3, 1, 2,
                                           2, 3, 2, 3, 3, 4);
    const __m256i low = _mm256_set1_epi8(0x0F);
    __m256i a[8];
    for (int i = 0; i < 8; ++i) {
        a[i] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(block + 32 * i));
    }
    for (int64_t x = xFirst; x < xEnd; ++x) {
        const uint8_t* b = units + x * kFeatureBytes;
        __m256i bytes = _mm256_setzero_si256();
        for (int i = 0; i < 8; ++i) {
            const __m256i v = _mm256_and_si256(a[i], _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + 32 * i)));
            const __m256i lo = _mm256_shuffle_epi8(table, _mm256_and_si256(v, low));
            // There is no 8-bit shift, so 16-bit lanes are shifted and the mask drops the bits
            // that cross over from the neighbouring byte.
            const __m256i hi = _mm256_shuffle_epi8(table, _mm256_and_si256(_mm256_srli_epi16(v, 4), low));
            bytes = _mm256_add_epi8(bytes, _mm256_add_epi8(lo, hi));
        }
        // Against zero, this adds each group of eight byte counts into a 64-bit lane; the four
        // lanes are then folded into one total, at most 2048.
        const __m256i sums = _mm256_sad_epu8(bytes, _mm256_setzero_si256());
        const __m128i half = _mm_add_epi64(_mm256_castsi256_si128(sums), _mm256_extracti128_si256(sums, 1));
        out[x] = int32_t(_mm_cvtsi128_si64(half) + _mm_extract_epi64(half, 1));
    }
}
#endif

} // namespace

BlockOverlapFunction blockOverlapFunction(OverlapPath path)
{
    switch (path) {
#ifdef MATCHING_X86
    case OverlapPath::Popcnt: return overlapPopcnt;
    case OverlapPath::Avx2: return overlapAvx2;
#endif
    // On builds without the x86 paths every request ends here, so the pointer is never null.
    default: return overlapPortable;
    }
}

bool overlapPathAvailable(OverlapPath path, uint32_t cpuFeatures)
{
    switch (path) {
    case OverlapPath::Portable: return true;
#ifdef MATCHING_X86
    case OverlapPath::Popcnt: return (cpuFeatures & kCpuPopcnt) != 0;
    case OverlapPath::Avx2: return (cpuFeatures & kCpuAvx2) != 0;
#endif
    default: return false;
    }
}

OverlapPath bestOverlapPath(uint32_t cpuFeatures)
{
    // The order is the preference: flags 0x30000 give Avx2, while 0x10000 fails that test and
    // gives Popcnt.
    for (OverlapPath p : {OverlapPath::Avx2, OverlapPath::Popcnt}) {
        if (overlapPathAvailable(p, cpuFeatures)) {
            return p;
        }
    }
    return OverlapPath::Portable;
}

const char* overlapPathName(OverlapPath path)
{
    switch (path) {
    case OverlapPath::Popcnt: return "popcnt";
    case OverlapPath::Avx2: return "avx2";
    default: return "portable";
    }
}

// Gives 0 to 128. AudioSyncCompare::feed builds its running bit totals, and from them the window
// coefficients, on this count.
int unitBitCount(const uint8_t* unit)
{
    return popPortable(loadWord(unit)) + popPortable(loadWord(unit + 8));
}

} // namespace soundmatch

} // namespace orbalo
