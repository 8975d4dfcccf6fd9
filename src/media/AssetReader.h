#pragma once
// Sequential reading of one track of an asset, limited to a time range: video as
// ARGB32 pictures (optionally scaled), audio as interleaved PCM at the source rate.
//
//   auto reader = AssetReader::create(asset);
//   reader->setTimeRange({MediaTime(2000, 1000), MediaTime(5000, 1000)});
//   reader->addVideoOutput(*asset->firstTrack(MediaType::Video));
//   reader->startReading();
//   while (auto sample = reader->copyNextSampleBuffer()) { ... }
//   // status() is now Completed, or Failed with errorString()
//
// copyNextSampleBuffer and cancelReading may be called from different threads.
#include "media/AssetTrack.h"
#include "media/MediaAsset.h"
#include "media/SampleBuffer.h"
#include "media/ShrunkDecoding.h"

#include "common/StageTimer.h"

#include <QSize>

#include <memory>
#include <optional>
#include <string>

namespace orbalo {

namespace media {

struct VideoOutputSettings {
    // Pictures are scaled to this size when it is not empty (no proportion keeping).
    QSize scaledSize;
    // Pictures as planar 4:2:0 in BT.709 colours (SampleBuffer::yuv) instead of ARGB.
    bool planarYuv = false;
    // Decoder threads; 0: as many as FFmpeg finds useful for the machine.
    int decoderThreads = 0;
    // Scaled down to half or less, the decoder leaves out work that the scaling
    // hides (see ShrunkDecoding.h), unless every picture is wanted in full.
    bool fullDecode = false;
};

// Where a reader's time went: waiting for the decoder and converting pictures.
struct ReaderTimings {
    stage::Time decode;  // getting decoded frames (the decoder's own threads do most of the work)
    stage::Time convert; // converting and scaling them
    int64_t pictures = 0; // pictures handed out
    LoopFilterSkipping loopFilterSkipping = LoopFilterSkipping::None; // what the decoder leaves out
};

struct AudioOutputSettings {
    PcmFormat format = PcmFormat::Int16;
};

class AssetReader {
public:
    enum class Status { Unknown, Reading, Completed, Failed, Cancelled };

    // None when the asset is not a readable media file or its content is protected
    // (reason in *error).
    static std::unique_ptr<AssetReader> create(std::shared_ptr<MediaAsset> asset, std::string* error = nullptr);
    ~AssetReader();
    AssetReader(const AssetReader&) = delete;
    AssetReader& operator=(const AssetReader&) = delete;

    // Before startReading. By default the whole asset is read. A video frame belongs
    // to the range when it is shown during it; audio is cut to the exact sample.
    void setTimeRange(MediaTimeRange range);

    // One output per reader; false when the track is not of the asset, is of the other
    // kind, or an output was already added.
    bool addVideoOutput(const AssetTrack& track, VideoOutputSettings settings = {});
    bool addAudioOutput(const AssetTrack& track, AudioOutputSettings settings = {});

    // False (status Failed) when there is no output or the decoder cannot be opened.
    bool startReading();
    Status status() const;
    std::string errorString() const;

    // The next picture or PCM block; none at the end (status Completed), on a read
    // error (status Failed) or after cancelReading (status Cancelled).
    std::optional<SampleBuffer> copyNextSampleBuffer();
    void cancelReading();

    // The time spent so far; may be asked from any thread.
    ReaderTimings timings() const;

private:
    AssetReader();
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace media

} // namespace orbalo
