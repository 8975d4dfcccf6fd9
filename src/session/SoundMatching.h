#pragma once
// Sound matching as one blocking call for a worker thread (or a command):
// runs the generator, waits for its end, removes the 8000 Hz copies it made.
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace orbalo {

class SoundMatchingGenerator;

struct SoundMatchingOutcome {
    std::optional<std::vector<double>> offsets; // entry i - 1 for movie i; none: no match
    std::vector<double> scores;
    std::string failure; // the failing step's message; empty when none failed
    bool cancelled = false;
};

// Matches the sound of the files within a search range (seconds; 0: none).
// progress gets 0 ... 1; shouldStop is polled and cancels the run.
SoundMatchingOutcome matchSound(SoundMatchingGenerator& matcher, const std::vector<std::string>& files, double range,
                                const std::function<void(float)>& progress, const std::function<bool()>& shouldStop);

// The sound of 2 to 4 movies or WAV files matched, with the start points and
// the common length the offsets give.
struct MovieSoundMatch {
    std::optional<std::string> error; // a file that cannot serve as a sound source
    double searchRange = 0;            // the range used
    SoundMatchingOutcome matching;
    std::vector<double> startTimes;
    double commonLength = 0;
};

// range: seconds; none for the longest file's duration.
MovieSoundMatch matchMovieSound(SoundMatchingGenerator& matcher, const std::vector<std::string>& files,
                                std::optional<double> range);
// The same with the process-wide sound matching (the command line's).
MovieSoundMatch matchMovieSound(const std::vector<std::string>& files, std::optional<double> range);

} // namespace orbalo
