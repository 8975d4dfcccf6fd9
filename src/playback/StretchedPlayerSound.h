#pragma once
// A preview player's sound player over StretchedSoundPlayer: the movie's WAV sound, its
// speeds asked of the player.
#include "playback/StretchedSoundPlayer.h"
#include "playback/PreviewPlayerSound.h"

#include <memory>
#include <string>

namespace orbalo {

class PreviewPlayer;

class StretchedPlayerSound final : public PreviewPlayerSound {
public:
    explicit StretchedPlayerSound(std::unique_ptr<StretchedSoundPlayer> player) : player_(std::move(player)) { }
    // The sound of a WAV file for a player (through output, or the default output when none).
    static std::unique_ptr<StretchedPlayerSound> forFile(const std::string& wavFile, PreviewPlayer& player,
                                                         std::unique_ptr<AudioOutput> output = nullptr);

    StretchedSoundPlayer& player() { return *player_; }
    // The WAV file played (empty for a player made without one).
    const std::string& wavFile() const { return wavFile_; }

    void seek(double sourceTime) override { player_->Seek(sourceTime); }
    void start() override { player_->StartQueue(); }
    void resume() override { player_->ResumeQueue(); }
    void pause() override { player_->PauseQueue(); }
    void setVolume(float volume) override { player_->SetVolume(volume); }
    long long currentPacket() const override { return player_->currentPacket(); }
    void playBackward(double spanStart, double spanEnd, double rate) override
    {
        player_->PlayBackward(spanStart, spanEnd, rate);
    }
    std::optional<double> playedSeconds() const override;
    std::optional<double> heardSourceTime() const override;
    std::optional<std::string> outputName() const override { return player_->outputName(); }
    int underruns() const override { return player_->underruns(); }

private:
    std::unique_ptr<StretchedSoundPlayer> player_;
    std::string wavFile_;
};

} // namespace orbalo
