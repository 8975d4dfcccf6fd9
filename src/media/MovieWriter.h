#pragma once
// Writes a QuickTime movie (H.264 picture, AAC sound) or a WAVE file (16-bit PCM).
//
//   auto writer = MovieWriter::create(path, FileType::QuickTimeMovie);
//   auto video = writer->addVideoInput({1920, 1080, 25'000'000, MediaTime(100, 2997)});
//   auto audio = writer->addAudioInput({});
//   writer->startWriting();
//   writer->startSessionAtSourceTime(MediaTime::zero());
//   video->appendPixelBuffer(image, MediaTime(k * 100, 2997)); ...
//   video->markAsFinished();
//   audio->appendSampleBuffer(pcm); ...   // sound may come after all pictures
//   audio->markAsFinished();
//   writer->finishWriting();
//
// Sound and picture may arrive in any order and pace: the writer keeps what one input
// is ahead by (in memory, then in a spool file beside the output) and writes the file
// interleaved in chunks of about half a second. The container is always QuickTime
// (.mov) for FileType::QuickTimeMovie, whatever the file name's extension.
// Each input and the writer may be used from different threads.
#include "media/MediaTime.h"
#include "media/SampleBuffer.h"

#include "common/StageTimer.h"

#include <QImage>

#include <cstdint>
#include <memory>
#include <string>

namespace orbalo {

namespace media {

enum class FileType { QuickTimeMovie, Wave };

struct VideoInputSettings {
    int width = 0;
    int height = 0;
    int64_t averageBitRate = 0;         // bits per second
    MediaTime frameDuration{100, 2997}; // the expected frame spacing; its scale is the track's time scale
    std::string preset;                 // x264 preset; empty: chosen by bits per pixel (see MovieWriter.cpp)
};

struct AudioInputSettings {
    int sampleRate = 48000;
    int channelCount = 2;          // stereo layout
    int bitRatePerChannel = 64000; // AAC only
};

class MovieWriter;

// Where the writer's time went, on the threads that append.
struct WriterTimings {
    stage::Time convert;     // pictures converted or copied into the encoder's frame
    stage::Time encodeVideo; // handing pictures to the video encoder and taking its packets
    stage::Time encodeAudio; // converting and encoding sound
    stage::Time write;       // writing packets to the file
};

class MovieWriterInput {
public:
    virtual ~MovieWriterInput() = default;
    virtual MediaType mediaType() const = 0;
    // False once the input was finished, the writer failed or holds too much unwritten.
    virtual bool isReadyForMoreMediaData() const = 0;
    // Video: an ARGB32 (premultiplied or not) or RGB32 picture, scaled to the input size
    // when it differs. Presentation times must increase.
    virtual bool appendPixelBuffer(const QImage& image, MediaTime presentationTime) = 0;
    // Video: a planar 4:2:0 picture in BT.709 limited-range colours, copied as it is
    // when it has the input's size (scaled otherwise). Presentation times must increase.
    virtual bool appendPicture(const YuvPicture& picture, MediaTime presentationTime) = 0;
    // Video: the picture of the buffer; audio: its PCM, at any rate and channel count
    // (converted to the input's). Sound is laid end to end from the session start.
    virtual bool appendSampleBuffer(const SampleBuffer& buffer) = 0;
    // Audio: interleaved PCM without a sample buffer around it.
    virtual bool appendAudioSamples(const void* interleaved, int frameCount, PcmFormat format, int sampleRate,
                                    int channelCount) = 0;
    virtual void markAsFinished() = 0;
};

class MovieWriter {
public:
    enum class Status { Unknown, Writing, Completed, Failed, Cancelled };

    // None when the file cannot be created (reason in *error). The file is made new
    // (mode 0644): anything already at the path, a link included, is refused and
    // left as it is.
    static std::unique_ptr<MovieWriter> create(const std::string& path, FileType type, std::string* error = nullptr);
    // Writes into a file the caller has opened for writing (the writer uses a
    // duplicate of fd; the caller keeps its own and any lock on it). path is
    // only for messages: an unfinished file is not removed, that is the caller's.
    static std::unique_ptr<MovieWriter> createForFile(int fd, const std::string& path, FileType type,
                                                      std::string* error = nullptr);
    ~MovieWriter(); // an unfinished file is removed
    MovieWriter(const MovieWriter&) = delete;
    MovieWriter& operator=(const MovieWriter&) = delete;

    // Before startWriting; none when refused (a second input of a kind, video in a WAVE
    // file, bad settings, no encoder).
    std::shared_ptr<MovieWriterInput> addVideoInput(const VideoInputSettings& settings);
    std::shared_ptr<MovieWriterInput> addAudioInput(const AudioInputSettings& settings);

    bool startWriting();
    // Presentation times are counted from this time (usually zero).
    void startSessionAtSourceTime(MediaTime time);
    // Flushes the encoders, writes what is kept and closes the file. Inputs not yet
    // marked finished are finished here. False (status Failed) on any write error.
    bool finishWriting();
    // Stops and removes the file.
    void cancelWriting();

    Status status() const;
    std::string errorString() const;
    // The system's error number (errno) behind a failure to write the file or its
    // spool, such as ENOSPC when the disk is full; 0 when the failure had none.
    int systemError() const;
    WriterTimings timings() const;
    const std::string& path() const;

    struct Impl;

private:
    MovieWriter();
    static std::unique_ptr<MovieWriter> createOn(int fd, const std::string& path, FileType type, std::string* error);
    std::shared_ptr<Impl> impl_;
};

} // namespace media

} // namespace orbalo
