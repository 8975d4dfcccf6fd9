/*
 * Asks the processor which instruction sets it has and packs the answers into one word of kCpu
 * bits, which the overlap code uses to choose a path. On other architectures the word is 0.
 */
#include "matching/CpuFeatures.h"

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

namespace orbalo {

using namespace soundmatch;

uint32_t get_feature_flags_quavel()
{
    uint32_t flags = 0;
#if defined(__x86_64__) || defined(__i386__)
    __builtin_cpu_init();
    struct Probe {
        bool present;
        uint32_t flag;
    };
    const Probe probes[] = {
        {bool(__builtin_cpu_supports("mmx")), kCpuMmx},       {bool(__builtin_cpu_supports("cmov")), kCpuCmov},
        {bool(__builtin_cpu_supports("fma")), kCpuFma},       {bool(__builtin_cpu_supports("bmi")), kCpuBmi1},
        {bool(__builtin_cpu_supports("bmi2")), kCpuBmi2},     {bool(__builtin_cpu_supports("aes")), kCpuAes},
        {bool(__builtin_cpu_supports("pclmul")), kCpuPclmul}, {bool(__builtin_cpu_supports("avx")), kCpuAvx},
        {bool(__builtin_cpu_supports("sse")), kCpuSse},       {bool(__builtin_cpu_supports("sse2")), kCpuSse2},
        {bool(__builtin_cpu_supports("sse3")), kCpuSse3},     {bool(__builtin_cpu_supports("ssse3")), kCpuSsse3},
        {bool(__builtin_cpu_supports("sse4.1")), kCpuSse41},  {bool(__builtin_cpu_supports("sse4.2")), kCpuSse42},
        {bool(__builtin_cpu_supports("popcnt")), kCpuPopcnt}, {bool(__builtin_cpu_supports("avx2")), kCpuAvx2},
    };
    for (const Probe& p : probes) {
        if (p.present) {
            flags |= p.flag;
        }
    }
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    // F16C is read straight from CPUID leaf 1; if that leaf is unavailable the call returns 0 and
    // the flag stays clear.
    if (__get_cpuid(1, &eax, &ebx, &ecx, &edx) && (ecx & bit_F16C)) {
        flags |= kCpuF16c;
    }
#endif
    return flags & get_detectable_feature_flags_quavel();
}

uint32_t get_detectable_feature_flags_quavel()
{
    // The union of the seventeen kCpu constants; bit 0x8 has none. A new flag must be added here
    // too, or the mask in get_feature_flags_quavel removes it.
    return 0x3FFF7u;
}

} // namespace orbalo
