#pragma once

namespace orbalo {

// What a preview player tells its owner. Every call has an empty default.
class PreviewPlayer;

class PreviewPlayerDelegate {
public:
    virtual ~PreviewPlayerDelegate() = default;
    // The movie is loaded and has a picture.
    virtual void playerPrepared(PreviewPlayer*) { }
    // The first picture is on display.
    virtual void playerReadyToPlay(PreviewPlayer*) { }
    // The player stopped by itself and its state machine has run (at the end
    // of the last part it stays stopped).
    virtual void playerPlayingChanged(PreviewPlayer*) { }
    // The timeline time shown, on every tick while playing and after seeks.
    virtual void playerPlayedTo(PreviewPlayer*, double /*time*/, bool /*isSlow*/) { }
    // A new picture is on display.
    virtual void playerPictureChanged(PreviewPlayer*) { }
};

} // namespace orbalo
