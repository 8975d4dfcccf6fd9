#include "export/ExportSoundTrack.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <memory>
#include <system_error>
#include <vector>

#include "audio/BufferInfo.h"
#include "audio/TimeStretcher.h"
#include "audio/WavFile.h"
#include "audio/WavHeader.h"
#include "common/CommonUtility.h"
#include "export/ExportSoundSource.h"
#include "extract/WavConverter.h"
#include "timeline/SpeedMap.h"

namespace orbalo {

namespace {

constexpr int kReadBufferBytes = 32768;
const char* const kSoundFileName = "sound.wav";
constexpr int kSoundSampleRate = 48000;

// The output file while the build runs: samples from offset 44, header last.
class SoundOutput {
public:
    explicit SoundOutput(std::string path) : path_(std::move(path)) { }
    ~SoundOutput() { discard(); }

    bool create()
    {
        file_ = std::fopen(path_.c_str(), "wb");
        created_ = file_ != nullptr;
        return created_ && std::fseek(file_, kWaveHeaderBytes, SEEK_SET) == 0;
    }

    bool append(const uint8_t* bytes, int64_t count)
    {
        if (count <= 0)
            return true;
        if (dataBytes_ + count > std::numeric_limits<int32_t>::max() - kWaveHeaderBytes)
            return false; // more than a WAV header can describe
        if (std::fwrite(bytes, 1, static_cast<size_t>(count), file_) != static_cast<size_t>(count))
            return false;
        dataBytes_ += count;
        return true;
    }

    // Writes the header over the reserved space and closes the file.
    bool finish(int channels, int sampleRate, int bitsPerSample)
    {
        bool ok = WriteWaveHeader(channels, sampleRate, bitsPerSample, kWaveFormatPcm, static_cast<int>(dataBytes_),
                                  file_) == 0;
        ok = std::fclose(file_) == 0 && ok;
        file_ = nullptr;
        if (!ok)
            std::remove(path_.c_str());
        else
            finished_ = true;
        return ok;
    }

    // Closes and deletes an unfinished file.
    void discard()
    {
        if (file_) {
            std::fclose(file_);
            file_ = nullptr;
        }
        if (created_ && !finished_)
            std::remove(path_.c_str());
        created_ = false;
    }

private:
    std::string path_;
    std::FILE* file_ = nullptr;
    int64_t dataBytes_ = 0;
    bool created_ = false; // only a file made here is ever deleted here
    bool finished_ = false;
};

// Writes one pass of the edited result (a stretch between segments, a slow or
// fast segment, or one pass of a replay) at exactly its length in sample
// frames, so that its sound lasts as long as its pictures. Chunks outside the
// segments are copied as read; inside a segment every chunk goes through the
// speed control at the pass's rate, also at 1. The engine holds back some
// input (its look-ahead): at the end of the pass that input is pushed out with
// silence and whatever goes beyond the pass's length is dropped, so that none
// of its sound spills into the next pass. Each pass starts with an empty engine.
class PassWriter {
public:
    PassWriter(const WAV_HEADER& format, int bytesPerFrame, SoundOutput& output)
        : format_(format), bytesPerFrame_(bytesPerFrame), output_(output)
    {
    }

    static bool formatIsUsable(WAV_HEADER format) { return TimeStretcher().InitializeWithWavHeader(&format); }

    // Sample frames written by all passes so far.
    int64_t framesWritten() const { return written_; }

    // Starts a pass of length frames (-1: as long as its source lasts).
    bool begin(bool throughEngine, float rate, int64_t length)
    {
        rate_ = rate;
        end_ = length < 0 ? -1 : written_ + length;
        wrapper_.reset();
        if (!throughEngine)
            return true;
        wrapper_ = std::make_unique<TimeStretcher>();
        return wrapper_->InitializeWithWavHeader(&format_);
    }

    // Converts or copies one chunk; false on a write error.
    bool add(const uint8_t* bytes, int frames)
    {
        if (!wrapper_)
            return append(bytes, frames);
        std::unique_ptr<BufferInfo> converted = convert(bytes, frames);
        return !converted || append(converted->buffer, converted->size / bytesPerFrame_);
    }

    // Ends the pass at exactly its length; false on a write error.
    bool finish()
    {
        if (end_ < 0)
            return true;
        if (wrapper_) {
            std::vector<uint8_t> silence(static_cast<size_t>(ExportSoundTrack::kChunkFrames) * bytesPerFrame_, 0);
            // The look-ahead is a few hundredths of a second; one second of silence is plenty.
            for (int64_t fed = 0; written_ < end_ && fed < static_cast<int64_t>(format_.sampleRate);
                 fed += ExportSoundTrack::kChunkFrames) {
                std::unique_ptr<BufferInfo> converted = convert(silence.data(), ExportSoundTrack::kChunkFrames);
                if (converted && !append(converted->buffer, converted->size / bytesPerFrame_))
                    return false;
            }
            wrapper_.reset();
        }
        // A source that ends early leaves the rest of the pass silent.
        std::vector<uint8_t> silence(static_cast<size_t>(ExportSoundTrack::kChunkFrames) * bytesPerFrame_, 0);
        while (written_ < end_) {
            if (!append(silence.data(), ExportSoundTrack::kChunkFrames))
                return false;
        }
        return true;
    }

private:
    std::unique_ptr<BufferInfo> convert(const uint8_t* bytes, int frames)
    {
        const int byteCount = frames * bytesPerFrame_;
        BufferInfo in(byteCount);
        in.InitializeWithBuffer(bytes, byteCount);
        std::unique_ptr<BufferInfo> out;
        wrapper_->Convert(&in, &out, rate_);
        return out;
    }

    // Appends up to the end of the pass.
    bool append(const uint8_t* bytes, int64_t frames)
    {
        if (end_ >= 0)
            frames = std::min(frames, end_ - written_);
        if (frames <= 0)
            return true;
        if (!output_.append(bytes, frames * bytesPerFrame_))
            return false;
        written_ += frames;
        return true;
    }

    WAV_HEADER format_;
    int bytesPerFrame_;
    SoundOutput& output_;
    std::unique_ptr<TimeStretcher> wrapper_;
    float rate_ = 1.0f;
    int64_t end_ = -1; // where the pass ends in the output, in sample frames; -1: open
    int64_t written_ = 0;
};

} // namespace

ExportSoundTrack::ExportSoundTrack(ExportSoundInput input, std::vector<Segment> segments,
                                   const std::atomic<bool>* forceClose)
    : input_(std::move(input)), segments_(std::move(segments)), forceClose_(forceClose)
{
}

std::string ExportSoundTrack::exportSoundDirectory()
{
    return (std::filesystem::path(CommonUtility::temporaryDirectory()) / kFolderName).string();
}

std::string ExportSoundTrack::workingFolder() const
{
    return input_.workingFolder.empty() ? exportSoundDirectory() : input_.workingFolder;
}

void ExportSoundTrack::reverseData(const uint8_t* data, int numFrames, uint8_t* reverseBuffer, int bytePerFrame)
{
    for (int i = 0; i < numFrames; ++i) {
        const uint8_t* from = data + static_cast<size_t>(numFrames - 1 - i) * static_cast<size_t>(bytePerFrame);
        std::copy(from, from + bytePerFrame,
                  reverseBuffer + static_cast<size_t>(i) * static_cast<size_t>(bytePerFrame));
    }
}

ExportSoundResult ExportSoundTrack::exportWaveFile(const std::string& sourcePath, const std::string& outputPath)
{
    std::unique_ptr<ExportSoundWavSource> source = ExportSoundWavSource::open(sourcePath, error_);
    if (!source)
        return ExportSoundResult::Failed;
    return exportWaveFile(*source, outputPath);
}

ExportSoundResult ExportSoundTrack::exportWaveFile(ExportSoundSource& source, const std::string& outputPath)
{
    const int channels = source.channels();
    const int sampleRate = source.sampleRate();
    const int bitsPerSample = source.bitsPerSample();
    const int bytesPerFrame = source.bytesPerFrame();
    const int64_t bytesPerSecond = static_cast<int64_t>(channels) * sampleRate * bitsPerSample / 8;
    const WAV_HEADER format = makeWavHeader(channels, sampleRate, bitsPerSample, kWaveFormatPcm);
    if (bytesPerFrame <= 0 || bytesPerSecond <= 0 || !PassWriter::formatIsUsable(format)) {
        error_ = "the speed control cannot take the sample format of the sound";
        return ExportSoundResult::Failed;
    }

    SoundOutput output(outputPath);
    if (!output.create()) {
        error_ = "cannot create " + outputPath;
        return ExportSoundResult::Failed;
    }
    auto fail = [&](const std::string& why) {
        output.discard();
        error_ = why;
        return ExportSoundResult::Failed;
    };

    std::vector<uint8_t> chunk(kReadBufferBytes);
    std::vector<uint8_t> reversed(kReadBufferBytes);
    const int maxFrames = std::min(kChunkFrames, kReadBufferBytes / bytesPerFrame);

    // The passes are cut on the sample grid as the pictures are on the frame
    // grid; segments reaching past the end of the sound turn back there.
    const int64_t known = source.frameCount();
    double timeline = known >= 0 ? static_cast<double>(known) / sampleRate : std::numeric_limits<double>::infinity();
    if (input_.durationSoundMatching > 0)
        timeline = std::min(timeline, input_.durationSoundMatching);
    PassWriter writer(format, bytesPerFrame, output);
    const timeline::SpeedMap map(segments_, timeline);
    const std::vector<timeline::Piece>& pieces = map.pieces();
    for (size_t index = 0; index < pieces.size(); ++index) {
        const timeline::Piece& pass = pieces[index];
        if (cancelled())
            break;
        const float passesDone = static_cast<float>(index) / static_cast<float>(pieces.size());
        reportProgress(passesFrom_ + (1.0f - passesFrom_) * passesDone);
        // The last piece, at normal speed, runs on to the end of the sound.
        const bool last = index + 1 == pieces.size();
        const int64_t from = std::llround(pass.source.start * sampleRate);
        int64_t to = last ? std::numeric_limits<int64_t>::max() : std::llround(pass.source.end * sampleRate);
        if (known >= 0)
            to = std::min(to, known);
        const int64_t length =
            last ? -1 : timeline::SpeedMap::unitAt(pass.result.end, sampleRate) - writer.framesWritten();
        if (!writer.begin(pass.segment.has_value(), float(pass.rate), length))
            return fail("the speed control cannot take the sample format of the sound");
        if (!pass.backward) {
            if (!source.seekToFrame(from))
                return fail("seek error in the sound");
            for (int64_t at = from; at < to && !cancelled();) {
                const int frames =
                    source.readFrames(chunk.data(), static_cast<int>(std::min<int64_t>(maxFrames, to - at)));
                if (frames < 0)
                    return fail("read error in the sound");
                if (frames == 0)
                    break;
                if (!writer.add(chunk.data(), frames))
                    return fail("cannot write " + outputPath);
                at += frames;
            }
        } else {
            for (int64_t at = to; at > from && !cancelled();) {
                const int wanted = static_cast<int>(std::min<int64_t>(maxFrames, at - from));
                at -= wanted;
                if (!source.seekToFrame(at))
                    return fail("seek error in the sound");
                const int frames = source.readFrames(chunk.data(), wanted);
                if (frames < 0)
                    return fail("read error in the sound");
                reverseData(chunk.data(), frames, reversed.data(), bytesPerFrame);
                if (!writer.add(reversed.data(), frames))
                    return fail("cannot write " + outputPath);
            }
        }
        if (!cancelled() && !writer.finish())
            return fail("cannot write " + outputPath);
    }

    if (cancelled()) {
        output.discard();
        error_ = "cancelled";
        return ExportSoundResult::Cancelled;
    }
    if (!output.finish(channels, sampleRate, bitsPerSample)) {
        error_ = "cannot finish " + outputPath;
        return ExportSoundResult::Failed;
    }
    reportProgress(1.0f);
    return ExportSoundResult::Finished;
}

bool ExportSoundTrack::writeSilence(const std::string& path)
{
    audio::WavFileWriter output;
    if (!output.create(path, 2, kSoundSampleRate, 16))
        return false;
    const int64_t frames = std::max<int64_t>(0, std::llround(input_.durationSoundMatching * kSoundSampleRate));
    const std::vector<int16_t> chunk(size_t(kSoundSampleRate / 10) * 2, 0); // a tenth of a second
    bool ok = true;
    for (int64_t done = 0; ok && done < frames;) {
        const int64_t n = std::min<int64_t>(frames - done, int64_t(chunk.size() / 2));
        ok = !cancelled() && output.writeFrames(chunk.data(), n);
        done += n;
        reportProgress(float(double(done) / double(frames)) * passesFrom_);
    }
    ok = output.finish() && ok;
    if (!ok) {
        std::error_code ec;
        std::filesystem::remove(path, ec);
    }
    return ok;
}

bool ExportSoundTrack::trimMainSound(const std::string& trimmedPath)
{
    // A movie without sound gives silence as long as the exported span.
    if (input_.silent)
        return writeSilence(trimmedPath);
    // The trim runs on this thread, stops between chunks when the build is
    // cancelled, and leaves no file when it fails or stops.
    std::shared_ptr<WavConverter> converter = WavConverter::initWithDelegate({}, input_.wavFile, trimmedPath);
    converter->sampleRate = kSoundSampleRate;
    converter->startTime = input_.startTime;
    converter->endTime = input_.startTime + input_.durationSoundMatching;
    converter->shouldStop = [this] { return cancelled(); };
    if (progressHandler_)
        converter->progressBlock = [this](float read, std::atomic<bool>*) { reportProgress(read * passesFrom_); };
    converter->startTrimAudio();
    return !cancelled() && CommonUtility::fileExistsAtPath(trimmedPath);
}

void ExportSoundTrack::reportProgress(float done) const
{
    if (progressHandler_)
        progressHandler_(std::clamp(done, 0.0f, 1.0f));
}

bool ExportSoundTrack::convertWavFiles()
{
    finalSoundWavPath_.clear();
    const std::filesystem::path folder = workingFolder();
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    std::filesystem::create_directories(folder, ec);
    if (!std::filesystem::is_directory(folder)) {
        error_ = "cannot create " + folder.string();
        return false;
    }

    // The trim is the first half of the build, the passes the second.
    passesFrom_ = 0.5f;
    reportProgress(0.0f);
    std::string stem = std::filesystem::path(input_.moviePath).stem().string();
    const std::string trimmedPath =
        CommonUtility::generateUniqueNameWithSuggestedName((stem.empty() ? "sound source" : stem) + ".wav", folder);
    if (!trimMainSound(trimmedPath)) {
        error_ = cancelled() ? "cancelled" : "cannot cut the sound of " + input_.moviePath + " to the exported span";
        return false;
    }

    const std::string soundPath = CommonUtility::generateUniqueNameWithSuggestedName(kSoundFileName, folder);
    if (exportWaveFile(trimmedPath, soundPath) != ExportSoundResult::Finished)
        return false;
    finalSoundWavPath_ = soundPath;
    return true;
}

} // namespace orbalo
