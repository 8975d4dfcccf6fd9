#pragma once
// Converts the sound of one file into a 16-bit stereo PCM WAV file at a chosen rate,
// and trims a WAV file to a time span.
//
// Sources the audio file service reads (WAV, MP4 with AAC, ...) are read directly;
// others (QuickTime movies, unusual codecs) are first decoded through the media layer
// into an intermediate 48000 Hz WAV in the extraction folder.
//
// Failures before the copy loop end a run silently (no callback): callers check that
// the WAV exists and is usable.
#include "extract/WavConverterDelegate.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace orbalo {

class WavConverter : public std::enable_shared_from_this<WavConverter> {
public:
    // Progress (0 ... 1) and the converter's stop flag: setting it cancels the run.
    using ProgressBlock = std::function<void(float progress, std::atomic<bool>* stop)>;

    // sampleRate 0 until set (the extractor sets it).
    static std::shared_ptr<WavConverter> init();
    // sampleRate 8000 (the export sets 48000 before trimming).
    static std::shared_ptr<WavConverter> initWithDelegate(std::weak_ptr<WavConverterDelegate> delegate,
                                                          const std::string& source, const std::string& destination);

    // "ZentraExtractAudio" in the application's temporary folder.
    static std::string extractionFolder();

    std::string source;
    std::string destination;
    int64_t sampleRate = 0;
    double startTime = 0; // seconds
    double endTime = 0;   // seconds
    ProgressBlock progressBlock;
    std::weak_ptr<WavConverterDelegate> delegate; // not owned
    // Where convertFile puts its WAV files; the extraction folder when empty.
    std::string workFolder;
    // Asked between chunks of a trim: true cancels it (the trimmed file is removed).
    std::function<bool()> shouldStop;

    bool cancelled() const { return cancelled_; }
    void setCancelled(bool value) { cancelled_ = value; }
    bool processing() const { return processing_; }
    // Whether the last convertFile had to decode through the media layer first.
    bool needConvertByAVF() const { return needConvertByAVF_; }

    // Trims source to [startTime, endTime] into destination, a new file (nothing may
    // be at that path yet, not even a link) (chunks of 128 frames, so the
    // result starts up to 128 frames early and ends up to 128 frames late). Runs on the
    // calling thread; progress (the share of the span read) goes to the progress block
    // on that thread, completion is reported on the main thread.
    void startTrimAudio();
    // Converts a whole file into a new WAV file of the work folder; *destination
    // receives its path whatever the outcome (nothing is there when none was made).
    // Runs on the calling thread.
    void convertFile(const std::string& source, std::string* destination);

    // True unless the audio file service opens the file, takes the client format and
    // reads a first chunk of it.
    bool needConvertByAVF(const std::string& path);
    // Decodes the sound of *source into an intermediate 48000 Hz WAV and replaces
    // *source by its path; leaves *source alone when the file has no sound.
    void convertByAVF(const std::string& source, std::string* destination);
    // Converts source into a new WAV file in the work folder named after namedAfter;
    // its path, or a free one of that name when nothing was made (cancelled, unreadable).
    std::string processConvert(const std::string& source, const std::string& namedAfter);
    void trimAudioThread();
    void reportProgress(float progress);
    void reportCompletion();

private:
    WavConverter() = default;
    std::atomic<bool> cancelled_{false};
    std::atomic<bool> processing_{false};
    bool needConvertByAVF_ = false;
};

} // namespace orbalo
