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
#include "audio/TSXWrapper.h"
#include "audio/WavHeader.h"
#include "common/CommonUtility.h"
#include "export/ExportSoundSource.h"
#include "export/ExportSoundWalk.h"
#include "extract/ZQAACAudioConverter.h"

namespace {

constexpr int kReadBufferBytes = 32768;
const char* const kSoundFileName = "sound.wav";
constexpr int kSoundSampleRate = 48000;

// The output file while the build runs: samples from offset 44, header last.
class SoundOutput {
public:
    explicit SoundOutput(std::string path) : path_(std::move(path)) {}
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
        bool ok = WriteWaveHeader(channels, sampleRate, bitsPerSample, kWaveFormatPcm,
                                  static_cast<int>(dataBytes_), file_) == 0;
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

// One unbroken stretch of chunks that go through the speed control: a slow or
// fast segment, or the three passes of a replay. The engine holds back some
// input (its look-ahead); at the end of the stretch that input is pushed out
// with silence, so that the stretch lasts exactly its length at its rates and
// none of its sound spills into the next segment. Each stretch starts with an
// empty engine.
class SpeedRun {
public:
    SpeedRun(const WAV_HEADER& format, int bytesPerFrame, SoundOutput& output)
        : format_(format), bytesPerFrame_(bytesPerFrame), output_(output)
    {
    }

    static bool formatIsUsable(WAV_HEADER format) { return TSXWrapper().InitializeWithWavHeader(&format); }

    // Converts one chunk at the rate and appends the result; false on a write error.
    bool convert(const uint8_t* bytes, int frames, float rate)
    {
        if (!wrapper_) {
            wrapper_ = std::make_unique<TSXWrapper>();
            if (!wrapper_->InitializeWithWavHeader(&format_))
                return false;
        }
        std::unique_ptr<BufferInfo> converted = convertBytes(bytes, frames, rate);
        const int64_t producedFrames = converted ? converted->size / bytesPerFrame_ : 0;
        if (rate > 2.0f) {
            expectedFrames_ += static_cast<double>(producedFrames); // sample dropping is exact
        } else {
            expectedFrames_ += frames / static_cast<double>(rate);
            engineRate_ = rate;
        }
        producedFrames_ += producedFrames;
        return !converted || output_.append(converted->buffer, producedFrames * bytesPerFrame_);
    }

    // Ends the stretch (if one is running); false on a write error.
    bool finish()
    {
        if (!wrapper_)
            return true;
        int64_t missing = std::llround(expectedFrames_) - producedFrames_;
        std::vector<uint8_t> silence(static_cast<size_t>(ExportSoundTrack::kChunkFrames) * bytesPerFrame_, 0);
        // The look-ahead is a few hundredths of a second; one second of silence is plenty.
        for (int64_t fed = 0; missing > 0 && fed < static_cast<int64_t>(format_.sampleRate);
             fed += ExportSoundTrack::kChunkFrames) {
            std::unique_ptr<BufferInfo> converted = convertBytes(silence.data(), ExportSoundTrack::kChunkFrames,
                                                                 engineRate_);
            const int64_t take = std::min<int64_t>(converted ? converted->size / bytesPerFrame_ : 0, missing);
            if (take > 0 && !output_.append(converted->buffer, take * bytesPerFrame_))
                return false;
            missing -= take;
        }
        wrapper_.reset();
        expectedFrames_ = 0.0;
        producedFrames_ = 0;
        engineRate_ = 1.0f;
        return true;
    }

private:
    std::unique_ptr<BufferInfo> convertBytes(const uint8_t* bytes, int frames, float rate)
    {
        const int byteCount = frames * bytesPerFrame_;
        BufferInfo in(byteCount);
        in.InitializeWithBuffer(bytes, byteCount);
        std::unique_ptr<BufferInfo> out;
        wrapper_->Convert(&in, &out, rate);
        return out;
    }

    WAV_HEADER format_;
    int bytesPerFrame_;
    SoundOutput& output_;
    std::unique_ptr<TSXWrapper> wrapper_;
    double expectedFrames_ = 0.0;
    int64_t producedFrames_ = 0;
    float engineRate_ = 1.0f;
};

} // namespace

ExportSoundTrack::ExportSoundTrack(ExportSoundInput input, ORBSlowListPtr listSlowObject,
                                   const std::atomic<bool>* forceClose)
    : input_(std::move(input)), forceClose_(forceClose)
{
    if (listSlowObject)
        for (const ORBSlowObjectPtr& slow : *listSlowObject)
            if (slow)
                listSlowObject_.push_back(slow);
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
        std::copy(from, from + bytePerFrame, reverseBuffer + static_cast<size_t>(i) * static_cast<size_t>(bytePerFrame));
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
    if (bytesPerFrame <= 0 || bytesPerSecond <= 0 || !SpeedRun::formatIsUsable(format)) {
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
    ExportSoundWalk walk(listSlowObject_);
    SpeedRun run(format, bytesPerFrame, output);
    int64_t position = 0;

    while (!cancelled()) {
        if (walk.phase == ExportSoundPhase::ReplayBackward) {
            if (position < 0) {
                walk.phase = ExportSoundPhase::ReplayForwardAgain;
                position = 0;
            } else if (!source.seekToFrame(position)) {
                return fail("seek error in the sound");
            }
        }
        int frames = source.readFrames(chunk.data(), maxFrames);
        if (frames < 0)
            return fail("read error in the sound");
        if (frames == 0) {
            if (walk.phase == ExportSoundPhase::ReplayForward) {
                // The replay reaches past the end of the sound: turn back there.
                position -= kChunkFrames;
                walk.phase = ExportSoundPhase::ReplayBackward;
                continue;
            }
            break;
        }

        const uint8_t* bytes = chunk.data();
        if (walk.phase == ExportSoundPhase::ReplayBackward) {
            reverseData(chunk.data(), frames, reversed.data(), bytesPerFrame);
            bytes = reversed.data();
        }

        const double t = static_cast<double>(position * bytesPerFrame) / static_cast<double>(bytesPerSecond);
        const ExportSoundChunkPlan plan = walk.planChunk(t);
        bool written = plan.process ? run.convert(bytes, frames, plan.rate)
                                    : run.finish() && output.append(bytes, static_cast<int64_t>(frames) * bytesPerFrame);
        if (!written)
            return fail("cannot write " + outputPath);

        position += walk.phase == ExportSoundPhase::ReplayBackward ? -frames : frames;
    }

    if (cancelled()) {
        output.discard();
        error_ = "cancelled";
        return ExportSoundResult::Cancelled;
    }
    if (!run.finish())
        return fail("cannot write " + outputPath);
    if (!output.finish(channels, sampleRate, bitsPerSample)) {
        error_ = "cannot finish " + outputPath;
        return ExportSoundResult::Failed;
    }
    return ExportSoundResult::Finished;
}

bool ExportSoundTrack::trimMainSound(const std::string& trimmedPath)
{
    // The trim reports to its delegate only what nobody here needs; it runs
    // to completion on this thread and leaves no file when it fails.
    std::shared_ptr<ZQAACAudioConverter> converter =
        ZQAACAudioConverter::initWithDelegate({}, input_.wavFile, trimmedPath);
    converter->sampleRate = kSoundSampleRate;
    converter->startTime = static_cast<float>(input_.startTime);
    converter->endTime = static_cast<float>(input_.startTime + input_.durationSoundMatching);
    converter->startTrimAudio();
    return CommonUtility::fileExistsAtPath(trimmedPath);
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

    std::string stem = std::filesystem::path(input_.moviePath).stem().string();
    const std::string trimmedPath =
        CommonUtility::generateUniqueNameWithSuggestedName((stem.empty() ? "sound source" : stem) + ".wav", folder);
    if (!trimMainSound(trimmedPath)) {
        error_ = "cannot cut the sound of " + input_.moviePath + " to the exported span";
        return false;
    }

    ORBSlowObject::sortByStartTime(listSlowObject_);
    const std::string soundPath = CommonUtility::generateUniqueNameWithSuggestedName(kSoundFileName, folder);
    if (exportWaveFile(trimmedPath, soundPath) != ExportSoundResult::Finished)
        return false;
    finalSoundWavPath_ = soundPath;
    return true;
}
