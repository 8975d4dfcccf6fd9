#pragma once
// Feeds the export's sound track file to the movie writer's sound input in
// step with the pictures, so that the file is written interleaved as it goes.
#include "export/ExportSoundSource.h"
#include "media/MovieWriter.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace orbalo {

class ExportAudioFeeder {
public:
    // None when the file cannot be read as sound (the movie is then written without it).
    static std::unique_ptr<ExportAudioFeeder> open(const std::string& wavPath,
                                                   std::shared_ptr<media::MovieWriterInput> input);

    // Appends the sound up to this many seconds from the start (as far as the file goes).
    // False when the writer refused it.
    bool feedUntil(double seconds);
    // Sample frames appended so far.
    int64_t framesFed() const { return fed_; }
    bool atEnd() const { return atEnd_; }
    void finish();

private:
    ExportAudioFeeder() = default;
    std::unique_ptr<ExportSoundWavSource> file_;
    std::vector<uint8_t> bytes_;
    std::shared_ptr<media::MovieWriterInput> input_;
    int64_t fed_ = 0;
    bool atEnd_ = false;
    bool finished_ = false;
};

} // namespace orbalo
