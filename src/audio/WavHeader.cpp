/*
 * Converts between the bytes of a WAV header and its structs, building each number byte by byte so
 * that the host's byte order does not matter. parseRiffWaveHeader reads strictly forward: the
 * fixed start, the rest of the format chunk, then other chunks until "data", checking values
 * before callers divide by them. It looks ahead to the end of the file only to test sizes, and
 * returns to where it was. WriteWaveHeader goes the other way and can be called again on the same
 * file once the data size is known.
 */
#include "audio/WavHeader.h"

#include <cstring>

namespace orbalo {

namespace {

// An extensible header has to carry exactly these 16 bytes as its sub-format; parseRiffWaveHeader
// refuses the file otherwise.
const unsigned char kPcmSubFormat[16] = {0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00,
                                         0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

std::uint16_t le16(const unsigned char* p)
{
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

std::uint32_t le32(const unsigned char* p)
{
    // Each byte is widened before the shift: as a plain int, a top byte of 0x80 or more would be
    // shifted into the sign bit.
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
        (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

void put16(unsigned char* p, std::uint32_t v)
{
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
}

// Stores the low byte first: 300 becomes 2C 01 00 00.
void put32(unsigned char* p, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i) {
        p[i] = static_cast<unsigned char>(v >> (8 * i));
    }
}

bool readExactly(std::FILE* file, void* into, std::size_t bytes)
{
    return std::fread(into, 1, bytes, file) == bytes;
}

// Moves forward by bytes, reading them where the stream cannot seek. False
// when the file ends first.
bool skipForward(std::FILE* file, std::uint32_t bytes)
{
    if (bytes == 0) {
        return true;
    }
    // ftell fails on a pipe, which leads to the reading loop below.
    const long here = std::ftell(file);
    if (here >= 0 && std::fseek(file, static_cast<long>(bytes), SEEK_CUR) == 0) {
        // fseek may move past the end; make sure the bytes were really there.
        if (std::fseek(file, 0, SEEK_END) == 0) {
            const long end = std::ftell(file);
            const long target = here + static_cast<long>(bytes);
            if (end < target) {
                return false;
            }
            return std::fseek(file, target, SEEK_SET) == 0;
        }
        return true;
    }
    unsigned char discard[4096];
    // Reads in pieces of at most 4096 bytes, so a large size field costs no memory: 5000 bytes
    // take one round of 4096 and one of 904.
    while (bytes > 0) {
        const std::size_t chunk = bytes < sizeof discard ? bytes : sizeof discard;
        if (!readExactly(file, discard, chunk)) {
            return false;
        }
        bytes -= static_cast<std::uint32_t>(chunk);
    }
    return true;
}

// Bytes from the current position to the end of the file, or -1 when the
// stream cannot tell.
long bytesRemaining(std::FILE* file)
{
    const long here = std::ftell(file);
    if (here < 0 || std::fseek(file, 0, SEEK_END) != 0) {
        return -1;
    }
    const long end = std::ftell(file);
    // The old position must be restored, because the caller goes on to read samples from there.
    if (std::fseek(file, here, SEEK_SET) != 0 || end < here) {
        return -1;
    }
    return end - here;
}

// Chunk names come straight from the file and may hold control bytes, which should not reach a
// terminal.
char printable(unsigned char c)
{
    return (c >= 0x20 && c < 0x7F) ? static_cast<char>(c) : '?';
}

// Returns -1 so that a caller can store the reason and leave in one statement. A null error drops
// the text.
int fail(std::string* error, const std::string& message)
{
    if (error) {
        *error = message;
    }
    return -1;
}

} // namespace

WAV_HEADER makeWavHeader(int channels, int sampleRate, int bitsPerSample, int formatTag)
{
    WAV_HEADER h;
    h.formatTag = static_cast<std::uint16_t>(formatTag);
    h.channels = static_cast<std::uint16_t>(channels);
    h.sampleRate = static_cast<std::uint32_t>(sampleRate);
    // For 2 channels of 16 bits at 44100 Hz this gives 4 bytes per frame, and 176400 bytes per
    // second below.
    h.blockAlign = static_cast<std::uint16_t>((bitsPerSample / 8) * channels);
    // Multiplied as long long, since a high rate times a wide frame can exceed an int.
    h.byteRate = static_cast<std::uint32_t>(static_cast<long long>(sampleRate) * h.blockAlign);
    h.bitsPerSample = static_cast<std::uint16_t>(bitsPerSample);
    return h;
}

// Copies the tag and fmtSize unchanged, so an extensible header keeps its extensible tag. The
// valid bits and the channel mask have no place in the result and are dropped.
WAV_HEADER wavHeaderFrom(const RiffWaveHeader& header)
{
    WAV_HEADER h;
    h.fmtSize = header.fmtSize;
    h.formatTag = header.formatTag;
    h.channels = header.channels;
    h.sampleRate = header.sampleRate;
    h.byteRate = header.byteRate;
    h.blockAlign = header.blockAlign;
    h.bitsPerSample = header.bitsPerSample;
    return h;
}

int parseRiffWaveHeader(std::FILE* file, RiffWaveHeader* header, std::string* error, std::string* skippedChunks)
{
    if (file == nullptr || header == nullptr) {
        return fail(error, "fread error");
    }
    *header = RiffWaveHeader{};
    // 12 bytes of RIFF and WAVE marks with the size, 8 of chunk name and size, and 16 of format
    // fields. The format chunk therefore has to come first.
    unsigned char head[36];
    if (!readExactly(file, head, sizeof head)) {
        return fail(error, "fread error");
    }
    if (std::memcmp(head, "RIFF", 4) != 0) {
        return fail(error, "this is not RIFF header");
    }
    header->riffSize = le32(head + 4);
    if (std::memcmp(head + 8, "WAVE", 4) != 0) {
        return fail(error, "this is not WAVE header");
    }
    if (std::memcmp(head + 12, "fmt ", 4) != 0) {
        return fail(error, "this is not format chunk");
    }
    header->fmtSize = le32(head + 16);
    header->formatTag = le16(head + 20);
    header->channels = le16(head + 22);
    header->sampleRate = le32(head + 24);
    header->byteRate = le32(head + 28);
    header->blockAlign = le16(head + 32);
    header->bitsPerSample = le16(head + 34);
    // IEEE float is refused here, although WriteWaveHeader can write that tag.
    if (header->formatTag != kWaveFormatPcm && header->formatTag != kWaveFormatExtensible) {
        return fail(error, "unknown format id " + std::to_string(header->formatTag));
    }

    // Counts the bytes of the format chunk's body read so far, so that the remainder can be
    // skipped: a size of 18 in the plain form leaves 2.
    std::uint32_t consumed = 16;
    if (header->formatTag == kWaveFormatExtensible) {
        unsigned char ext[24];
        if (!readExactly(file, ext, sizeof ext)) {
            return fail(error, "fread error");
        }
        // The extension's own length: 2 bytes of valid bits, 4 of channel mask and 16 of
        // sub-format follow this field.
        if (le16(ext) != 22) {
            return fail(error, "unsupported EXTENSIBLE format");
        }
        header->validBitsPerSample = le16(ext + 2);
        header->channelMask = le32(ext + 4);
        if (std::memcmp(ext + 8, kPcmSubFormat, sizeof kPcmSubFormat) != 0) {
            return fail(error, "unsupported GUID");
        }
        // The 16 plain bytes plus the 24 just read.
        consumed = 40;
    }
    if (header->fmtSize > consumed && !skipForward(file, header->fmtSize - consumed)) {
        return fail(error, "fread error");
    }

    // Values a reader would divide by or size buffers with.
    if (header->channels == 0) {
        return fail(error, "invalid channel count 0");
    }
    if (header->sampleRate < kWaveMinSampleRate || header->sampleRate > kWaveMaxSampleRate) {
        return fail(error, "unsupported sample rate " + std::to_string(header->sampleRate));
    }
    // Frame arithmetic relies on whole bytes per sample and no padding between frames: 2 channels
    // of 24 bits must have a block align of 6, and 12-bit samples are refused.
    if (header->bitsPerSample == 0 || header->bitsPerSample % 8 != 0 ||
        header->blockAlign != header->channels * (header->bitsPerSample / 8)) {
        return fail(error,
                    "inconsistent sample size (" + std::to_string(header->bitsPerSample) + " bits, block align " +
                        std::to_string(header->blockAlign) + ")");
    }

    unsigned char chunk[8];
    if (!readExactly(file, chunk, sizeof chunk)) {
        return fail(error, "fread error");
    }
    // Each round consumes at least the next 8-byte chunk head, so a file without a "data" chunk
    // ends in a read error, not an endless loop.
    while (std::memcmp(chunk, "data", 4) != 0) {
        if (!skipForward(file, le32(chunk + 4))) {
            return fail(error, "fread error");
        }
        if (skippedChunks) {
            *skippedChunks += std::string("unknown chunk (") + printable(chunk[0]) + printable(chunk[1]) +
                printable(chunk[2]) + printable(chunk[3]) + ") ... skipped\n";
        }
        if (!readExactly(file, chunk, sizeof chunk)) {
            return fail(error, "fread error");
        }
    }
    header->dataSize = le32(chunk + 4);
    // A negative result means the length is unknown, and the size field is then accepted as it
    // stands. More bytes than declared are fine, since other chunks may follow the data.
    const long remaining = bytesRemaining(file);
    if (remaining >= 0 && static_cast<unsigned long>(remaining) < header->dataSize) {
        return fail(error,
                    "data size " + std::to_string(header->dataSize) + " exceeds the " + std::to_string(remaining) +
                        " bytes left in the file");
    }
    return 0;
}

int parse_riff_wave_header(std::FILE* file, RiffWaveHeader* header)
{
    std::string error;
    std::string skipped;
    const int result = parseRiffWaveHeader(file, header, &error, &skipped);
    // Printed on failure as well, ahead of the reason, which shows how far the parser got.
    if (!skipped.empty()) {
        std::fputs(skipped.c_str(), stderr);
    }
    if (result != 0) {
        std::fprintf(stderr, "%s\n", error.c_str());
    }
    return result;
}

int WriteWaveHeader(int channels, int sampleRate, int bitsPerSample, int formatTag, int dataSize, std::FILE* file)
{
    if (file == nullptr || channels < 1 || sampleRate < 1 || bitsPerSample < 1 || dataSize < 0) {
        return -1;
    }
    const long long byteRate = static_cast<long long>(sampleRate) * bitsPerSample / 8 * channels;
    // Divides before multiplying, unlike the byte rate above; the two agree when the sample size
    // is a multiple of 8.
    const long long blockAlign = static_cast<long long>(bitsPerSample / 8) * channels;
    unsigned char h[kWaveHeaderBytes];
    std::memcpy(h, "RIFF", 4);
    // The RIFF size leaves out its own 8 leading bytes: 44 - 8 = 36, so 1000 data bytes give 1036.
    put32(h + 4, static_cast<std::uint32_t>(dataSize) + 36u);
    std::memcpy(h + 8, "WAVE", 4);
    std::memcpy(h + 12, "fmt ", 4);
    put32(h + 16, 16);
    put16(h + 20, static_cast<std::uint32_t>(formatTag));
    put16(h + 22, static_cast<std::uint32_t>(channels));
    put32(h + 24, static_cast<std::uint32_t>(sampleRate));
    put32(h + 28, static_cast<std::uint32_t>(byteRate));
    put16(h + 32, static_cast<std::uint32_t>(blockAlign));
    put16(h + 34, static_cast<std::uint32_t>(bitsPerSample));
    std::memcpy(h + 36, "data", 4);
    put32(h + 40, static_cast<std::uint32_t>(dataSize));
    // Going back to the start lets the same call first reserve the header and later overwrite it.
    if (std::fseek(file, 0, SEEK_SET) != 0 || std::fwrite(h, 1, sizeof h, file) != sizeof h) {
        return -1;
    }
    // Flushing makes a full disk show up in this return value and not in some later call.
    return std::fflush(file) == 0 ? 0 : -1;
}

} // namespace orbalo
