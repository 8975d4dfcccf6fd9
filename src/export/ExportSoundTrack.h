#pragma once
// The sound track of an exported movie: the main sound movie's extracted WAV,
// trimmed to the exported span, with every speed segment applied: slow
// segments stretched and fast ones shortened by the speed-control engine,
// reverse segments played forward, backward and forward again. The result is
// "sound.wav" in the "ZentraExportSound" working folder, which the movie
// writer encodes afterwards.
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "timeline/Segment.h"

namespace orbalo {

class ExportSoundSource;

// What the build needs to know of the main sound movie.
struct ExportSoundInput {
    std::string moviePath;              // the movie file; its name names the trimmed copy
    std::string wavFile;                // its extracted 48000 Hz sound
    bool silent = false;                // the movie has no sound: the track is silence
    double startTime = 0.0;             // offset of timeline 0 in the movie, seconds
    double durationSoundMatching = 0.0; // length of the exported timeline, seconds
    std::string workingFolder;          // the job's "ZentraExportSound"; empty: the shared one
};

enum class ExportSoundResult {
    Finished,  // the output is a complete WAV file
    Cancelled, // forceClose was seen; the output was deleted
    Failed,    // the source could not be used, or reading or writing failed; no output is left
};

class ExportSoundTrack {
public:
    // The segments are read, not changed; forceClose (may be null) is polled between chunks.
    ExportSoundTrack(ExportSoundInput input, std::vector<Segment> segments, const std::atomic<bool>* forceClose);

    // Folder name inside the application's temporary folder.
    static constexpr const char* kFolderName = "ZentraExportSound";
    // Sample frames per chunk of the build.
    static constexpr int kChunkFrames = 128;

    // "ZentraExportSound" inside the application's temporary folder.
    static std::string exportSoundDirectory();
    // The folder this track works in: the input's, or the shared one.
    std::string workingFolder() const;

    // Called on the building thread with the share of convertWavFiles done (0 ... 1):
    // the trim is the first half, the passes with the segments applied the second.
    void setProgressHandler(std::function<void(float done)> handler) { progressHandler_ = std::move(handler); }

    // Empties the working folder, trims the main sound to the exported span
    // and builds "sound.wav" from it. True when finalSoundWavPath() names a
    // finished file; otherwise it is empty and error() says why.
    bool convertWavFiles();

    // Applies the segments to a PCM WAV and writes the result to outputPath.
    ExportSoundResult exportWaveFile(const std::string& sourcePath, const std::string& outputPath);
    // The same from any sample source.
    ExportSoundResult exportWaveFile(ExportSoundSource& source, const std::string& outputPath);

    // Copies numFrames frames into reverseBuffer in reverse order (the bytes
    // inside a frame keep their order).
    static void reverseData(const uint8_t* data, int numFrames, uint8_t* reverseBuffer, int bytePerFrame);

    const std::string& finalSoundWavPath() const { return finalSoundWavPath_; }
    const std::string& error() const { return error_; }

private:
    bool cancelled() const { return forceClose_ && forceClose_->load(); }
    bool trimMainSound(const std::string& trimmedPath);
    // Silence of the exported span's length, 48000 Hz stereo, for a main movie without sound.
    bool writeSilence(const std::string& path);
    void reportProgress(float done) const;

    ExportSoundInput input_;
    std::vector<Segment> segments_;
    const std::atomic<bool>* forceClose_;
    std::string finalSoundWavPath_;
    std::string error_;
    std::function<void(float)> progressHandler_;
    // Where the passes' share of the progress starts (0 when exportWaveFile runs alone).
    float passesFrom_ = 0.0f;
};

} // namespace orbalo
