/*
 * Builds the WAV-backed sound whose speeds come from the ORBPlayer, and gives played times only
 * while the queue is running.
 */
#include "playback/AQPlayerSound.h"

#include "playback/ORBPlayer.h"

std::unique_ptr<AQPlayerSound> AQPlayerSound::forFile(const std::string& wavFile, ORBPlayer& player,
                                                      std::unique_ptr<AudioOutput> output)
{
    auto aq = std::make_unique<AQPlayer>(std::move(output));
    // The callback gets the player as a bare pointer, so the player has to outlive the sound made
    // here.
    aq->SetRateTimeCallback(&ORBPlayer::GetRateTimeForBuffer, &player);
    aq->CreateQueueForFile(wavFile);
    auto sound = std::make_unique<AQPlayerSound>(std::move(aq));
    sound->wavFile_ = wavFile;
    return sound;
}

std::optional<double> AQPlayerSound::playedSeconds() const
{
    if (!player_->isRunning())
        return std::nullopt;
    return player_->playedSeconds();
}

std::optional<double> AQPlayerSound::heardSourceTime() const
{
    if (!player_->isRunning())
        return std::nullopt;
    return player_->playedSourceTime();
}
