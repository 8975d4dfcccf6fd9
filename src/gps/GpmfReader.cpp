/*
 * Turns a movie's telemetry payloads into one TrackFile on the movie's clock. The same record
 * walker runs at three nested levels: the payload, each DEVC and each STRM. A stream's scale, fix,
 * time and layout are collected in a GpsStream, and the samples are converted the moment their
 * record is met, so those settings must come before the samples in the stream. Reader appends to
 * one shared track over all payloads, and readPayloads turns the collected flags into an error
 * message only when no point was found.
 */
#include "gps/GpmfReader.h"

#include <QDateTime>
#include <QTimeZone>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace orbalo {

namespace {

// Puts the first character in the highest byte, the same order bigEndian gives, so key("DEVC") is
// 0x44455643 and compares directly with a key read from the data. The array of five counts the
// terminator, so only four-character literals compile.
constexpr uint32_t key(const char (&k)[5])
{
    return (static_cast<uint32_t>(static_cast<unsigned char>(k[0])) << 24) |
           (static_cast<uint32_t>(static_cast<unsigned char>(k[1])) << 16) |
           (static_cast<uint32_t>(static_cast<unsigned char>(k[2])) << 8) |
           static_cast<uint32_t>(static_cast<unsigned char>(k[3]));
}

// Takes at most four bytes; with more, the first ones would be shifted out of the 32-bit result.
uint32_t bigEndian(const unsigned char* p, size_t size)
{
    uint32_t v = 0;
    for (size_t i = 0; i < size; ++i)
        v = (v << 8) | p[i];
    return v;
}

// One KLV record: its key, type, structure size, repeat and data.
struct Klv {
    uint32_t key = 0;
    char type = 0;
    size_t structSize = 0;
    size_t repeat = 0;
    const unsigned char* data = nullptr;
    // At most 255 * 65535 bytes, as walk fills the factors from one byte and two bytes, so the
    // product cannot overflow.
    size_t size() const { return structSize * repeat; }
};

// Walks the records of one level; false at the first record that runs past the end.
template<typename Visit>
bool walk(const unsigned char* p, size_t size, Visit&& visit)
{
    size_t at = 0;
    while (at + 8 <= size) {
        Klv k;
        k.key = bigEndian(p + at, 4);
        k.type = static_cast<char>(p[at + 4]);
        k.structSize = p[at + 5];
        k.repeat = bigEndian(p + at + 6, 2);
        at += 8;
        // Data is padded to a multiple of four, but size() stays unpadded: six bytes of data
        // occupy (6 + 3) & ~3 = 8.
        const size_t padded = (k.size() + 3) & ~size_t(3);
        // The loop condition guarantees at <= size here, so the subtraction cannot wrap. Data is
        // handed to a visitor only after this check, which lets nested walks trust their size.
        if (padded > size - at)
            return false;
        k.data = p + at;
        at += padded;
        if (k.key == 0) // padding
            continue;
        // A visitor's false ends this level too, so damage deep in a stream travels up to read().
        if (!visit(k))
            return false;
    }
    // Up to seven left-over bytes cannot hold a record header and do not count as damage.
    return at == size || size - at < 8;
}

// A signed or unsigned big-endian number of the given type at p.
std::optional<double> scalar(char type, const unsigned char* p)
{
    switch (type) {
    case 'b': return static_cast<double>(static_cast<int8_t>(p[0]));
    case 'B': return static_cast<double>(p[0]);
    case 's': return static_cast<double>(static_cast<int16_t>(bigEndian(p, 2)));
    case 'S': return static_cast<double>(bigEndian(p, 2));
    case 'l': return static_cast<double>(static_cast<int32_t>(bigEndian(p, 4)));
    case 'L': return static_cast<double>(bigEndian(p, 4));
    case 'f': {
        const uint32_t bits = bigEndian(p, 4);
        float f;
        // Copies the bit pattern instead of converting the integer's value to a float.
        std::memcpy(&f, &bits, 4);
        return static_cast<double>(f);
    }
    default: return std::nullopt;
    }
}

// Knows more types than scalar() can decode, so a layout holding one of them can still be stepped
// over; such a field then reads as 0. An unknown type has size 0.
size_t typeSize(char type)
{
    switch (type) {
    case 'b': case 'B': case 'c': return 1;
    case 's': case 'S': return 2;
    case 'l': case 'L': case 'f': case 'F': return 4;
    case 'd': case 'j': case 'J': return 8;
    default: return 0;
    }
}

// "yymmddhhmmss.sss" as UTC seconds since 1970.
std::optional<double> gpsuTime(const unsigned char* p, size_t size)
{
    if (size < 16)
        return std::nullopt;
    const QString text = QString::fromLatin1(reinterpret_cast<const char*>(p), 16);
    // The two-digit year is read as 19yy, so year 24 first becomes 1924 and the hundred years
    // added below make it 2024.
    QDateTime t = QDateTime::fromString(text, QStringLiteral("yyMMddHHmmss.zzz"));
    if (!t.isValid())
        return std::nullopt;
    // The parsed text counts as local time until this line. Setting the zone keeps the digits and
    // changes the instant, so it must come before the conversion to seconds.
    t.setTimeZone(QTimeZone::utc());
    if (t.date().year() < 2000)
        t = t.addYears(100);
    return static_cast<double>(t.toMSecsSinceEpoch()) / 1000.0;
}

// What one STRM says about GPS.
struct GpsStream {
    std::vector<double> scale;
    std::optional<uint32_t> fix;
    std::optional<double> utc;
    std::string layout; // TYPE of a complex structure
    bool nine = false;
};

// The flags are independent: a payload can hold GPS samples, lack a fix and still be damaged
// further on.
struct PayloadResult {
    bool damaged = false;
    bool sawGps = false;
    bool sawFixless = false;
};

class Reader {
public:
    explicit Reader(TrackFile& track) : track_(track) { }

    // Points found before a damaged record stay in the track; only the flag tells of the damage.
    // payload_ and result_ point to objects of this call and must not be used after it returns.
    PayloadResult read(const GpmfPayload& payload)
    {
        PayloadResult r;
        payload_ = &payload;
        result_ = &r;
        const auto* p = reinterpret_cast<const unsigned char*>(payload.bytes.data());
        const bool whole = walk(p, payload.bytes.size(), [&](const Klv& device) {
            // Returning true skips an unrelated record and carries on with the next one.
            if (device.key != key("DEVC") || device.type != 0)
                return true;
            return walk(device.data, device.size(), [&](const Klv& stream) {
                if (stream.key != key("STRM") || stream.type != 0)
                    return true;
                return readStream(stream);
            });
        });
        r.damaged = !whole;
        return r;
    }

private:
    bool readStream(const Klv& stream)
    {
        GpsStream s;
        const bool whole = walk(stream.data, stream.size(), [&](const Klv& k) {
            if (k.key == key("SCAL")) {
                s.scale.clear();
                const size_t size = typeSize(k.type);
                if (size == 0 || k.structSize < size)
                    return true;
                // The factors may come as one structure of many values or as many single values.
                // Five 'l' values as size 20 repeated once give per = 5, as size 4 repeated five
                // times per = 1; both loops read five numbers.
                const size_t per = k.structSize / size;
                for (size_t i = 0; i < k.repeat * per; ++i)
                    if (const auto v = scalar(k.type, k.data + i * size))
                        s.scale.push_back(*v);
            } else if (k.key == key("GPSF") && k.size() >= typeSize(k.type) && typeSize(k.type) > 0) {
                if (const auto v = scalar(k.type, k.data))
                    s.fix = static_cast<uint32_t>(*v);
            } else if (k.key == key("GPSU") && k.type == 'U') {
                s.utc = gpsuTime(k.data, k.size());
            } else if (k.key == key("TYPE") && k.type == 'c') {
                s.layout.assign(reinterpret_cast<const char*>(k.data), k.size());
                // Drops the zero bytes at the end, which would otherwise count as fields of the
                // layout. When there is nothing else, npos + 1 is 0 and the whole text is erased.
                s.layout.erase(s.layout.find_last_not_of('\0') + 1);
            } else if (k.key == key("GPS5") || k.key == key("GPS9")) {
                s.nine = k.key == key("GPS9");
                takeSamples(s, k);
            }
            return true;
        });
        return whole;
    }

    // A field beyond the end of the list uses the last factor, so a single SCAL value serves all
    // fields. A missing or zero factor becomes 1, which avoids a division by zero.
    double scaleOf(const GpsStream& s, size_t i) const
    {
        if (s.scale.empty())
            return 1.0;
        const double v = i < s.scale.size() ? s.scale[i] : s.scale.back();
        return v == 0 ? 1.0 : v;
    }

    void takeSamples(const GpsStream& s, const Klv& k)
    {
        result_->sawGps = true;
        // GPS5: five 32-bit signed values. GPS9: seven 32-bit, then two 16-bit unsigned (precision, fix),
        // or the layout its TYPE gives.
        std::string layout = s.nine ? (s.layout.empty() ? "lllllllSS" : s.layout) : "lllll";
        // GPS5 records of plain 32-bit values may have more than five fields: a structure of 24
        // bytes gives six.
        if (k.type == 'l' && !s.nine)
            layout = std::string(k.structSize / 4, 'l');
        size_t layoutSize = 0;
        for (const char c : layout)
            layoutSize += typeSize(c);
        // The layout must fill the structure exactly, or the field pointer below would drift out
        // of its sample. The default GPS9 layout needs 7 * 4 + 2 * 2 = 32 bytes.
        if (layout.size() < 5 || layoutSize != k.structSize || k.repeat == 0)
            return;
        // GPS5 has one fix for the whole record, and a missing one counts as no fix. GPS9 carries
        // a fix in each sample, checked in the loop.
        if (!s.nine && (!s.fix || *s.fix < 2)) {
            result_->sawFixless = true;
            return;
        }
        // Ten samples in a payload of one second are 0.1 s apart, the first at the payload's
        // start. Without a duration they all get the payload's time.
        const double step = payload_->duration > 0 ? payload_->duration / static_cast<double>(k.repeat) : 0.0;
        // The first usable time wins. A UTC of 1700000000 in a payload at 3 s puts movie time 0 at
        // 1699999997.
        if (s.utc && !track_.utcAtMovieStart)
            track_.utcAtMovieStart = *s.utc - payload_->time;
        std::vector<double> values(layout.size());
        for (size_t n = 0; n < k.repeat; ++n) {
            const unsigned char* p = k.data + n * k.structSize;
            for (size_t f = 0; f < layout.size(); ++f) {
                values[f] = scalar(layout[f], p).value_or(0.0) / scaleOf(s, f);
                p += typeSize(layout[f]);
            }
            // values[8] has already been divided by its scale, so it is multiplied back to compare
            // the recorded fix.
            if (s.nine && (layout.size() < 9 || values[8] * scaleOf(s, 8) < 2)) {
                result_->sawFixless = true;
                continue;
            }
            TrackPoint point;
            point.time = payload_->time + step * static_cast<double>(n);
            point.latitude = values[0];
            point.longitude = values[1];
            point.speed = values[3];
            // NaN would slip through the range comparisons, hence the finite test. A point at
            // exactly 0, 0 is dropped as no position.
            if (!std::isfinite(point.latitude) || !std::isfinite(point.longitude) ||
                std::fabs(point.latitude) > 90.0 || std::fabs(point.longitude) > 180.0 ||
                (point.latitude == 0 && point.longitude == 0))
                continue;
            if (s.nine && !track_.utcAtMovieStart && layout.size() >= 7) {
                // Days since 2000 and seconds of the day of the sample.
                const double utc2000 = 946684800.0;
                // Day 1, second 10 of that day, sampled at movie time 4 gives 946684800 + 86400 +
                // 10 - 4 = 946771206.
                track_.utcAtMovieStart = utc2000 + values[5] * 86400.0 + values[6] - point.time;
            }
            track_.points.push_back(point);
        }
    }

    TrackFile& track_;
    const GpmfPayload* payload_ = nullptr;
    PayloadResult* result_ = nullptr;
};

} // namespace

TrackRead GpmfReader::readPayloads(const std::vector<GpmfPayload>& payloads, const std::string& name)
{
    TrackFile track;
    track.source = "embedded";
    track.onMovieClock = true;
    Reader reader(track);
    size_t damaged = 0, withGps = 0, fixless = 0;
    for (const auto& payload : payloads) {
        const PayloadResult r = reader.read(payload);
        damaged += r.damaged ? 1 : 0;
        withGps += r.sawGps ? 1 : 0;
        fixless += r.sawFixless ? 1 : 0;
    }
    // One good point is enough for success, even if other payloads were damaged or had no fix.
    // Otherwise the tests run from the most basic cause to the most specific, and damage is named
    // only when no GPS record was seen at all.
    if (track.points.empty()) {
        const std::string movie = "The GPS track inside \"" + name + "\" ";
        if (payloads.empty())
            return TrackRead::failed(movie + "is empty.");
        if (withGps == 0 && damaged > 0)
            return TrackRead::failed(movie + "is damaged.");
        if (withGps == 0)
            return TrackRead::failed(movie + "holds no GPS data.");
        return TrackRead::failed(movie + "has no fix (the receiver never found its position).");
    }
    TrackRead r;
    r.track = std::move(track);
    return r;
}

} // namespace orbalo
