/*
 * Walks the boxes of an MP4 or QuickTime movie for the creation time in its movie header, a time
 * zone entry and a few facts about each track. ParseMovie steps over the top-level boxes up to
 * moov, WalkMoov goes through its children, and WalkUuid, CheckTrak and WalkMdia look inside
 * those. All share one file position; the loops find the next box from the header they read, so a
 * branch may stop reading anywhere inside its box. Payloads are mostly skipped by seeking, and the
 * walk ends when its time budget is spent, keeping what it found.
 */
#include "model/RecordingTimeReader.h"

#include "common/LogSink.h"

#include <atomic>

namespace orbalo {

namespace {

// Takes literals of exactly four characters plus the closing zero. The first character lands in
// the highest byte, as in be32, so "moov" becomes 0x6D6F6F76 and compares directly with a type
// read from the file.
constexpr uint32_t fourcc(const char (&s)[5])
{
    return (uint32_t(uint8_t(s[0])) << 24) | (uint32_t(uint8_t(s[1])) << 16) | (uint32_t(uint8_t(s[2])) << 8) |
        uint32_t(uint8_t(s[3]));
}

constexpr uint32_t kMoov = fourcc("moov");
constexpr uint32_t kMdat = fourcc("mdat");
constexpr uint32_t kMvhd = fourcc("mvhd");
constexpr uint32_t kUuid = fourcc("uuid");
constexpr uint32_t kTrak = fourcc("trak");
constexpr uint32_t kTkhd = fourcc("tkhd");
constexpr uint32_t kMdia = fourcc("mdia");
constexpr uint32_t kMdhd = fourcc("mdhd");
constexpr uint32_t kHdlr = fourcc("hdlr");
constexpr uint32_t kMinf = fourcc("minf");
constexpr uint32_t kStbl = fourcc("stbl");
constexpr uint32_t kStts = fourcc("stts");
constexpr uint32_t kMtdt = fourcc("MTDT");

// These sizes count the bytes read after the box header, not the whole box.
constexpr size_t kTrackHeaderSize = 84;
constexpr size_t kMediaHeaderSize = 24;
constexpr size_t kHandlerSize = 12;
constexpr uint32_t kTimeZoneEntryType = 11;
// Small buffer: the walk seeks from header to header, so a large one would
// only read bytes that are skipped.
constexpr size_t kFileBufferSize = 1024;

// Atomic because it may be set while another thread writes a note. The stream is not closed here,
// so whoever sets it must keep it open while it is in use.
std::atomic<FILE*> messageStream{nullptr};

// A note of the box walk: to the stream set for it, otherwise a debug line of the log.
void note(const std::string& line)
{
    if (FILE* stream = messageStream.load()) {
        std::fprintf(stream, "%s\n", line.c_str());
        return;
    }
    logsink::write(LogLevel::Debug, "mp4", line);
}

uint32_t be32(const uint8_t* p)
{
    // Each byte is widened to unsigned before the shift; as a plain int, a first byte of 0x80 or
    // more would be shifted into the sign bit.
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

uint64_t be64(const uint8_t* p)
{
    return (uint64_t(be32(p)) << 32) | be32(p + 4);
}

} // namespace

void RecordingTimeReader::SetMessageStream(FILE* stream)
{
    messageStream.store(stream);
}

RecordingTimeReader::RecordingTimeReader() = default;

RecordingTimeReader::RecordingTimeReader(const std::string& path) : m_path(path)
{
    // A failed open does not throw: m_file stays null and ParseMovie then returns false.
    OpenFile();
}

RecordingTimeReader::~RecordingTimeReader()
{
    CloseFile();
}

void RecordingTimeReader::OpenFile()
{
    m_file = std::fopen(m_path.c_str(), "rb");
    if (!m_file) {
        note("Cannot open movie: " + m_path);
        return;
    }
    // setvbuf has to come before the first read or seek on the stream.
    std::setvbuf(m_file, nullptr, _IOFBF, kFileBufferSize);
}

void RecordingTimeReader::CloseFile()
{
    if (m_file)
        std::fclose(m_file);
    m_file = nullptr;
}

bool RecordingTimeReader::BudgetLeft() const
{
    return m_timeCounter.GetElapsedTime() < kTimeBudgetMs;
}

bool RecordingTimeReader::ReadBytes(void* buffer, size_t length)
{
    // A short read counts as a failure, but its bytes are still added to the total and the file
    // position has moved.
    const size_t got = std::fread(buffer, 1, length, m_file);
    m_bytesRequested += got;
    return got == length;
}

bool RecordingTimeReader::SeekTo(int64_t position)
{
    // Seeking past the end of a file succeeds, so a box that claims too much shows up only at the
    // next read.
    return position >= 0 && fseeko(m_file, static_cast<off_t>(position), SEEK_SET) == 0;
}

int64_t RecordingTimeReader::Tell() const
{
    return static_cast<int64_t>(ftello(m_file));
}

bool RecordingTimeReader::ReadAtom(Atom& atom)
{
    uint8_t header[8];
    if (!ReadBytes(header, sizeof header))
        return false;
    // The 8 header bytes are already read, so the box began 8 bytes back.
    atom.position = Tell() - 8;
    atom.size32 = be32(header);
    atom.type = be32(header + 4);
    atom.size = atom.size32;
    atom.headerLength = 8;
    // A size of 1 announces a 64-bit size in the next 8 bytes, and size32 then holds its low half.
    // If those bytes cannot be read, size stays 1, which NextPosition refuses.
    if (atom.size32 == 1) {
        uint8_t large[8];
        if (ReadBytes(large, sizeof large)) {
            atom.size = be64(large);
            atom.size32 = static_cast<uint32_t>(atom.size);
            atom.headerLength = 16;
        }
    }
    return true;
}

bool RecordingTimeReader::NextPosition(const Atom& atom, int64_t& next)
{
    // A box smaller than its own header (a size of 0 inside a container, a
    // truncated large size) would send the walk back to where it was.
    if (atom.size < static_cast<uint64_t>(atom.headerLength) ||
        atom.size > static_cast<uint64_t>(INT64_MAX - atom.position))
        return false;
    // The test above keeps this sum within int64_t. A box at 32 with a size of 100 leads to 132.
    next = atom.position + static_cast<int64_t>(atom.size);
    return true;
}

bool RecordingTimeReader::ParseMovie(const std::string& path)
{
    // An empty path means the file that is already open.
    if (!path.empty()) {
        m_path = path;
        CloseFile();
        OpenFile();
    }
    if (!m_file)
        return false;
    m_timeCounter.ResetCounter();
    m_tracks.clear();
    if (!SeekTo(0))
        return false;

    while (BudgetLeft()) {
        Atom atom;
        if (!ReadAtom(atom))
            break;
        if (atom.type == kMoov) {
            m_moovOffset = atom.position;
            WalkMoov(atom.size32);
            break;
        }
        if (atom.size32 == 0) {
            // A media data box of size 0 runs to the end of the file, so no moov can follow it.
            if (atom.type == kMdat)
                break;
            continue; // its contents are read as top-level boxes
        }
        int64_t next = 0;
        if (!NextPosition(atom, next) || !SeekTo(next))
            break;
    }
    return m_movieHeader != nullptr;
}

void RecordingTimeReader::WalkMoov(int64_t size)
{
    // Leaving early is not reported: ParseMovie judges by the movie header alone, so one read
    // before a damaged box still counts.
    if (size < 1)
        return;
    int64_t total = 0;
    do {
        if (!BudgetLeft())
            return;
        Atom child;
        if (!ReadAtom(child)) {
            note("Error");
            return;
        }
        if (child.type == kUuid) {
            if (!WalkUuid(child))
                return;
        } else if (child.type == kTrak) {
            if (!CheckTrak(child))
                return;
        } else if (child.type == kMvhd) {
            // The box header has been read, so this is the offset of the payload.
            m_mvhdOffset = Tell();
            if (!m_movieHeader)
                m_movieHeader = std::make_unique<std::array<uint8_t, kMovieHeaderSize>>();
            // A partly filled header must not remain, because its mere presence makes ParseMovie
            // return true.
            if (!ReadBytes(m_movieHeader->data(), kMovieHeaderSize)) {
                m_movieHeader.reset();
                return;
            }
        }
        int64_t next = 0;
        if (!NextPosition(child, next) || !SeekTo(next))
            return;
        total += child.size32;
    } while (total < size);
}

bool RecordingTimeReader::WalkUuid(const Atom& uuid)
{
    uint8_t identifier[16];
    const int64_t size = uuid.size32;
    // The identifier is read only to get past it. Its value is not compared; the MTDT child
    // decides.
    if (size < 1 || !ReadBytes(identifier, sizeof identifier))
        return false;
    int64_t total = 0;
    do {
        if (!BudgetLeft())
            return false;
        Atom child;
        if (!ReadAtom(child)) {
            note("Error");
            return false;
        }
        if (child.type == kMtdt) {
            bool found = false;
            if (!ReadTimeZoneEntries(found))
                return false;
            if (found)
                return true;
        }
        int64_t next = 0;
        if (!NextPosition(child, next) || !SeekTo(next))
            return false;
        total += child.size32;
    } while (total < size);
    return false;
}

// Reads the entries of an 'MTDT' box. False when the entry count cannot be
// read. found is true when an entry read ended the walk: a type-11 entry whose
// value was read, or a read that failed.
bool RecordingTimeReader::ReadTimeZoneEntries(bool& found)
{
    uint8_t count[2];
    if (!ReadBytes(count, sizeof count))
        return false;
    const unsigned entries = (unsigned(count[0]) << 8) | count[1];
    for (unsigned i = 0; i < entries; ++i) {
        uint8_t skipped[2], type[4], unused[4];
        if (!ReadBytes(skipped, 2) || !ReadBytes(type, 4) || !ReadBytes(unused, 4)) {
            found = true;
            return true;
        }
        if (be32(type) != kTimeZoneEntryType)
            continue;
        const int64_t valueOffset = Tell();
        uint8_t value[2];
        if (ReadBytes(value, 2)) {
            // The cast makes the big-endian value signed: bytes 0xFE 0xD4 are 65236 unsigned and
            // become -300 minutes.
            m_timeZoneMinutes = static_cast<int16_t>((uint16_t(value[0]) << 8) | value[1]);
            m_noTimeZone = 0;
            m_timeZoneOffset = valueOffset;
        }
        found = true;
        return true;
    }
    return true;
}

// Calls visit for the children of parent in file order, with the file position just behind the
// child's header. The walk ends at the parent's end, when visit returns false, when the time
// budget is spent, or at a child that reaches beyond its parent; that child has been visited by
// then.
template <typename Visit> void RecordingTimeReader::WalkChildren(const Atom& parent, int64_t payloadStart, Visit visit)
{
    int64_t end = 0;
    if (!NextPosition(parent, end) || !SeekTo(payloadStart))
        return;
    int64_t position = payloadStart;
    // Fewer than 8 remaining bytes cannot hold a box header. In a parent ending at 140, a child at
    // 108 with 32 bytes moves position to 140, and 148 > 140 ends the loop.
    while (position + 8 <= end && BudgetLeft()) {
        Atom child;
        if (!ReadAtom(child))
            return;
        if (!visit(child))
            return;
        int64_t next = 0;
        if (!NextPosition(child, next) || next > end || !SeekTo(next))
            return;
        position = next;
    }
}

bool RecordingTimeReader::CheckTrak(const Atom& trak)
{
    TrackInfo track;
    // Returning false to WalkChildren only stops it, which looks the same as a finished walk, so
    // the failure is carried out through ok.
    bool ok = true;
    WalkChildren(trak, trak.position + trak.headerLength, [&](const Atom& child) {
        if (child.type == kTkhd) {
            uint8_t header[kTrackHeaderSize];
            if (!ReadBytes(header, sizeof header)) {
                note("can't get tkhd");
                ok = false;
                return false;
            }
            track.hasTrackHeader = true;
        } else if (child.type == kMdia) {
            if (!WalkMdia(child, track)) {
                ok = false;
                return false;
            }
        }
        return true;
    });
    if (ok)
        m_tracks.push_back(track);
    return ok;
}

bool RecordingTimeReader::WalkMdia(const Atom& mdia, TrackInfo& track)
{
    WalkChildren(mdia, mdia.position + mdia.headerLength, [&](const Atom& child) {
        if (child.type == kMdhd) {
            uint8_t header[kMediaHeaderSize];
            track.hasMediaHeader = ReadBytes(header, sizeof header);
        } else if (child.type == kHdlr) {
            uint8_t handler[kHandlerSize];
            track.hasHandler = ReadBytes(handler, sizeof handler);
            // The handler type follows two 32-bit words, so it is at bytes 8 to 11.
            if (track.hasHandler)
                track.handlerType = be32(handler + 8);
        } else if (child.type == kMinf) {
            WalkChildren(child, child.position + child.headerLength, [&](const Atom& minfChild) {
                if (minfChild.type != kStbl)
                    return true;
                WalkChildren(minfChild, minfChild.position + minfChild.headerLength, [&](const Atom& stblChild) {
                    if (stblChild.type == kStts)
                        track.hasTimeToSample = true;
                    // Only the presence of the box matters, so the walk stops at the first one
                    // without reading its table.
                    return !track.hasTimeToSample;
                });
                return true;
            });
        }
        return true;
    });
    // A media header is enough by itself; without one, both the handler and the time table are
    // needed. False passes through CheckTrak, which drops the track, and ends the walk of moov.
    return track.hasMediaHeader || (track.hasHandler && track.hasTimeToSample);
}

uint32_t RecordingTimeReader::CreationTime() const
{
    // The first four bytes hold version and flags, and the creation time is read from the next
    // four. 0 also stands for no header.
    return m_movieHeader ? be32(m_movieHeader->data() + 4) : 0;
}

bool RecordingTimeReader::TimeIntervalSince1970(double* seconds) const
{
    if (!seconds || !m_movieHeader)
        return false;
    const uint32_t creation = CreationTime();
    // The file counts from 1904. An earlier date than 1970, or an unset 0, is refused, since the
    // unsigned subtraction would wrap round to a date far ahead. A value 60 above the constant
    // gives 60 seconds.
    if (creation < kSecondsFrom1904To1970)
        return false;
    *seconds = static_cast<double>(static_cast<uint32_t>(creation - kSecondsFrom1904To1970));
    return true;
}

} // namespace orbalo
