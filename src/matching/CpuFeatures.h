#pragma once
// Processor feature flags, used to pick the vectorised code paths.
#include <cstdint>

namespace orbalo {

namespace soundmatch {

constexpr uint32_t kCpuMmx = 0x00001;
constexpr uint32_t kCpuCmov = 0x00002;
constexpr uint32_t kCpuFma = 0x00004;
constexpr uint32_t kCpuF16c = 0x00010;
constexpr uint32_t kCpuBmi1 = 0x00020;
constexpr uint32_t kCpuBmi2 = 0x00040;
constexpr uint32_t kCpuAes = 0x00080;
constexpr uint32_t kCpuPclmul = 0x00100;
constexpr uint32_t kCpuAvx = 0x00200;
constexpr uint32_t kCpuSse = 0x00400;
constexpr uint32_t kCpuSse2 = 0x00800;
constexpr uint32_t kCpuSse3 = 0x01000;
constexpr uint32_t kCpuSsse3 = 0x02000;
constexpr uint32_t kCpuSse41 = 0x04000;
constexpr uint32_t kCpuSse42 = 0x08000;
constexpr uint32_t kCpuPopcnt = 0x10000;
constexpr uint32_t kCpuAvx2 = 0x20000;

} // namespace soundmatch

// The flags this processor offers (a subset of get_detectable_feature_flags_quavel()).
uint32_t get_feature_flags_quavel();

// Every flag the query can report: 0x3FFF7.
uint32_t get_detectable_feature_flags_quavel();

} // namespace orbalo
