#pragma once
// The work of an opening that runs off the session's thread: the content list
// filled aside, the sound extracted, the sound matched, the start points and
// the GPS tracks read. Cancellation is polled between and inside the steps.
#include "session/ProjectSession.h"

#include <atomic>
#include <functional>

namespace orbalo {

class OpenedMovies;

struct SessionOpeningWork {
    OpeningRequest request;
    SessionServices services;
    std::shared_ptr<std::atomic<bool>> cancel;
    std::string soundFolder; // this opening's own folder for the WAV files it makes
    // When no such folder could be made: the folder it was to be made in (no sound is extracted then).
    std::string unusableSoundFolder;
    std::function<void(const OpeningProgress&)> progress; // called on the worker
};

struct SessionOpeningOutcome {
    OpeningResult result;
    std::shared_ptr<OpenedMovies> contents;  // the filled list, when opened
    std::optional<GPSPositionList> track;    // the main GPS movie's track
    std::vector<std::string> temporaryFiles; // WAV files this opening made
};

// Runs every step on the calling thread; returns when done, failed or cancelled.
SessionOpeningOutcome runSessionOpening(const SessionOpeningWork& work);

} // namespace orbalo
