/*
 * Ties a media asset to its file path and answers questions about the movie: recording date, first
 * picture, orientation and GPS log. The recording date is read from the file on the first call of
 * dateTaken(), which also fills the display date and time zone; until then, those two getters
 * return just what was set. One mutex guards these date fields, while the other fields have no
 * lock.
 */
#include "model/MovieItem.h"

#include "host/TagTableCache.h"
#include "media/ImageGenerator.h"
#include "model/RecordingTimeReader.h"

namespace orbalo {

namespace {

// Offsets beyond what any zone uses (a damaged entry) count as UTC.
constexpr int kLargestZoneOffsetSeconds = 14 * 3600;

QTimeZone zoneForMinutes(int minutes)
{
    // The limit itself is accepted: 840 minutes is kept, 841 becomes UTC.
    const int seconds = minutes * 60;
    if (seconds < -kLargestZoneOffsetSeconds || seconds > kLargestZoneOffsetSeconds)
        return QTimeZone::utc();
    return QTimeZone(seconds);
}

} // namespace

std::shared_ptr<MovieItem> MovieItem::playerItemWithURL(const std::string& path)
{
    return playerItemWithAsset(media::MediaAsset::assetWithPath(path), path);
}

std::shared_ptr<MovieItem> MovieItem::playerItemWithAsset(std::shared_ptr<media::MediaAsset> asset,
                                                          const std::string& path)
{
    auto item = std::make_shared<MovieItem>(std::move(asset));
    // Replaces the path that the constructor took from the asset.
    item->setUrl(path);
    return item;
}

MovieItem::MovieItem(std::shared_ptr<media::MediaAsset> asset) : asset_(std::move(asset))
{
    // Reads the member, as the parameter has been moved from by now.
    if (asset_)
        url_ = asset_->path();
    durationSoundMatching_ = duration();
}

double MovieItem::duration() const
{
    return asset_ ? asset_->duration() : 0.0;
}

std::optional<QDateTime> MovieItem::dateTaken()
{
    std::lock_guard lock(dateLock_);
    if (!dateRead_) {
        // Set before reading, so a file without a date is not parsed again on each call.
        dateRead_ = true;
        readDateTaken();
    }
    return dateTaken_;
}

// Runs with dateLock_ held by dateTaken(). The mutex is not recursive, so the fields are written
// directly; calling a setter from here would deadlock.
void MovieItem::readDateTaken()
{
    RecordingTimeReader decoder(url_);
    if (decoder.ParseMovie()) {
        double seconds = 0;
        if (decoder.TimeIntervalSince1970(&seconds)) {
            timeZone_ = decoder.NoTimeZone() ? QTimeZone::utc() : zoneForMinutes(decoder.TimeZoneMinutes());
            // The cast drops fractions of a second. The date is kept in UTC and the zone
            // separately.
            dateTaken_ = QDateTime::fromSecsSinceEpoch(static_cast<qint64>(seconds), QTimeZone::utc());
        }
    } else if (asset_) {
        // The container's own creation time, as the media layer reads it.
        if (auto created = asset_->creationDate()) {
            dateTaken_ = created->toUTC();
            timeZone_ = QTimeZone::utc();
        }
    }
    // Replaces a display date set earlier, so call setDisplayDate() after the first dateTaken().
    displayDate_ = dateTaken_;
}

void MovieItem::setDateTaken(const std::optional<QDateTime>& date)
{
    std::lock_guard lock(dateLock_);
    // A date set by hand counts as read: dateTaken() will no longer open the file, nor fill the
    // zone and display date.
    dateRead_ = true;
    dateTaken_ = date;
}

std::optional<QDateTime> MovieItem::displayDate() const
{
    std::lock_guard lock(dateLock_);
    return displayDate_;
}

void MovieItem::setDisplayDate(const std::optional<QDateTime>& date)
{
    std::lock_guard lock(dateLock_);
    displayDate_ = date;
}

std::optional<QTimeZone> MovieItem::timeZone() const
{
    std::lock_guard lock(dateLock_);
    return timeZone_;
}

void MovieItem::setTimeZone(const std::optional<QTimeZone>& zone)
{
    std::lock_guard lock(dateLock_);
    timeZone_ = zone;
}

QImage MovieItem::thumbnailImageMirrored(bool mirrored) const
{
    if (!asset_)
        return {};
    media::ImageGenerator generator(asset_);
    generator.setAppliesPreferredTrackTransform(true);
    QImage picture = generator.copyImageAtTime(media::MediaTime::zero());
    if (picture.isNull() || !mirrored)
        return picture;
    return picture.mirrored(true, false);
}

bool MovieItem::hasGPSTrackLog() const
{
    const auto tags = TagTableCache::getGenerator().getHashTableTagForFile(url_);
    return tags && TagTableCache::tagsHaveGPSTrack(*tags);
}

bool MovieItem::isPortraitAsset(const media::MediaAsset& asset)
{
    const auto track = asset.firstTrack(media::MediaType::Video);
    // A movie without a video track counts as not portrait.
    return track && isPortraitTransform(track->preferredTransform);
}

bool MovieItem::isPortraitTransform(const media::AffineTransform& t)
{
    // Half turns (b and c both 0) and mirrored quarter turns (b and c equal) do not match.
    return t.a == 0 && t.d == 0 && ((t.b == 1 && t.c == -1) || (t.b == -1 && t.c == 1));
}

} // namespace orbalo
