/*
 * Builds a sound for a preview player and reports its times only while the sound runs, so a
 * stopped sound answers with no time instead of a stale one.
 */
#include "playback/StretchedPlayerSound.h"

#include "playback/PreviewPlayer.h"

namespace orbalo {

std::unique_ptr<StretchedPlayerSound> StretchedPlayerSound::forFile(const std::string& wavFile, PreviewPlayer& player,
                                                                    std::unique_ptr<AudioOutput> output)
{
    auto aq = std::make_unique<StretchedSoundPlayer>(std::move(output));
    // Set before the file is queued, so the first block read already asks the player for its
    // rates.
    aq->SetRateTimeCallback(&PreviewPlayer::GetRateTimeForBuffer, &player);
    aq->CreateQueueForFile(wavFile);
    auto sound = std::make_unique<StretchedPlayerSound>(std::move(aq));
    sound->wavFile_ = wavFile;
    return sound;
}

std::optional<double> StretchedPlayerSound::playedSeconds() const
{
    if (!player_->isRunning())
        return std::nullopt;
    return player_->playedSeconds();
}

std::optional<double> StretchedPlayerSound::heardSourceTime() const
{
    if (!player_->isRunning())
        return std::nullopt;
    return player_->playedSourceTime();
}

} // namespace orbalo
