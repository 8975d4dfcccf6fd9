#pragma once
// The export job: writes the edited result (every movie of the layout, the
// speed segments applied, the overlays burnt in, the rebuilt sound) as one new
// movie beside the first movie, or in the folder the host named for it.
//
//   ExportJob job(description);
//   job.setProgressHandler([](int percent) { ... });
//   int64_t code = job.exportMovie();  // blocks; stopInOtherThread() cancels
//   if (code == kExportSucceeded) use(job.outputFilePath());
//
// exportMovie runs the sound build on the calling thread, then a reader thread
// (decoding, with one decoding thread per movie) and a writer thread
// (composing and encoding) that meet at a queue of at most three frames.
#include "export/ExportFrameQueue.h"
#include "export/ExportOutputFile.h"
#include "export/ExportSettings.h"
#include "export/ExportStats.h"
#include "render/ExportJobDescription.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace orbalo {

class FrameComposer;
namespace media {
class MovieWriter;
}

class RunFolder;

class ExportJob {
public:
    static constexpr const char* kJobFolderPrefix = "export";
    // Removes the working folders that exports of killed processes left in the
    // application's temporary folder; the number removed.
    static int removeAbandonedJobFolders();

    explicit ExportJob(ExportJobDescription job);
    ~ExportJob();
    ExportJob(const ExportJob&) = delete;
    ExportJob& operator=(const ExportJob&) = delete;

    // Output settings from the stored "ORBExportSetting" (or the override) and
    // the first movie's nominal frame rate.
    void getCurrentExportSetting();
    // The nominal frame rate of the movie's first video track; 0 without one.
    static float getFramerateOfItem(const ExportMovieSource& item);
    // Uses this export setting instead of the stored one.
    void setExportSettingOverride(std::optional<int64_t> setting) { settingOverride_ = setting; }
    // Uses exactly these output settings (tests and tools: any size and rate).
    void setOutputSettingsOverride(std::optional<ExportOutputSettings> settings) { outputOverride_ = settings; }

    // Runs the export to its end; the result code (ExportResultCode).
    int64_t exportMovie();
    // Cancels: the threads stop, the working file is deleted (code 2). Any thread,
    // at any stage: a stop that comes before exportMovie has started holds for
    // it; once an export has returned, nothing of its stop remains.
    void stopInOtherThread();

    // Builds "sound.wav" and sets finalSoundWavPath (empty when it failed).
    void convertWavFiles();
    // A draft's pictures from the preview copies, made first where missing;
    // false (the reason set unless stopped) when they cannot be had.
    bool readDraftPictures();

    // Called on the writer thread with 0..100 whenever the percentage changes.
    void setProgressHandler(std::function<void(int)> handler) { progressHandler_ = std::move(handler); }
    // Called on the thread of exportMovie with 0..100 of the sound build,
    // rounded up, whenever the percentage changes (not with a replaced sound
    // build): trimming the main sound up to 50, applying the segments after.
    void setSoundProgressHandler(std::function<void(int)> handler) { soundProgressHandler_ = std::move(handler); }
    // 0..100 of the preview copies a draft makes before its sound and pictures
    // (none when they are all there); called on the exporting thread.
    void setCopyProgressHandler(std::function<void(int)> handler) { copyProgressHandler_ = std::move(handler); }
    // Replaces the sound build (tests): answers the finished WAV path or none.
    using SoundBuilder = std::function<std::optional<std::string>(const std::atomic<bool>& forceClose)>;
    void setSoundBuilder(SoundBuilder builder) { soundBuilder_ = std::move(builder); }

    const ExportOutputSettings& settings() const { return settings_; }
    ExportOutputSettings& settings() { return settings_; }
    const std::string& outputFilePath() const { return outputFilePath_; }
    const std::string& finalSoundWavPath() const { return finalSoundWavPath_; }
    int64_t exportResult() const { return exportResult_.load(); }
    bool forceClose() const { return forceClose_.load(); }
    // Frames written by the last export.
    int64_t framesWritten() const { return framesWritten_; }
    // The hidden working file of the running export (empty before the writer made it).
    std::string workingFilePath() const;
    // What made the last export fail, for the user: the movie or sound that could
    // not be read and where, or "cannot write F: No space left on device"; empty
    // after a success, a cancellation or a failure the result code tells alone.
    std::string failureReason() const;
    // Where the last export's time went (complete once exportMovie returned).
    const ExportStats& stats() const { return stats_; }

private:
    void startReading();
    void startWriting();
    void finishExport(bool succeeded, ExportOutputFile::WorkingFile& working);
    // Result code and reason from the writer's failure: code 4 when the disk is full.
    void failWriting(const media::MovieWriter& writer);
    void setFailureReason(const std::string& reason);
    void reportProgress(int percent);
    // A fresh folder of this export's own inside the application's temporary
    // folder, "export-<pid>-XXXXXX" (two jobs never share one); its
    // "ZentraExportSound" holds the sound. Folders of exports whose process was
    // killed go first.
    bool makeJobFolder();
    void removeJobFolder();
    std::string soundFolder() const;

    ExportJobDescription job_;
    ExportOutputSettings settings_;
    std::optional<int64_t> settingOverride_;
    std::optional<ExportOutputSettings> outputOverride_;
    std::string finalSoundWavPath_;
    std::string outputFilePath_;
    std::function<void(int)> progressHandler_;
    std::function<void(int)> soundProgressHandler_;
    std::function<void(int)> copyProgressHandler_;
    SoundBuilder soundBuilder_;

    std::atomic<int64_t> exportResult_{kExportGeneralFailure};
    std::atomic<bool> readingComplete_{false};
    std::atomic<bool> startWriting_{false};
    std::atomic<bool> forceClose_{false};
    ExportFrameQueue bufferQueue_;
    std::unique_ptr<FrameComposer> composer_;

    mutable std::mutex pathMutex_; // guards workingPath_ and failureReason_
    std::string workingPath_;
    std::unique_ptr<RunFolder> jobFolder_;
    std::string failureReason_;
    int64_t framesWritten_ = 0;
    ExportStats stats_;
    int lastProgress_ = -1;
    std::thread reader_;
    std::thread writer_;
};

} // namespace orbalo
