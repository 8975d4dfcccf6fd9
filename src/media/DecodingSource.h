#pragma once
// Private to the media layer: one stream of a file, demuxed and decoded frame by
// frame, with seeking to the key frame at or before a time.
#include "media/FFmpegSupport.h"

#include <atomic>
#include <string>

namespace orbalo {

namespace media::ff {

class DecodingSource {
public:
    // threads: decoder threads (0: FFmpeg chooses). cancel (may be null) interrupts reads.
    bool open(const std::string& path, int streamIndex, int threads, std::string* error,
              const std::atomic<bool>* cancel = nullptr);
    bool isOpen() const { return codec_ != nullptr; }

    AVStream* stream() const { return stream_; }
    AVCodecContext* codec() const { return codec_.get(); }
    AVRational timeBase() const { return stream_->time_base; }

    // Positions the demuxer on the key frame at or before ts (stream time base) and
    // clears the decoder. False when the file cannot seek there.
    bool seek(int64_t ts);
    // Positions decoding so that the frame shown at ts (the last one presented at or
    // before it) is among the frames that follow: when the key frame found shows after
    // ts (reordered pictures), goes back further.
    bool seekForPresentation(int64_t ts);
    // The most pictures from one key picture to the next in the file's index (0: no index).
    int longestKeyInterval() const;
    // Decode timestamp of the first packet read since the last seek (none yet: AV_NOPTS_VALUE).
    int64_t firstPacketDtsAfterSeek() const { return firstDts_; }

    enum class Result { Frame, End, Error };
    // The next decoded frame into *frame (replacing what it held). Frames that fail to
    // decode are skipped. Error means reading the file failed (frames decoded before
    // it were all handed out first); errorString() says why.
    Result next(AVFrame* frame);
    // A frame's presentation time in the stream's time base.
    static int64_t presentationTime(const AVFrame* frame);

    const std::string& errorString() const { return error_; }

private:
    Interrupter interrupter_;
    FormatContextPtr format_;
    CodecContextPtr codec_;
    PacketPtr packet_;
    FramePtr peeked_; // decoded while seeking, handed out first
    AVStream* stream_ = nullptr;
    int streamIndex_ = -1;
    int64_t firstDts_ = AV_NOPTS_VALUE;
    bool draining_ = false;
    bool finished_ = false;
    int readError_ = 0;
    std::string error_;
};

} // namespace media::ff

} // namespace orbalo
