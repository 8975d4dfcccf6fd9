/*
 * Gathers playback figures and appends them to a file as one JSON object per line, at most about
 * once a second while running. tick() counts and sums between lines, and maybeWrite() turns the
 * sums into a line and clears them. Tile figures arrive as running totals, so the last totals are
 * kept and only the differences are written.
 */
#include "playback/PlaybackStatistics.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace orbalo {

PlaybackStatistics::PlaybackStatistics(const QString& path)
{
    if (path.isEmpty())
        return;
    file_.setFileName(path);
    if (!file_.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
        file_.setFileName(QString());
    wall_.start();
}

// Begins a new interval without the ticks of an earlier one. last_ is kept, so tile differences
// still count from the last line written.
void PlaybackStatistics::started()
{
    running_ = true;
    second_.start();
    ticks_ = 0;
    offsetSum_ = 0;
    offsetCount_ = 0;
}

void PlaybackStatistics::stopped()
{
    running_ = false;
}

void PlaybackStatistics::tick(std::optional<double> offsetSeconds)
{
    if (!running_)
        return;
    ++ticks_;
    // A tick without an offset still counts as a tick but stays out of the mean.
    if (offsetSeconds) {
        offsetSum_ += *offsetSeconds;
        ++offsetCount_;
    }
}

bool PlaybackStatistics::isDue() const
{
    return isOn() && running_ && second_.isValid() && second_.elapsed() >= 1000;
}

void PlaybackStatistics::maybeWrite(double timeline, double rate, const std::vector<Tile>& tiles, const Audio& audio,
                                    const std::optional<Overlays>& overlays)
{
    if (!isOn() || !running_ || second_.elapsed() < 1000)
        return;
    // The next second counts from this write, so a late line delays those after it.
    second_.start();
    if (last_.size() != tiles.size())
        last_.assign(tiles.size(), Tile());
    QJsonArray tileList;
    for (size_t i = 0; i < tiles.size(); ++i) {
        QJsonObject t;
        t[QStringLiteral("shown")] = qint64(tiles[i].shown - last_[i].shown);
        t[QStringLiteral("dropped")] = qint64(tiles[i].dropped - last_[i].dropped);
        t[QStringLiteral("decodeMs")] = tiles[i].decodeMs - last_[i].decodeMs;
        tileList.append(t);
    }
    last_ = tiles;
    QJsonObject a;
    a[QStringLiteral("output")] = audio.output ? QJsonValue(QString::fromStdString(*audio.output)) : QJsonValue();
    a[QStringLiteral("underruns")] = audio.underruns;
    // The mean in milliseconds: offsets of 0.010 and 0.020 s give 15. With no offsets it is null,
    // which keeps it apart from a true 0.
    a[QStringLiteral("offsetMs")] = offsetCount_ > 0 ? QJsonValue(offsetSum_ / offsetCount_ * 1000.0) : QJsonValue();
    QJsonObject line;
    line[QStringLiteral("wall")] = wall_.elapsed() / 1000.0;
    line[QStringLiteral("timeline")] = timeline;
    line[QStringLiteral("rate")] = rate;
    line[QStringLiteral("ticks")] = qint64(ticks_);
    line[QStringLiteral("tiles")] = tileList;
    line[QStringLiteral("audio")] = a;
    if (overlays) {
        QJsonObject o;
        o[QStringLiteral("size")] = QStringLiteral("%1x%2").arg(overlays->width).arg(overlays->height);
        o[QStringLiteral("meanMs")] = overlays->meanMs;
        o[QStringLiteral("maxMs")] = overlays->maxMs;
        line[QStringLiteral("overlays")] = o;
    }
    file_.write(QJsonDocument(line).toJson(QJsonDocument::Compact) + '\n');
    // Passes each line on at once instead of leaving it in the file object's buffer.
    file_.flush();
    ticks_ = 0;
    offsetSum_ = 0;
    offsetCount_ = 0;
}

} // namespace orbalo
