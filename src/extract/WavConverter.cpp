/*
 * Writes the sound of a media file as a 16-bit stereo WAV, in one of two ways. startTrimAudio cuts
 * the span from startTime to endTime out of source into destination. convertFile takes a whole
 * file: it tests whether the audio file reader can decode it, if not has it decoded to an
 * intermediate WAV first, and then writes the result at sampleRate into the work folder. Both run
 * on the calling thread and share cancelled_, which their loops check before each chunk, and
 * processing_, which is true during a run. Progress is reported from the calling thread,
 * completion through the main thread.
 */
#include "extract/WavConverter.h"

#include "audio/WavFile.h"
#include "common/CommonUtility.h"
#include "extract/MainThreadDispatch.h"
#include "media/AssetReader.h"
#include "media/AudioFile.h"
#include "media/MovieWriter.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>
#include <vector>

namespace orbalo {

namespace fs = std::filesystem;

namespace {

constexpr int kTrimChunkFrames = 128;
// At 4 bytes per 16-bit stereo frame this holds 32768 / 4 = 8192 frames, the chunk of
// processConvert; a trim read of 128 frames fills 512 bytes of it.
constexpr int kBufferBytes = 32768;
constexpr int kOutputChannels = 2;
constexpr int kIntermediateRate = 48000;
constexpr auto kProgressInterval = std::chrono::milliseconds(100);

media::PcmDescription outputFormat(int64_t rate)
{
    media::PcmDescription d;
    d.sampleRate = static_cast<int>(rate);
    d.channelCount = kOutputChannels;
    d.format = media::PcmFormat::Int16;
    d.bitsPerSample = 16;
    return d;
}

// The error code overload keeps a missing or locked file from throwing; the outcome is ignored.
void removeFile(const std::string& path)
{
    std::error_code ec;
    fs::remove(path, ec);
}

// A folder that can't be made is not reported here; it shows when a file is to be created in it.
std::string folderFor(const std::string& workFolder)
{
    const std::string folder = workFolder.empty() ? WavConverter::extractionFolder() : workFolder;
    std::error_code ec;
    fs::create_directories(folder, ec);
    return folder;
}

enum class Creation { Made, Taken, Failed };

// Makes a new file named after source with the suffix ".wav" in folder ("clip.wav",
// "clip (1).wav", ...) through create, which must refuse a path that is taken. A
// name that another writer takes between the look and the creation is passed over,
// so no two writers ever share a file. The path made; empty on failure.
std::string createNamedAfter(const std::string& source, const std::string& folder,
                             const std::function<Creation(const std::string&)>& create)
{
    constexpr int kAttempts = 1000;
    const std::string name = fs::path(source).stem().string() + ".wav";
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        const std::string path = CommonUtility::generateUniqueNameWithSuggestedName(name, folder);
        if (path.empty())
            return {};
        switch (create(path)) {
        case Creation::Made: return path;
        case Creation::Failed: return {};
        // Another writer took the name first: the next round asks for a new one, up to kAttempts
        // times.
        case Creation::Taken: break;
        }
    }
    return {};
}

// Throttles progress reports to one per interval.
class ProgressClock {
public:
    bool due()
    {
        auto now = std::chrono::steady_clock::now();
        // The first call is due at once, since last_ has no meaning until started_ is set.
        if (started_ && now - last_ < kProgressInterval)
            return false;
        started_ = true;
        last_ = now;
        return true;
    }

private:
    bool started_ = false;
    std::chrono::steady_clock::time_point last_;
};

} // namespace

std::shared_ptr<WavConverter> WavConverter::init()
{
    // The object must be owned by a shared_ptr: the runs call shared_from_this, which throws
    // otherwise.
    return std::shared_ptr<WavConverter>(new WavConverter());
}

std::shared_ptr<WavConverter>
WavConverter::initWithDelegate(std::weak_ptr<WavConverterDelegate> delegate, const std::string& source,
                                      const std::string& destination)
{
    auto c = init();
    c->delegate = std::move(delegate);
    c->source = source;
    c->destination = destination;
    c->sampleRate = 8000;
    return c;
}

std::string WavConverter::extractionFolder()
{
    return (fs::path(CommonUtility::temporaryDirectory()) / "ZentraExtractAudio").string();
}

void WavConverter::reportProgress(float progress)
{
    if (cancelled_)
        return;
    if (auto d = delegate.lock())
        d->AACAudioConverter(this, progress);
    // The block is handed the address of the cancel flag itself, the one that the read loops test
    // before each chunk.
    if (progressBlock)
        progressBlock(progress, &cancelled_);
}

void WavConverter::reportCompletion()
{
    // Checked when the queued call runs, so a cancel that arrives after the work was queued still
    // suppresses the callback.
    if (cancelled_)
        return;
    if (auto d = delegate.lock())
        d->AACAudioConverterDidFinishConversion(this);
}

void WavConverter::startTrimAudio()
{
    // Clears a cancel left from an earlier run. The trim is a direct call, so this method returns
    // when the trim is over.
    cancelled_ = false;
    processing_ = true;
    auto self = shared_from_this(); // alive for the whole run
    self->trimAudioThread();
}

void WavConverter::trimAudioThread()
{
    auto in = media::AudioFile::openForReading(source);
    if (!in || sampleRate <= 0 || !in->setClientFormat(outputFormat(sampleRate))) {
        processing_ = false;
        return;
    }
    audio::WavFileWriter out;
    if (!out.create(destination, kOutputChannels, static_cast<int>(sampleRate), 16)) {
        processing_ = false;
        return;
    }
    const media::PcmDescription client = in->clientFormat();
    const int64_t bytesPerSecond = static_cast<int64_t>(client.channelCount) * client.sampleRate * 16 / 8;
    // The file's length is counted at its own rate and rescaled to the output rate: 441000 frames
    // at 44100 Hz become 480000 at 48000 Hz. The count feeds only the progress; the loop below
    // ends by time or at the end of the file.
    int64_t totalFrames = in->fileLengthFrames() * client.sampleRate / std::max(1, in->fileFormat().sampleRate);
    // The trim reads up to the end of the span, not to the end of the file.
    if (endTime > 0) {
        // Compared before the conversion: an end far past the file leaves the count as it is.
        const double endFrames = std::ceil(endTime * double(client.sampleRate));
        // Example: an endTime of 2.5 s at 48000 Hz gives 120000 frames, so progress reaches 1 at
        // the end of the span even if the file runs on for minutes.
        if (endFrames < double(totalFrames))
            totalFrames = static_cast<int64_t>(endFrames);
    }
    const bool reports = (!delegate.expired() || progressBlock) && totalFrames > 0;

    std::vector<uint8_t> buffer(kBufferBytes);
    int64_t framesRead = 0;
    ProgressClock clock;
    bool failed = false;
    while (!cancelled_) {
        if (shouldStop && shouldStop()) {
            cancelled_ = true;
            break;
        }
        int64_t n = in->read(buffer.data(), kTrimChunkFrames);
        if (n < 0) {
            failed = true;
            break;
        }
        if (n == 0)
            break;
        framesRead += n;
        // Time at the end of this chunk.
        double t = static_cast<double>(framesRead * client.bytesPerFrame()) / static_cast<double>(bytesPerSecond);
        // There is no seek: sound before the span is read and dropped. The cut falls on chunk
        // boundaries, as a chunk is kept once its end reaches startTime. Example: at 48000 Hz and
        // a startTime of 1.0 s, chunk 375 ends at 375 x 128 / 48000 = 1.0 s and is the first one
        // written.
        if (t >= startTime && !out.writeFrames(buffer.data(), n)) {
            failed = true;
            break;
        }
        if (reports && clock.due())
            reportProgress(std::min(1.0f, static_cast<float>(framesRead) / static_cast<float>(totalFrames)));
        // Tested after the write, so the chunk that reaches endTime is kept whole.
        if (t >= endTime)
            break;
    }
    out.finish();
    if (failed || cancelled_) {
        // A half-written trim must not pass for the sound of the span.
        removeFile(destination);
        processing_ = false;
        return;
    }
    auto self = shared_from_this();
    // The captured pointer keeps the converter alive until the main thread has made the call.
    extract::dispatchAsyncToMainThread([self] { self->reportCompletion(); });
    processing_ = false;
}

// Finds out by trying: opens the file, sets a client format and reads one chunk. Failure at any of
// these steps means the sound must be decoded first; an empty file, whose read gives 0, does not.
bool WavConverter::needConvertByAVF(const std::string& path)
{
    auto in = media::AudioFile::openForReading(path);
    if (!in)
        return true;
    // The probe keeps the file's own format where it can, so that it tests the reading and not a
    // conversion; compressed sound is asked for as float samples.
    media::PcmDescription client = in->fileFormat();
    if (!client.isLinearPcm)
        client.format = media::PcmFormat::Float32;
    if (!in->setClientFormat(client))
        return true;
    std::vector<uint8_t> buffer(static_cast<size_t>(kTrimChunkFrames) * client.bytesPerFrame());
    return in->read(buffer.data(), kTrimChunkFrames) < 0;
}

// Decodes the first audio track into an intermediate WAV in the work folder. destinationPath is
// written only after the writer has finished successfully, so on failure or cancel the caller
// keeps the path it had put there.
void WavConverter::convertByAVF(const std::string& sourcePath, std::string* destinationPath)
{
    auto asset = media::MediaAsset::assetWithPath(sourcePath);
    auto track = asset->firstTrack(media::MediaType::Audio);
    auto reader = track ? media::AssetReader::create(asset) : nullptr;
    if (!reader || !reader->addAudioOutput(*track, {media::PcmFormat::Int16}) || !reader->startReading())
        return; // no sound to decode: the source stays
    std::unique_ptr<media::MovieWriter> writer;
    // The callback leaves the successful writer in the outer variable, so the file that claimed
    // the name is the one written to below.
    const std::string intermediate =
        createNamedAfter(sourcePath, folderFor(workFolder), [&writer](const std::string& path) {
            std::error_code ec;
            writer = media::MovieWriter::create(path, media::FileType::Wave);
            if (writer)
                return Creation::Made;
            // MovieWriter::create refuses anything at the path, a link included.
            return fs::symlink_status(path, ec).type() != fs::file_type::not_found ? Creation::Taken
                                                                                    : Creation::Failed;
        });
    if (intermediate.empty())
        return;
    auto input = writer ? writer->addAudioInput({kIntermediateRate, kOutputChannels, 0}) : nullptr;
    if (!input || !writer->startWriting())
        return;
    writer->startSessionAtSourceTime(media::MediaTime::zero());
    const double duration = track->timeRange.duration.seconds();
    while (reader->status() == media::AssetReader::Status::Reading && !cancelled_) {
        auto sample = reader->copyNextSampleBuffer();
        if (!sample)
            break;
        // Decoding is the first half of the whole conversion: 30 s into a 60 s track reports 0.25.
        if (duration > 0)
            reportProgress(static_cast<float>(sample->presentationTime.seconds() / duration * 0.5));
        if (!input->appendSampleBuffer(*sample))
            break;
    }
    reader->cancelReading();
    input->markAsFinished();
    if (cancelled_) {
        writer->cancelWriting();
        return;
    }
    if (writer->finishWriting() && destinationPath)
        *destinationPath = intermediate;
}

// Rewrites sourcePath at sampleRate into a new file named after namedAfter. The returned path is
// no proof of a file: after a failed start or a cancel nothing of this run is there.
std::string WavConverter::processConvert(const std::string& sourcePath, const std::string& namedAfter)
{
    const std::string folder = folderFor(workFolder);
    // Callers are given a path whatever happens; nothing is at it when nothing was made.
    const auto unmade = [&] {
        processing_ = false;
        return CommonUtility::generateUniqueNameWithSuggestedName(fs::path(namedAfter).stem().string() + ".wav",
                                                                  folder);
    };
    auto in = media::AudioFile::openForReading(sourcePath);
    if (!in || sampleRate <= 0 || !in->setClientFormat(outputFormat(sampleRate)))
        return unmade();
    audio::WavFileWriter out;
    const std::string to = createNamedAfter(namedAfter, folder, [&](const std::string& path) {
        if (out.create(path, kOutputChannels, static_cast<int>(sampleRate), 16))
            return Creation::Made;
        return out.alreadyExists() ? Creation::Taken : Creation::Failed;
    });
    if (to.empty())
        return unmade();
    const media::PcmDescription client = in->clientFormat();
    const int64_t totalFrames = in->fileLengthFrames() * client.sampleRate / std::max(1, in->fileFormat().sampleRate);
    const int64_t chunk = kBufferBytes / client.bytesPerFrame();
    std::vector<uint8_t> buffer(kBufferBytes);
    int64_t done = 0;
    ProgressClock clock;
    // After a decoding pass this one covers the second half: halfway through it reports 0.75, and
    // without such a pass 0.5.
    auto progressAt = [&](double p) { return static_cast<float>(needConvertByAVF_ ? 0.5 + 0.5 * p : p); };
    while (!cancelled_) {
        int64_t n = in->read(buffer.data(), chunk);
        if (n == 0)
            break;
        if (n < 0 || !out.writeFrames(buffer.data(), n)) {
            // The run ends here without a callback; what was written stays.
            out.finish();
            processing_ = false;
            return to;
        }
        done += n;
        if (totalFrames > 0 && clock.due())
            reportProgress(progressAt(std::min(1.0, static_cast<double>(done) / static_cast<double>(totalFrames))));
    }
    out.finish();
    processing_ = false;
    if (cancelled_) {
        removeFile(to);
        return to;
    }
    // Sent past the clock, which could otherwise swallow the last report and leave the progress
    // short of 1.
    reportProgress(progressAt(1.0));
    auto self = shared_from_this();
    extract::dispatchAsyncToMainThread([self] { self->reportCompletion(); });
    return to;
}

void WavConverter::convertFile(const std::string& sourcePath, std::string* destinationPath)
{
    processing_ = true;
    needConvertByAVF_ = needConvertByAVF(sourcePath);
    // Starts as the source, so if the decoding makes nothing, processConvert still tries the
    // original file.
    std::string input = sourcePath;
    if (needConvertByAVF_)
        convertByAVF(sourcePath, &input);
    // Named after the original, not the intermediate. As the intermediate still holds "clip.wav"
    // at this point, the result of "clip.mov" may become "clip (1).wav".
    const std::string output = processConvert(input, sourcePath);
    // The decoded intermediate has served: only the final WAV stays (a long
    // movie's sound would otherwise take its room twice until the session ends).
    if (input != sourcePath)
        removeFile(input);
    processing_ = false;
    if (destinationPath)
        *destinationPath = output;
}

} // namespace orbalo
