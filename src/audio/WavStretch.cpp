/*
 * Pulls a WAV file through a TimeStretcher in small chunks and writes whatever each chunk yields
 * to a second WAV file of the same channels, rate and sample size. One wrapper serves the whole
 * run. Any failure returns at once with a message, and the reader and writer close their files as
 * they go out of scope, so a partly written output can remain at outPath.
 */
#include "audio/WavStretch.h"

#include "audio/BufferInfo.h"
#include "audio/TimeStretcher.h"
#include "audio/WavFile.h"

#include <memory>
#include <vector>

namespace orbalo {

namespace {

constexpr int kChunkFrames = 128;

WavStretchResult failed(std::string error)
{
    WavStretchResult r;
    r.error = std::move(error);
    return r;
}

} // namespace

WavStretchResult stretchWavFile(const std::filesystem::path& inPath, const std::filesystem::path& outPath, double speed,
                                const std::string& displayOut)
{
    audio::WavFileReader reader;
    if (!reader.open(inPath))
        return failed("cannot read " + inPath.string() + ": " + reader.error());
    TimeStretcher wrapper;
    // Built anew with the plain PCM tag and a 16-byte format size, so an extensible input reaches
    // the wrapper in the plain form.
    const WAV_HEADER header = makeWavHeader(reader.channels(), reader.sampleRate(), reader.header().bitsPerSample);
    if (!wrapper.InitializeWithWavHeader(&header)) {
        return failed(inPath.string() + ": unsupported sound format (" + std::to_string(reader.channels()) +
                      " channels, " + std::to_string(reader.sampleRate()) + " Hz, " +
                      std::to_string(reader.header().bitsPerSample) + " bits)");
    }
    audio::WavFileWriter writer;
    // Opened only after the wrapper has accepted the format, so an unsupported input does not
    // replace an existing output.
    if (!writer.open(outPath, reader.channels(), reader.sampleRate(), reader.header().bitsPerSample))
        return failed("cannot write " + displayOut + ": " + writer.error());
    // For 16-bit stereo this is 128 * 4 = 512 bytes, reused in each round.
    std::vector<std::uint8_t> chunk(static_cast<std::size_t>(kChunkFrames) * reader.frameBytes());
    WavStretchResult result;
    for (;;) {
        const std::int64_t frames = reader.readFrames(chunk.data(), kChunkFrames);
        if (frames < 0)
            return failed("cannot read " + inPath.string() + ": " + reader.error());
        if (frames == 0)
            break;
        result.framesIn += frames;
        const auto bytes = static_cast<std::int32_t>(frames * reader.frameBytes());
        BufferInfo input(bytes);
        input.InitializeWithBuffer(chunk.data(), bytes);
        std::unique_ptr<BufferInfo> converted;
        if (!wrapper.Convert(&input, &converted, static_cast<float>(speed)))
            return failed("the speed change failed");
        // A chunk may yield no output; that is not an error, and the loop goes on.
        if (converted->size > 0 && !writer.write(converted->buffer, converted->size))
            return failed("cannot write " + displayOut + ": " + writer.error());
    }
    result.framesOut = writer.dataBytes() / reader.frameBytes();
    // Called explicitly because the destructor would discard the result, and with it a failed
    // header write or close.
    if (!writer.finish())
        return failed("cannot write " + displayOut + ": " + writer.error());
    result.ok = true;
    return result;
}

} // namespace orbalo
