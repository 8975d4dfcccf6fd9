#pragma once
// Stretches consecutive pieces of sound at one rate (a "run") through the
// speed-control wrapper and makes each run come out at exactly its input's
// length divided by the rate. The engine holds back some tens of
// milliseconds until more input arrives; finishRun() pushes that tail out with
// silence, so a run's end is heard where it belongs instead of being lost or
// turning up at the start of a later, unrelated run.
#include <cstdint>
#include <memory>
#include <vector>

#include "audio/TimeStretcher.h"
#include "audio/WavHeader.h"

namespace orbalo {

class PieceStretcher {
public:
    // False when the speed control does not take the format (pieces at a rate
    // other than 1 then stay silent).
    bool configure(const WAV_HEADER& header);

    // Stretches frames sample frames at rate as the continuation of the open
    // run (opening one when none is open) and appends the output to out.
    // False when the conversion fails; the run is then dropped.
    bool stretch(const std::uint8_t* bytes, std::int64_t frames, float rate, std::vector<std::uint8_t>& out);
    // Closes the open run, appending what is still owed of it to out.
    void finishRun(std::vector<std::uint8_t>& out);
    // Forgets the open run and what the engine holds of it.
    void dropRun();

    bool inRun() const { return inRun_; }
    float rate() const { return rate_; }

private:
    bool startRun();
    // Appends at most limit frames of converted to out; returns the frames appended.
    std::int64_t append(const BufferInfo& converted, std::int64_t limit, std::vector<std::uint8_t>& out);

    WAV_HEADER header_;
    bool configured_ = false;
    std::unique_ptr<TimeStretcher> wrapper_;
    std::int64_t frameBytes_ = 0;
    bool inRun_ = false;
    bool fresh_ = true; // the engine has seen no input since it was made
    float rate_ = 1;
    std::int64_t framesIn_ = 0;
    std::int64_t framesOut_ = 0;
};

} // namespace orbalo
