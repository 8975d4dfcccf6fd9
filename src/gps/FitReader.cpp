/*
 * Turns the bytes of one or more chained FIT files into a single list of track points sorted by
 * time. For each file the header, length and check sums are verified before any record is decoded.
 * The record loop then keeps the current message definitions and the last timestamp, which later
 * messages need in order to be read, so messages must be walked strictly in order. Decoded fields
 * pass through a small set of optional values, and record messages with a time and a plausible
 * position become points. One fault anywhere fails the whole read, including points already
 * gathered.
 */
#include "gps/FitReader.h"

#include "gps/TrackFileText.h"

#include <array>
#include <cmath>

namespace orbalo {

namespace {

// Seconds from 1970-01-01 to the FIT epoch, 1989-12-31 00:00:00 UTC.
constexpr double kFitEpoch = 631065600.0;
constexpr uint16_t kRecordMessage = 20;
constexpr uint8_t kTimestampField = 253;

struct FieldDefinition {
    uint8_t number = 0;
    uint8_t size = 0;
};

// The layout that data messages of one local number follow until it is defined again. Developer
// fields are kept just as a byte total, enough to step over them.
struct MessageDefinition {
    bool defined = false;
    bool bigEndian = false;
    uint16_t global = 0;
    std::vector<FieldDefinition> fields;
    size_t developerBytes = 0;
};

// Combines the bytes from the most significant down, picking them from the back when the order is
// little-endian: 34 12 gives 0x12 << 8 | 0x34 = 0x1234. The size must not exceed 8, or the shift
// would leave the 64-bit range.
uint64_t readUnsigned(const unsigned char* p, size_t size, bool bigEndian)
{
    uint64_t v = 0;
    for (size_t i = 0; i < size; ++i)
        v |= static_cast<uint64_t>(p[bigEndian ? i : size - 1 - i]) << (8 * (size - 1 - i));
    return v;
}

// An empty value means that the field was absent, had an unexpected size or held its "invalid"
// marker.
struct RecordValues {
    std::optional<uint32_t> timestamp;
    std::optional<int32_t> latitude, longitude;
    std::optional<double> speed, enhancedSpeed;
};

// Called for the fields of every message kind, since a timestamp in any of them sets the base for
// compressed headers. The other values matter only if the message turns out to be a record.
void takeField(RecordValues& r, uint8_t number, const unsigned char* p, size_t size, bool bigEndian)
{
    if (size != 2 && size != 4)
        return;
    const uint64_t v = readUnsigned(p, size, bigEndian);
    const bool invalid = size == 2 ? v == 0xFFFF : v == 0xFFFFFFFF;
    switch (number) {
    case kTimestampField:
        if (size == 4 && !invalid)
            r.timestamp = static_cast<uint32_t>(v);
        break;
    case 0:
    case 1:
        // Coordinates are signed, so their invalid marker is the largest positive value;
        // 0xFFFFFFFF is a real coordinate here, -1 semicircle.
        if (size == 4 && v != 0x7FFFFFFF) {
            const auto semicircles = static_cast<int32_t>(static_cast<uint32_t>(v));
            (number == 0 ? r.latitude : r.longitude) = semicircles;
        }
        break;
    case 6:
        // Stored in thousandths of a metre per second: 2500 becomes 2.5.
        if (size == 2 && !invalid)
            r.speed = static_cast<double>(v) / 1000.0;
        break;
    case 73:
        if (size == 4 && !invalid)
            r.enhancedSpeed = static_cast<double>(v) / 1000.0;
        break;
    default:
        break;
    }
}

class FitParse {
public:
    FitParse(std::string_view bytes, const std::string& name) : bytes_(bytes), name_(name) { }

    TrackRead run()
    {
        if (bytes_.empty())
            return TrackRead::failed(trackfiletext::fault(name_, "is empty"));
        // A position record takes 9 bytes at the least (a compressed header and
        // the two coordinates): room for them all at once, instead of copying
        // them over while the list grows. Pages never written cost nothing.
        points_.reserve(bytes_.size() / 9);
        size_t at = 0;
        while (at < bytes_.size()) {
            std::string error;
            if (!readOneFile(at, error))
                return TrackRead::failed(error);
        }
        // The checks go from the most basic lack to the most specific, so the message names the
        // first thing missing.
        if (points_.empty()) {
            if (records_ == 0)
                return TrackRead::failed(trackfiletext::fault(name_, "holds no records"));
            if (timedRecords_ == 0)
                return TrackRead::failed(trackfiletext::fault(name_, "has records without times"));
            return TrackRead::failed(trackfiletext::fault(name_, "has no position fixes"));
        }
        TrackFile track;
        track.source = "fit";
        track.points = std::move(points_);
        trackfiletext::sortByTime(track.points);
        TrackRead r;
        r.track = std::move(track);
        return r;
    }

private:
    bool readOneFile(size_t& at, std::string& error)
    {
        const auto* p = reinterpret_cast<const unsigned char*>(bytes_.data()) + at;
        const size_t left = bytes_.size() - at;
        // The length test must stay first: it keeps the reads of the size byte and of the
        // signature at offset 8 inside the data.
        if (left < 12 || (p[0] != 12 && p[0] != 14) || bytes_.substr(at + 8, 4) != ".FIT") {
            error = trackfiletext::fault(name_, at == 0 ? "is not a FIT file" : "has data after its end");
            return false;
        }
        const size_t headerSize = p[0];
        if (left < headerSize) {
            error = trackfiletext::fault(name_, "is cut short inside its header");
            return false;
        }
        if (headerSize == 14) {
            const auto stored = static_cast<uint16_t>(p[12] | (p[13] << 8));
            // A stored value of 0 means that the header carries no check sum; otherwise it covers
            // the 12 bytes before it.
            if (stored != 0 && stored != FitReader::crc16(bytes_.substr(at, 12))) {
                error = trackfiletext::fault(name_, "is damaged (its header's check sum does not match)");
                return false;
            }
        }
        const uint64_t dataSize = readUnsigned(p + 4, 4, false);
        // The sum is 64-bit, so even the largest 32-bit data size cannot wrap round and pass. The
        // extra 2 bytes are the closing check sum.
        if (left < headerSize + dataSize + 2) {
            error = trackfiletext::fault(name_, "is cut short (its header promises " + std::to_string(dataSize) +
                                                    " bytes of records, the file holds " +
                                                    std::to_string(left >= headerSize ? left - headerSize : 0) + ")");
            return false;
        }
        const size_t end = at + headerSize + static_cast<size_t>(dataSize);
        const auto storedCrc = static_cast<uint16_t>(static_cast<unsigned char>(bytes_[end]) |
                                                     (static_cast<unsigned char>(bytes_[end + 1]) << 8));
        if (storedCrc != FitReader::crc16(bytes_.substr(at, end - at))) {
            error = trackfiletext::fault(name_, "is damaged (its check sum does not match)");
            return false;
        }
        if (!readRecords(at + headerSize, end, error))
            return false;
        at = end + 2;
        return true;
    }

    bool readRecords(size_t at, size_t end, std::string& error)
    {
        // Definitions and the last timestamp start afresh for each chained file; nothing carries
        // over from the one before.
        std::array<MessageDefinition, 16> local{};
        uint32_t lastTimestamp = 0;
        bool haveTimestamp = false;
        const auto* base = reinterpret_cast<const unsigned char*>(bytes_.data());
        // Captures the position by reference, so the message gives the byte reached when the fault
        // was found, not where the loop began.
        const auto damaged = [&](const char* what) {
            error = trackfiletext::fault(name_, std::string("is damaged (") + what + " at byte " +
                                                    std::to_string(at) + ")");
            return false;
        };
        while (at < end) {
            const unsigned char header = base[at++];
            // Tested before the definition bit, because here bit 0x40 belongs to the local number:
            // header 0xC5 means slot 2 with offset 5. Two bits reach only slots 0 to 3.
            if (header & 0x80) { // compressed timestamp header
                MessageDefinition& def = local[(header >> 5) & 0x3];
                if (!def.defined)
                    return damaged("a record of an undefined kind");
                const uint32_t offset = header & 0x1F;
                // The offset replaces the low 5 bits of the last time, and a smaller one means
                // they wrapped. After 1000 (992 + 8), offset 10 gives 1002, while offset 3 gives
                // 995 and so 1027.
                uint32_t timestamp = (lastTimestamp & ~0x1Fu) + offset;
                if (offset < (lastTimestamp & 0x1Fu))
                    timestamp += 0x20;
                if (!readData(def, at, end, haveTimestamp ? std::optional<uint32_t>(timestamp) : std::nullopt,
                              lastTimestamp, haveTimestamp))
                    return damaged("a record running past the end");
            } else if (header & 0x40) { // definition
                MessageDefinition& def = local[header & 0x0F];
                const bool developer = header & 0x20;
                if (end - at < 5)
                    return damaged("a definition running past the end");
                // Emptied first, so that redefining a slot does not append to its old fields and
                // developer bytes.
                def = MessageDefinition{};
                def.bigEndian = base[at + 1] == 1;
                def.global = static_cast<uint16_t>(readUnsigned(base + at + 2, 2, def.bigEndian));
                const size_t count = base[at + 4];
                at += 5;
                // Each field entry takes 3 bytes: number, size and base type. The type is not
                // kept; decoding goes by number and size.
                if (end - at < count * 3)
                    return damaged("a definition running past the end");
                for (size_t i = 0; i < count; ++i, at += 3)
                    def.fields.push_back({base[at], base[at + 1]});
                if (developer) {
                    if (end - at < 1)
                        return damaged("a definition running past the end");
                    const size_t devCount = base[at++];
                    if (end - at < devCount * 3)
                        return damaged("a definition running past the end");
                    for (size_t i = 0; i < devCount; ++i, at += 3)
                        def.developerBytes += base[at + 1];
                }
                def.defined = true;
            } else {
                MessageDefinition& def = local[header & 0x0F];
                if (!def.defined)
                    return damaged("a record of an undefined kind");
                if (!readData(def, at, end, std::nullopt, lastTimestamp, haveTimestamp))
                    return damaged("a record running past the end");
            }
        }
        return true;
    }

    // Consumes one data message and moves the position past it, whatever its kind. A timestamp
    // field wins over the time from a compressed header, and either becomes the base for the next
    // compressed one. Returns false when the message would run past the end.
    bool readData(const MessageDefinition& def, size_t& at, size_t end, std::optional<uint32_t> headerTime,
                  uint32_t& lastTimestamp, bool& haveTimestamp)
    {
        const auto* base = reinterpret_cast<const unsigned char*>(bytes_.data());
        RecordValues values;
        for (const auto& field : def.fields) {
            if (end - at < field.size)
                return false;
            takeField(values, field.number, base + at, field.size, def.bigEndian);
            at += field.size;
        }
        if (end - at < def.developerBytes)
            return false;
        at += def.developerBytes;
        if (values.timestamp) {
            lastTimestamp = *values.timestamp;
            haveTimestamp = true;
        } else if (headerTime) {
            values.timestamp = headerTime;
            lastTimestamp = *headerTime;
        }
        if (def.global == kRecordMessage)
            takeRecord(values);
        return true;
    }

    // The two counters advance before the checks that follow them, which lets an empty result be
    // explained as no records, no times or no positions.
    void takeRecord(const RecordValues& v)
    {
        ++records_;
        if (!v.timestamp)
            return;
        ++timedRecords_;
        if (!v.latitude || !v.longitude)
            return;
        constexpr double kSemicircle = 180.0 / 2147483648.0;
        TrackPoint p;
        p.time = kFitEpoch + *v.timestamp;
        p.latitude = *v.latitude * kSemicircle;
        p.longitude = *v.longitude * kSemicircle;
        // 2^31 semicircles make 180 degrees, so a 32-bit latitude can reach twice its legal range:
        // 2^30 is exactly 90 and still passes. Such a record is dropped without failing the file.
        if (std::fabs(p.latitude) > 90.0 || std::fabs(p.longitude) > 180.0)
            return;
        p.speed = v.enhancedSpeed ? v.enhancedSpeed : v.speed;
        points_.push_back(p);
    }

    std::string_view bytes_;
    const std::string& name_;
    std::vector<TrackPoint> points_;
    size_t records_ = 0;
    size_t timedRecords_ = 0;
};

} // namespace

// Passing an earlier result as crc continues it, so two pieces checked in turn give the same value
// as the whole. The table is built at compile time; its entry for 1 is 0xC0C1.
uint16_t FitReader::crc16(std::string_view bytes, uint16_t crc)
{
    // CRC-16 with the reflected polynomial 0xA001, a byte at a time.
    static constexpr auto table = [] {
        std::array<uint16_t, 256> t{};
        for (unsigned i = 0; i < 256; ++i) {
            unsigned c = i;
            for (int bit = 0; bit < 8; ++bit)
                c = (c & 1) ? (c >> 1) ^ 0xA001u : c >> 1;
            t[i] = static_cast<uint16_t>(c);
        }
        return t;
    }();
    for (const char c : bytes)
        crc = static_cast<uint16_t>((crc >> 8) ^ table[(crc ^ static_cast<unsigned char>(c)) & 0xFF]);
    return crc;
}

TrackRead FitReader::readBytes(std::string_view bytes, const std::string& name)
{
    return FitParse(bytes, name).run();
}

} // namespace orbalo
