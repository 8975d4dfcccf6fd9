#pragma once
// What a preview player asks of its sound player: the calls of the sound
// handover, and what it heard. Implemented over StretchedSoundPlayer for the application
// and by recorders in the tests.
#include <optional>
#include <string>

namespace orbalo {

class PreviewPlayerSound {
public:
    virtual ~PreviewPlayerSound() = default;
    // Moves the read position to a source time (seconds of the movie's sound).
    virtual void seek(double sourceTime) = 0;
    // Starts from the read position (the first time), or plays on after a seek.
    virtual void start() = 0;
    virtual void resume() = 0;
    virtual void pause() = 0;
    // 0..1, at once.
    virtual void setVolume(float volume) = 0;
    // The read position in packets of the file (before a seek takes effect).
    virtual long long currentPacket() const = 0;
    // Plays [spanStart, spanEnd] (source seconds) reversed from its end, at rate.
    virtual void playBackward(double spanStart, double spanEnd, double rate) = 0;
    // Seconds heard since the output was last emptied; none when nothing plays.
    virtual std::optional<double> playedSeconds() const = 0;
    // The source time being heard; none when nothing plays.
    virtual std::optional<double> heardSourceTime() const = 0;
    virtual std::optional<std::string> outputName() const = 0;
    virtual int underruns() const = 0;
};

} // namespace orbalo
