/*
 * Opens a request's movies on the calling thread and returns either a filled content list or the
 * reason there is none. Control runs through fixed stages: check the files, fill the list, pick
 * the heard movie, settle the start points, extract the sound, read the GPS tracks. One outcome
 * gathers the notes and the WAV files made on the way, and a shared flag can cancel the long
 * stages. The order matters: later stages index the items by the request's movie order and rely on
 * unusable movies having been refused.
 */
#include "session/SessionOpening.h"

#include "session/MovieFiles.h"
#include "session/SoundMatching.h"

#include "extract/WavStreamExtractor.h"
#include "model/OpenedMovies.h"
#include "sync/SoundMatchingGenerator.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <mutex>

namespace orbalo {

namespace {

constexpr int64_t kPreviewSampleRate = 48000;

SessionOpeningOutcome failed(OpeningFailure failure, std::string message)
{
    SessionOpeningOutcome o;
    o.result.outcome = OpeningOutcome::Failed;
    o.result.failure = failure;
    o.result.message = std::move(message);
    return o;
}

// Extracts one movie's sound as a 48000 Hz WAV file; none when it cannot be
// read or the opening was cancelled.
std::optional<std::string> extractSound(WavStreamExtractor& extractor, const std::string& movie,
                                        const std::string& folder, const std::function<void(float)>& progress,
                                        const std::atomic<bool>& cancel, bool& busy)
{
    // Lives on the heap and is shared with the finishing callback, which may still be inside
    // notify_all() when the waiting function has already returned.
    struct Shared {
        std::mutex mutex;
        std::condition_variable changed;
        bool done = false;
        std::vector<std::string> paths;
    };
    auto shared = std::make_shared<Shared>();
    // A false return means the extraction was not taken on. The wait below is then skipped, as it
    // could last forever.
    busy = !extractor.extractAudioToWavFromFileList(
        {movie}, kPreviewSampleRate,
        [progress, &cancel](float p, std::atomic<bool>* stop) {
            progress(p);
            // Cancellation reaches the extractor through this callback, so it takes effect at the
            // next progress report, not at once.
            if (stop && cancel)
                *stop = true;
        },
        [shared](const std::vector<std::string>& paths, const std::optional<std::string>&) {
            std::lock_guard lock(shared->mutex);
            shared->paths = paths;
            shared->done = true;
            shared->changed.notify_all();
        },
        folder);
    if (busy)
        return std::nullopt;
    std::unique_lock lock(shared->mutex);
    shared->changed.wait(lock, [&] { return shared->done; });
    // A path names the WAV file the extraction meant to make: it may have made none.
    std::error_code ec;
    // With ec given, a file system error counts as "no file" instead of throwing.
    if (shared->paths.empty() || !std::filesystem::is_regular_file(shared->paths.front(), ec))
        return std::nullopt;
    return shared->paths.front();
}

// Why a movie cannot be used (a sentence naming it); none when it can.
std::optional<std::string> whyUnusable(const std::string& path, const media::MediaAsset& asset, bool* noPicture)
{
    *noPicture = false;
    // The first test that fails gives the reason. noPicture is set just for a movie that passed
    // the tests before it, so a protected file without a picture counts as protected.
    if (!asset.isPlayable())
        return asset.errorString().empty() ? path + " cannot be played" : asset.errorString();
    if (asset.hasProtectedContent())
        return path + " is protected";
    if (!asset.firstTrack(media::MediaType::Video)) {
        *noPicture = true;
        return "no picture in " + path;
    }
    return std::nullopt;
}

// The refusal of an opening with movies it cannot use, naming each of them.
std::optional<SessionOpeningOutcome> refuseUnusable(const std::vector<std::string>& movies,
                                                    const std::vector<std::shared_ptr<MovieItem>>& items)
{
    OpeningResult result;
    // Stays true while the refused movies lack nothing but a picture. One movie without a picture
    // and one protected movie give false, and the opening then fails as Unsupported rather than
    // NoPicture.
    bool onlyWithoutPicture = true;
    for (size_t i = 0; i < movies.size(); ++i) {
        bool noPicture = false;
        const auto& asset = items[i]->asset();
        const auto why = asset ? whyUnusable(movies[i], *asset, &noPicture) : movies[i] + " cannot be played";
        if (!why) {
            result.usable.push_back(movies[i]);
            continue;
        }
        onlyWithoutPicture = onlyWithoutPicture && noPicture;
        result.unusable.push_back({movies[i], *why});
        result.message += (result.message.empty() ? "" : "; ") + *why;
    }
    if (result.unusable.empty())
        return std::nullopt;
    SessionOpeningOutcome o;
    result.outcome = OpeningOutcome::Failed;
    result.failure = onlyWithoutPicture ? OpeningFailure::NoPicture : OpeningFailure::Unsupported;
    result.unsupportedCode = result.unusable.size() > 1 ? OpenedMovies::kTwoUnsupported : OpenedMovies::kOneUnsupported;
    o.result = std::move(result);
    return o;
}

// A note for each movie whose file stops before its data does: it plays as far as it goes.
void noteDamagedMovies(const std::vector<std::string>& movies,
                       const std::vector<std::shared_ptr<MovieItem>>& items, std::vector<std::string>& notes)
{
    for (size_t i = 0; i < movies.size(); ++i) {
        const auto& asset = items[i]->asset();
        if (!asset || !asset->isDamaged())
            continue;
        // A duration of 12.34 s with 60 s indexed gives "12.3 s of 60.0 s"; snprintf cuts longer
        // text to the buffer.
        char seconds[64];
        std::snprintf(seconds, sizeof seconds, "%.1f s of %.1f s", asset->duration(),
                      asset->indexedDuration().seconds());
        notes.push_back(movies[i] + " is damaged: only its first " + seconds + " can be played");
    }
}

void removeFiles(const std::vector<std::string>& files)
{
    for (const auto& f : files) {
        // Through ec a file that cannot be deleted does not throw, and the remaining files are
        // still tried.
        std::error_code ec;
        std::filesystem::remove(f, ec);
    }
}

} // namespace

// work.cancel is dereferenced at once and must be set; work.progress may be empty. Start points
// and the timeline check come before extraction, so a request refused there has not waited for WAV
// files.
SessionOpeningOutcome runSessionOpening(const SessionOpeningWork& work)
{
    const OpeningRequest& request = work.request;
    const std::atomic<bool>& cancel = *work.cancel;
    auto report = [&work](OpeningProgress::Stage stage, float fraction) {
        if (work.progress)
            work.progress(OpeningProgress{stage, fraction});
    };
    auto cancelled = [](std::vector<std::string> made) {
        removeFiles(made);
        SessionOpeningOutcome o;
        o.result.outcome = OpeningOutcome::Cancelled;
        return o;
    };

    if (request.movies.empty())
        return failed(OpeningFailure::MovieMissing, "no movie to open");
    for (const auto& path : request.movies) {
        if (!moviefiles::isRegularFile(path))
            return failed(OpeningFailure::MovieMissing, "no such movie: " + path);
    }

    auto contents = std::make_shared<OpenedMovies>();
    contents->initContentList(request.movies, std::nullopt);
    auto& items = contents->itemList();
    // Past this point each item has an asset with a picture track, which is why the search for the
    // first sound below uses the asset without a null test.
    if (auto refused = refuseUnusable(request.movies, items))
        return std::move(*refused);
    if (request.exportDir)
        items.front()->setExportDir(*request.exportDir);
    if (request.mainSound) {
        contents->setMainSoundContentIndex(int32_t(*request.mainSound));
    } else {
        // The first movie that has sound is heard; a silent movie first in the list stays silent.
        for (size_t i = 0; i < items.size(); ++i) {
            if (items[i]->asset()->firstTrack(media::MediaType::Audio)) {
                contents->setMainSoundContentIndex(int32_t(i));
                break;
            }
        }
    }
    // A negative index becomes 0 before the cast, which would otherwise turn it into a huge
    // number. The movie named here may still be silent, so later code asks for its sound track
    // again.
    const size_t soundIndex = size_t(std::max(0, contents->mainSoundContentIndex()));

    SessionOpeningOutcome outcome;
    noteDamagedMovies(request.movies, items, outcome.result.notes);
    // Start points: matched by sound, or given by hand, or every movie at 0.
    if (request.syncRange > 0 && items.size() > 1) {
        // Matching needs two movies and wins over manual starts; with a single movie the manual
        // starts apply even if a range was given. The last callback lets the matcher poll the
        // cancel flag.
        const auto matched = matchSound(
            *work.services.matcher, request.movies, float(request.syncRange),
            [&](float p) { report(OpeningProgress::Stage::Matching, p); }, [&cancel] { return cancel.load(); });
        if (cancel || matched.cancelled)
            return cancelled(outcome.temporaryFiles);
        // A failed match does not end the opening: the empty offsets are passed on below and a
        // note tells the user.
        if (!matched.offsets)
            outcome.result.notes.push_back("the sound could not be matched; the movies start together");
        outcome.result.soundMatched = matched.offsets.has_value();
        contents->setStartTimeInterval(matched.offsets);
        contents->adjustStartPointForItemList(true);
        report(OpeningProgress::Stage::Matching, 1.0f);
    } else if (!request.manualStarts.empty()) {
        for (const auto& [index, s] : request.manualStarts) {
            // Indexes outside the list are skipped; a negative one becomes very large in the cast
            // and fails this test too.
            if (size_t(index) < items.size())
                items[size_t(index)]->setStartTime(s);
        }
        // Written as a negation so that a length that is not a number is refused along with zero
        // and less.
        if (!(contents->timelineLength() > 0)) {
            removeFiles(outcome.temporaryFiles);
            return failed(OpeningFailure::NoCommonPart, "the start points leave no common part of the movies");
        }
    }
    contents->updateCommonPart();

    if (request.checkTimeline) {
        if (auto refusal = request.checkTimeline(contents->timelineLength()))
            return failed(OpeningFailure::Refused, *refusal);
    }

    // The sound, as 48000 Hz WAV files.
    std::vector<size_t> toExtract;
    if (request.sound == SoundExtraction::AllMovies) {
        for (size_t i = 0; i < items.size(); ++i)
            toExtract.push_back(i);
    } else if (request.sound == SoundExtraction::MainSoundOnly) {
        const auto hasSound = [&items](size_t i) {
            return items[i]->asset() && items[i]->asset()->firstTrack(media::MediaType::Audio);
        };
        // Movies without any sound are exported with a silent track; a silent
        // movie chosen while another has sound is a mistake worth telling.
        bool anyHasSound = false;
        for (size_t i = 0; i < items.size(); ++i)
            anyHasSound = anyHasSound || hasSound(i);
        // Three cases: the heard movie has sound and is extracted; it is silent while another has
        // sound, which fails; no movie has sound, and the opening goes on with nothing to extract.
        if (hasSound(soundIndex))
            toExtract.push_back(soundIndex);
        else if (anyHasSound)
            return failed(OpeningFailure::NoSound,
                          request.movies[soundIndex] +
                              " has no sound: the exported movie takes its sound from one "
                              "movie (--sound INDEX)");
    }
    // Without a folder of its own the sound cannot be extracted: say so rather than play silently.
    const bool anySound = std::any_of(toExtract.begin(), toExtract.end(), [&items](size_t i) {
        return items[i]->asset() && items[i]->asset()->firstTrack(media::MediaType::Audio);
    });
    // A missing folder matters just when there is sound to extract. It is fatal for MainSoundOnly;
    // otherwise the list is emptied, so the loop below does not run and no item gets a WAV file.
    if (!work.unusableSoundFolder.empty() && anySound) {
        const std::string why = "no folder for the extracted sound can be made in " + work.unusableSoundFolder;
        if (request.sound == SoundExtraction::MainSoundOnly)
            return failed(OpeningFailure::SoundUnreadable,
                          "the sound of " + request.movies[soundIndex] + " cannot be extracted: " + why);
        outcome.result.unusableSoundFolder = work.unusableSoundFolder;
        outcome.result.notes.push_back(why + "; the movies play without sound");
        toExtract.clear();
    }
    for (size_t n = 0; n < toExtract.size(); ++n) {
        const size_t i = toExtract[n];
        const auto& asset = items[i]->asset();
        if (!asset || !asset->firstTrack(media::MediaType::Audio))
            continue; // a movie without sound plays silently
        bool busy = false;
        // Progress is split evenly over the list: with two entries, the second one half done
        // reports (1 + 0.5) * 0.5 = 0.75. Silent movies count as entries, so passing one over
        // makes a jump.
        const float share = 1.0f / float(toExtract.size());
        auto wav = extractSound(
            *work.services.extractor, request.movies[i], work.soundFolder,
            [&](float p) { report(OpeningProgress::Stage::Extracting, (float(n) + p) * share); }, cancel, busy);
        // Recorded before the cancel test, because a cancelled extraction may still have left a
        // file that cancelled() has to remove.
        if (wav)
            outcome.temporaryFiles.push_back(*wav);
        if (cancel)
            return cancelled(outcome.temporaryFiles);
        if (busy)
            return failed(OpeningFailure::Busy, "the sound extraction is busy");
        // Losing the main sound ends the opening under MainSoundOnly; with AllMovies the item is
        // given no WAV file and the loop goes on.
        if (!wav && i == soundIndex && request.sound == SoundExtraction::MainSoundOnly) {
            removeFiles(outcome.temporaryFiles);
            return failed(OpeningFailure::SoundUnreadable, "the sound of " + request.movies[i] + " cannot be read");
        }
        items[i]->setWavFile(wav);
    }
    report(OpeningProgress::Stage::Extracting, 1.0f);

    // GPS tracks: the first movie with a track is the main GPS movie unless one was chosen.
    for (const auto& [index, choice] : request.tracks)
        if (index >= 0 && size_t(index) < items.size())
            items[size_t(index)]->setTrackChoice(choice);
    // The track choices above must be set before this reads the tracks. A valid chosen main GPS
    // movie replaces the result below; an invalid index leaves it as it is.
    outcome.track = contents->getGPSTraceLogAtTheFirstTime();
    if (request.mainGPS && contents->isValidMovieIndex(*request.mainGPS)) {
        contents->setMainGPSContentIndex(*request.mainGPS);
        outcome.track = contents->getGPSTraceLog();
    }
    for (const auto& item : items)
        if (!item->trackProblem().empty())
            outcome.result.notes.push_back(item->trackProblem());
    // The last look at the flag: a cancel set after this no longer stops the opening.
    if (cancel)
        return cancelled(outcome.temporaryFiles);
    outcome.result.outcome = OpeningOutcome::Opened;
    outcome.contents = std::move(contents);
    return outcome;
}

} // namespace orbalo
