#pragma once
// Playback statistics: one JSON object per line, appended to a file once a
// second of wall time while playing, for tuning the preview and benchmarks.
#include <QElapsedTimer>
#include <QFile>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace orbalo {

class PlaybackStatistics {
public:
    struct Tile {
        int64_t shown = 0; // totals since the start; the file gets the second's share
        int64_t dropped = 0;
        double decodeMs = 0;
    };
    struct Audio {
        std::optional<std::string> output; // none when silent
        int underruns = 0;                 // total
    };

    // Appends to the file (none: writes nothing).
    explicit PlaybackStatistics(const QString& path);
    bool isOn() const { return file_.isOpen(); }

    // The overlays' work per tick in the second (none: no overlays drawn).
    struct Overlays {
        int width = 0; // the overlay picture's size
        int height = 0;
        double meanMs = 0;
        double maxMs = 0;
    };

    void started();
    void stopped();
    // One tick: the heard minus shown time of the main sound movie when both are known.
    void tick(std::optional<double> offsetSeconds);
    // A second has passed since the last line.
    bool isDue() const;
    // Writes a line when a second has passed since the last one.
    void maybeWrite(double timeline, double rate, const std::vector<Tile>& tiles, const Audio& audio,
                    const std::optional<Overlays>& overlays = std::nullopt);

private:
    QFile file_;
    QElapsedTimer wall_;
    QElapsedTimer second_;
    bool running_ = false;
    int64_t ticks_ = 0;
    double offsetSum_ = 0;
    int offsetCount_ = 0;
    std::vector<Tile> last_;
};

} // namespace orbalo
