#pragma once
// Constants and result codes shared by the sound-feature analysis and the
// synchronisation search. Every operation answers 0 or one of the negative
// codes below (0x8000xxxx as a signed 32-bit value).
#include <cstdint>

namespace orbalo {

namespace soundmatch {

constexpr int32_t code(uint32_t value)
{
    return static_cast<int32_t>(value);
}

// General codes.
constexpr int32_t kOk = 0;
constexpr int32_t kErrGeneral = code(0x80000000u);     // null output pointer, FFT set-up failed
constexpr int32_t kErrNullPointer = code(0x80000001u); // null buffer or pointer, bad count
constexpr int32_t kErrAllocation = code(0x80000002u);  // memory could not be allocated
constexpr int32_t kErrNullHandle = code(0x80000004u);  // null handle

// Analysis codes.
constexpr int32_t kErrNotInitialised = code(0x80001001u); // analysis on a handle never initialised

// Search codes.
constexpr int32_t kErrTooShort = code(0x80002001u);    // too little input for the search
constexpr int32_t kErrStreamIndex = code(0x80002002u); // stream index out of range
constexpr int32_t kErrSizeNotSet = code(0x80002003u);  // an input size (or the set-up) is missing
constexpr int32_t kErrFeedSize = code(0x80002004u);    // negative, empty or unaligned size
constexpr int32_t kErrFeedOverrun = code(0x80002005u); // more data than the declared input size
constexpr int32_t kErrRange = code(0x80002006u);       // comparison range inconsistent with the data
constexpr int32_t kErrStreamCount = code(0x80002007u); // stream count not 2 ... 4
constexpr int32_t kErrSyncMode = code(0x80002008u);    // mode not 0 or 1
constexpr int32_t kErrPairIndex = code(0x80002009u);   // pair index out of range
constexpr int32_t kErrCountNotSet = code(0x80002010u); // stream count not set before an input size

// Analysis constants.
constexpr int kSamplingRate = 8000;  // Hz
constexpr int kFrameSamples = 64;    // sample frames per analysis frame (8 ms)
constexpr int kFeatureBytes = 16;    // one feature record: 128 lag flags
constexpr int kAnalysisWindow = 512; // samples in the analysis window
constexpr int kFftSize = 512;
constexpr int kBandCount = 5;

// Search constants.
constexpr int kFramesPerUnit = 4;                            // records OR-ed into one unit
constexpr int kUnitSamples = kFrameSamples * kFramesPerUnit; // 256 samples, 32 ms
constexpr int kWindowUnits = 64;                             // 2.048 s
constexpr int kBlockUnits = 16;                              // first-stream window step
constexpr int kMinInputBytes = 10240;                        // 640 records, 5.12 s
constexpr int kFeedBytes = 16384;                            // one slice: 1024 records, 8.192 s
constexpr int kFeedUnitBytes = 64;                           // feeds come in whole units
constexpr int kMaxStreams = 4;
constexpr int kMaxPairs = 6;
constexpr int kMaxResults = 20;

} // namespace soundmatch

} // namespace orbalo
