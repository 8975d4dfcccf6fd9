#pragma once
// RIFF/WAVE headers: the reader of the plain and the extensible PCM form and
// the writer of the canonical 44-byte header. All fields are little-endian.
#include <cstdint>
#include <cstdio>
#include <string>

namespace orbalo {

// Format tags of the "fmt " chunk.
constexpr std::uint16_t kWaveFormatPcm = 1;
constexpr std::uint16_t kWaveFormatIeeeFloat = 3;
constexpr std::uint16_t kWaveFormatExtensible = 0xFFFE;

// Size of the header WriteWaveHeader writes; sample data starts here.
constexpr int kWaveHeaderBytes = 44;

// Sample rates outside this range are refused by the header reader.
constexpr std::uint32_t kWaveMinSampleRate = 1000;
constexpr std::uint32_t kWaveMaxSampleRate = 768000;

// What parse_riff_wave_header reads.
struct RiffWaveHeader {
    std::uint32_t riffSize = 0;
    std::uint32_t fmtSize = 0;
    std::uint16_t formatTag = 0;
    std::uint16_t channels = 0;
    std::uint32_t sampleRate = 0;
    std::uint32_t byteRate = 0;
    std::uint16_t blockAlign = 0;
    std::uint16_t bitsPerSample = 0;
    std::uint16_t validBitsPerSample = 0; // extensible form only
    std::uint32_t channelMask = 0;        // extensible form only
    std::uint32_t dataSize = 0;           // size field of the "data" chunk
};

// The body of a "fmt " chunk preceded by its size; configures the
// speed-control wrapper.
struct WAV_HEADER {
    std::uint32_t fmtSize = 16;
    std::uint16_t formatTag = kWaveFormatPcm;
    std::uint16_t channels = 0;
    std::uint32_t sampleRate = 0;
    std::uint32_t byteRate = 0;
    std::uint16_t blockAlign = 0;
    std::uint16_t bitsPerSample = 0;
};

// A WAV_HEADER for linear PCM (or IEEE float with formatTag 3), with the
// byte rate and block align filled in.
WAV_HEADER makeWavHeader(int channels, int sampleRate, int bitsPerSample, int formatTag = kWaveFormatPcm);

// The fmt part of a parsed file header as a WAV_HEADER.
WAV_HEADER wavHeaderFrom(const RiffWaveHeader& header);

// Reads a header from the current position of file (its start) and leaves the
// file at the first sample byte. Returns 0, or -1 after printing the reason on
// the standard error stream. Besides malformed headers it refuses zero
// channels, sample rates outside kWaveMinSampleRate..kWaveMaxSampleRate, a
// block align that does not match the channels and sample size, and (for
// files whose size can be found) a "data" chunk running past the end of the
// file.
int parse_riff_wave_header(std::FILE* file, RiffWaveHeader* header);

// As parse_riff_wave_header, but hands the reason back instead of printing it.
// Skipped chunks are reported through skippedChunks when it is not null.
int parseRiffWaveHeader(std::FILE* file, RiffWaveHeader* header, std::string* error, std::string* skippedChunks);

// Seeks to offset 0 and writes the 44-byte plain header; the file is left at
// offset 44. Returns 0, or -1 when an argument is out of range (no channels,
// no sample size, a negative data size) or the file cannot be written.
int WriteWaveHeader(int channels, int sampleRate, int bitsPerSample, int formatTag, int dataSize, std::FILE* file);

} // namespace orbalo
