/*
 * Demuxes one stream of a file and decodes it as a pull loop: next() asks the decoder for a frame
 * and feeds it a packet only when it has none to give. At the end of the file the decoder is
 * drained, so delayed frames still come out before End or Error. Seeking resets the flags that
 * drive this loop, and seekForPresentation() decodes one frame ahead, which next() then returns
 * first. open() must succeed before any seeking.
 */
#include "media/DecodingSource.h"

#include <algorithm>

namespace orbalo {

namespace media::ff {

bool DecodingSource::open(const std::string& path, int streamIndex, int threads, std::string* error,
                          const std::atomic<bool>* cancel)
{
    // Set before opening, because openInput() installs the interrupter in the context and the
    // opening itself can already block.
    interrupter_.cancel = cancel;
    format_ = openInput(path, error, &interrupter_);
    if (!format_)
        return false;
    if (streamIndex < 0 || streamIndex >= static_cast<int>(format_->nb_streams)) {
        if (error)
            *error = "no such track";
        format_.reset();
        return false;
    }
    streamIndex_ = streamIndex;
    stream_ = format_->streams[streamIndex];
    // Other streams are marked for discarding so that the demuxer can skip their packets; next()
    // still checks each packet's stream.
    for (unsigned i = 0; i < format_->nb_streams; ++i)
        format_->streams[i]->discard = static_cast<int>(i) == streamIndex ? AVDISCARD_DEFAULT : AVDISCARD_ALL;
    codec_ = openDecoder(stream_, threads, error);
    if (!codec_) {
        format_.reset();
        return false;
    }
    packet_ = makePacket();
    return true;
}

// Counts a key picture as 1 and each entry after it as one more. For key, other, other, key, other
// the count runs 1, 2, 3, 1, 2 and the result is 3. Entries before the first key picture are not
// counted.
int DecodingSource::longestKeyInterval() const
{
    const int entries = avformat_index_get_entries_count(stream_);
    int longest = 0;
    int sinceKey = -1; // none before the first key picture
    for (int i = 0; i < entries; ++i) {
        const AVIndexEntry* entry = avformat_index_get_entry(stream_, i);
        if (entry && (entry->flags & AVINDEX_KEYFRAME)) {
            sinceKey = 1;
        } else if (sinceKey > 0) {
            ++sinceKey;
        }
        longest = std::max(longest, sinceKey);
    }
    return longest;
}

bool DecodingSource::seek(int64_t ts)
{
    int r = av_seek_frame(format_.get(), streamIndex_, ts, AVSEEK_FLAG_BACKWARD);
    if (r < 0)
        r = avformat_seek_file(format_.get(), streamIndex_, INT64_MIN, ts, ts, 0);
    if (r < 0) {
        // Before the first key frame: go to the very beginning.
        r = avformat_seek_file(format_.get(), streamIndex_, INT64_MIN, INT64_MIN, INT64_MIN, AVSEEK_FLAG_ANY);
    }
    // Flushing drops frames from the old position and also ends draining; a drained decoder would
    // otherwise keep answering end of file.
    avcodec_flush_buffers(codec_.get());
    peeked_.reset();
    firstDts_ = AV_NOPTS_VALUE;
    draining_ = false;
    finished_ = false;
    readError_ = 0;
    error_.clear();
    return r >= 0;
}

// Tries a seek, decodes one frame and checks when it is shown. For ts 100, a first frame shown at
// 102 whose packet has decode time 98 is too late, so the next seek aims at 97.
bool DecodingSource::seekForPresentation(int64_t ts)
{
    int64_t target = ts;
    for (int attempt = 0; attempt < 6; ++attempt) {
        if (!seek(target))
            return false;
        FramePtr first = makeFrame();
        if (next(first.get()) != Result::Frame) {
            return seek(target); // nothing to decode there: leave the end or error to next()
        }
        const int64_t pts = presentationTime(first.get());
        const int64_t dts = firstDts_;
        // Besides success, this accepts the frame when times are missing, when the seek got no
        // earlier than its target (going on would not progress), or at the sixth attempt. The
        // frame is kept because the decoder will not give it again.
        if (pts == AV_NOPTS_VALUE || pts <= ts || dts == AV_NOPTS_VALUE || dts >= target || attempt == 5) {
            peeked_ = std::move(first);
            return true;
        }
        target = dts - 1;
    }
    return true;
}

int64_t DecodingSource::presentationTime(const AVFrame* frame)
{
    return frame->best_effort_timestamp != AV_NOPTS_VALUE ? frame->best_effort_timestamp : frame->pts;
}

DecodingSource::Result DecodingSource::next(AVFrame* frame)
{
    if (!codec_)
        return Result::Error;
    if (peeked_) {
        // av_frame_move_ref overwrites its destination, so whatever the caller's frame still holds
        // must be released first or it would leak.
        av_frame_unref(frame);
        av_frame_move_ref(frame, peeked_.get());
        peeked_.reset();
        return Result::Frame;
    }
    for (;;) {
        int r = avcodec_receive_frame(codec_.get(), frame);
        if (r == 0)
            return Result::Frame;
        if (r == AVERROR_EOF || finished_) {
            finished_ = true;
            // A read error is held back until the decoder has run dry, so the frames read before
            // it are not lost.
            if (readError_ != 0 && readError_ != AVERROR_EOF) {
                if (error_.empty())
                    error_ = "cannot read the file: " + errorText(readError_);
                return Result::Error;
            }
            return Result::End;
        }
        if (r != AVERROR(EAGAIN)) {
            // A broken frame: the decoder goes on with the next packet.
            if (r == AVERROR(ENOMEM)) {
                error_ = "out of memory while decoding";
                return Result::Error;
            }
        }
        // Nothing is left to feed: one more receive is tried, and anything but a frame then ends
        // the loop above.
        if (draining_) {
            finished_ = true;
            continue;
        }
        // Feed the next packet of our stream.
        for (;;) {
            r = av_read_frame(format_.get(), packet_.get());
            if (r < 0) {
                readError_ = r;
                draining_ = true;
                // A null packet starts draining, which releases frames held for reordering or by
                // frame threads.
                avcodec_send_packet(codec_.get(), nullptr);
                break;
            }
            if (packet_->stream_index != streamIndex_) {
                av_packet_unref(packet_.get());
                continue;
            }
            // Recorded before decoding, since seekForPresentation() needs the time of the packet
            // where reading began, not of the frame that came out.
            if (firstDts_ == AV_NOPTS_VALUE)
                firstDts_ = packet_->dts != AV_NOPTS_VALUE ? packet_->dts : packet_->pts;
            r = avcodec_send_packet(codec_.get(), packet_.get());
            av_packet_unref(packet_.get());
            // A packet the decoder refuses (damaged data) is dropped.
            (void)r;
            break;
        }
    }
}

} // namespace media::ff

} // namespace orbalo
