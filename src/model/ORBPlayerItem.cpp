/*
 * Holds one opened movie and reads its recording date from the file only when dateTaken is first
 * called. That read also fills the time zone and the display date, whose getters merely return
 * what is stored, so dateTaken has to come first. The date fields share dateLock_; the other
 * fields are not locked. Pictures are made from the asset on request, and the GPS mark is looked
 * up by the movie's path.
 */
#include "model/ORBPlayerItem.h"

#include "host/KEWHashGenerator.h"
#include "media/ImageGenerator.h"
#include "model/MP4Decoder.h"

namespace {

// Offsets beyond what any zone uses (a damaged entry) count as UTC.
constexpr int kLargestZoneOffsetSeconds = 14 * 3600;

QTimeZone zoneForMinutes(int minutes)
{
    // 840 minutes are 50400 seconds and still pass; 841 minutes give UTC.
    const int seconds = minutes * 60;
    if (seconds < -kLargestZoneOffsetSeconds || seconds > kLargestZoneOffsetSeconds)
        return QTimeZone::utc();
    return QTimeZone(seconds);
}

} // namespace

std::shared_ptr<ORBPlayerItem> ORBPlayerItem::playerItemWithURL(const std::string& path)
{
    auto item = std::make_shared<ORBPlayerItem>(media::MediaAsset::assetWithPath(path));
    // Makes url() the given path even if the asset could not supply one.
    item->setUrl(path);
    return item;
}

ORBPlayerItem::ORBPlayerItem(std::shared_ptr<media::MediaAsset> asset) : asset_(std::move(asset))
{
    if (asset_)
        url_ = asset_->path();
    // Until sound matching sets a common length, the whole movie counts; without an asset this is
    // 0.
    durationSoundMatching_ = duration();
}

double ORBPlayerItem::duration() const
{
    return asset_ ? asset_->duration() : 0.0;
}

std::optional<QDateTime> ORBPlayerItem::dateTaken()
{
    std::lock_guard lock(dateLock_);
    if (!dateRead_) {
        // Set before reading, so a file without a date is not parsed again. The lock is held
        // during the read, so other callers wait for the result.
        dateRead_ = true;
        readDateTaken();
    }
    return dateTaken_;
}

void ORBPlayerItem::readDateTaken()
{
    // Runs with dateLock_ already held. It writes the fields directly, because the locking setters
    // would lock the same non-recursive mutex twice.
    MP4Decoder decoder(url_);
    if (decoder.ParseMovie()) {
        double seconds = 0;
        if (decoder.TimeIntervalSince1970(&seconds)) {
            // The date itself is kept in UTC and the zone beside it: 540 minutes give a zone of +9
            // hours and leave the date unchanged.
            timeZone_ = decoder.NoTimeZone() ? QTimeZone::utc() : zoneForMinutes(decoder.TimeZoneMinutes());
            dateTaken_ = QDateTime::fromSecsSinceEpoch(static_cast<qint64>(seconds), QTimeZone::utc());
        }
    } else if (asset_) {
        // The container's own creation time, as the media layer reads it.
        if (auto created = asset_->creationDate()) {
            dateTaken_ = created->toUTC();
            timeZone_ = QTimeZone::utc();
        }
    }
    displayDate_ = dateTaken_;
}

void ORBPlayerItem::setDateTaken(const std::optional<QDateTime>& date)
{
    std::lock_guard lock(dateLock_);
    // Keeps a later dateTaken from reading the file over this value, even when the value is none.
    // The display date and zone stay as they are.
    dateRead_ = true;
    dateTaken_ = date;
}

std::optional<QDateTime> ORBPlayerItem::displayDate() const
{
    std::lock_guard lock(dateLock_);
    return displayDate_;
}

void ORBPlayerItem::setDisplayDate(const std::optional<QDateTime>& date)
{
    std::lock_guard lock(dateLock_);
    // A first dateTaken call made after this would overwrite the value with the recording date.
    displayDate_ = date;
}

std::optional<QTimeZone> ORBPlayerItem::timeZone() const
{
    std::lock_guard lock(dateLock_);
    return timeZone_;
}

void ORBPlayerItem::setTimeZone(const std::optional<QTimeZone>& zone)
{
    std::lock_guard lock(dateLock_);
    timeZone_ = zone;
}

QImage ORBPlayerItem::thumbnailImageMirrored(bool mirrored) const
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

bool ORBPlayerItem::hasGPSTrackLog() const
{
    const auto tags = KEWHashGenerator::getGenerator().getHashTableTagForFile(url_);
    return tags && KEWHashGenerator::tagsHaveGPSTrack(*tags);
}

bool ORBPlayerItem::isPortraitAsset(const media::MediaAsset& asset)
{
    const auto track = asset.firstTrack(media::MediaType::Video);
    return track && isPortraitTransform(track->preferredTransform);
}

bool ORBPlayerItem::isPortraitTransform(const media::AffineTransform& t)
{
    // A half turn (a and d both -1) is not portrait, nor is a quarter turn combined with scaling.
    return t.a == 0 && t.d == 0 && ((t.b == 1 && t.c == -1) || (t.b == -1 && t.c == 1));
}
