#pragma once
// A movie or sound file opened for inspection. Facts are read on first use (or by
// loadValuesAsynchronouslyForKeys) and kept; the asset itself never holds the file
// open, so any number of readers and generators may be made from one asset.
#include "media/AssetTrack.h"
#include "media/MediaTime.h"

#include <QDateTime>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace orbalo {

namespace media {

// Status of a loaded value: "playable", "hasProtectedContent", "tracks", "duration".
enum class KeyValueStatus { Unknown, Loading, Loaded, Failed, Cancelled };

class MediaAsset : public std::enable_shared_from_this<MediaAsset> {
public:
    static std::shared_ptr<MediaAsset> assetWithPath(const std::string& path);
    // The assets of the paths, read at once, each on a thread of its own: the
    // movies of an opening take as long as the slowest of them, not their sum.
    static std::vector<std::shared_ptr<MediaAsset>> readAll(const std::vector<std::string>& paths);
    ~MediaAsset();

    const std::string& path() const { return path_; }

    // Each of these loads the facts synchronously when they are not loaded yet.
    // A file that cannot be opened is not playable, has no tracks and lasts 0 s;
    // nor is a movie whose first picture cannot be decoded.
    bool isPlayable() const;
    bool hasProtectedContent() const; // some stream is encrypted
    double duration() const;          // seconds
    MediaTime durationTime() const;
    // The file stops before the data its index points to (a copy cut short): the
    // duration and the tracks' ranges are the part that can be read, and the
    // indexed duration is what the index promised (the duration for a whole file).
    bool isDamaged() const;
    MediaTime indexedDuration() const;
    std::vector<AssetTrack> tracksWithMediaType(MediaType type) const;
    // The first track of the kind; none when the file has no such track.
    std::optional<AssetTrack> firstTrack(MediaType type) const;
    // The container's creation time ("creation_time"), as a UTC date; none when absent.
    std::optional<QDateTime> creationDate() const;
    // Why the file could not be read; empty when it could.
    std::string errorString() const;

    // Loads the facts for the keys on a worker thread, then calls the handler on that
    // thread. Keys: "playable", "hasProtectedContent", "tracks", "duration".
    void loadValuesAsynchronouslyForKeys(const std::vector<std::string>& keys, std::function<void()> completionHandler);
    // Blocks until a load started by loadValuesAsynchronouslyForKeys has ended.
    void waitForLoading() const;
    // Loaded once the facts were read (even if the file turned out not to be a movie),
    // Failed when the file could not be opened at all or the key is unknown (error set).
    KeyValueStatus statusOfValueForKey(const std::string& key, std::string* error = nullptr) const;

private:
    explicit MediaAsset(std::string path);
    struct State;
    void ensureLoaded() const;

    std::string path_;
    std::shared_ptr<State> state_;
};

} // namespace media

} // namespace orbalo
