#pragma once
// Reads, straight from an MP4 file, the recording time of the movie header box
// ('mvhd') and the recording time zone the camera keeps in a 'uuid' box
// ('MTDT' entry of type 11). Only box headers and those few payloads are read;
// everything else is skipped by seeking. A parse stops after 300 seconds.
#include "model/TimeCounter.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace orbalo {

class RecordingTimeReader {
public:
    static constexpr size_t kMovieHeaderSize = 102;
    static constexpr double kTimeBudgetMs = 300000.0;
    // Seconds from 1904-01-01 to 1970-01-01.
    static constexpr uint32_t kSecondsFrom1904To1970 = 2082844800u;

    RecordingTimeReader();
    explicit RecordingTimeReader(const std::string& path);
    ~RecordingTimeReader();
    RecordingTimeReader(const RecordingTimeReader&) = delete;
    RecordingTimeReader& operator=(const RecordingTimeReader&) = delete;

    // Parses the file (the one given at construction when path is empty).
    // True when a movie header was read.
    bool ParseMovie(const std::string& path = std::string());
    // Seconds since 1970 of the movie header's creation time; false when there
    // is no header or the time lies before 1970.
    bool TimeIntervalSince1970(double* seconds) const;

    bool NoTimeZone() const { return m_noTimeZone != 0; }
    int16_t TimeZoneMinutes() const { return m_timeZoneMinutes; }
    int64_t MoovOffset() const { return m_moovOffset; }
    // File offset of the 'mvhd' payload (right after its header); -1 when not seen.
    int64_t MvhdOffset() const { return m_mvhdOffset; }
    // File offset of the 2-byte time-zone value; -1 when not seen.
    int64_t TimeZoneOffset() const { return m_timeZoneOffset; }
    // Creation time of the movie header in seconds since 1904 (0 without a header).
    uint32_t CreationTime() const;
    // Bytes taken from the file through the reader's own calls (headers and payloads).
    uint64_t BytesRequested() const { return m_bytesRequested; }

    // Where the informative console messages go (standard output by default).
    static void SetMessageStream(FILE* stream);

    // What is read of a track; kept for completeness, not used by the program.
    struct TrackInfo {
        bool hasTrackHeader = false;
        bool hasMediaHeader = false;
        bool hasHandler = false;
        bool hasTimeToSample = false;
        uint32_t handlerType = 0;
    };
    const std::vector<TrackInfo>& Tracks() const { return m_tracks; }

private:
    struct Atom {
        uint32_t size32 = 0; // the 32-bit size field (low 32 bits of a large size)
        uint32_t type = 0;
        uint64_t size = 0; // the box size: the 32-bit size or the large size
        int64_t position = 0;
        int64_t headerLength = 8;
    };

    void OpenFile();
    void CloseFile();
    bool BudgetLeft() const;
    bool ReadBytes(void* buffer, size_t length);
    bool ReadAtom(Atom& atom);
    bool SeekTo(int64_t position);
    int64_t Tell() const;
    // Position after the box; false when the box does not lie beyond its own header.
    static bool NextPosition(const Atom& atom, int64_t& next);

    void WalkMoov(int64_t size);
    bool WalkUuid(const Atom& uuid);
    bool ReadTimeZoneEntries(bool& found);
    bool CheckTrak(const Atom& trak);
    bool WalkMdia(const Atom& mdia, TrackInfo& track);
    // Walks the children of a container box, calling visit for each; stops on
    // a failed header read, the budget, or a box that does not move forward.
    // visit returns false to stop the walk.
    template <typename Visit> void WalkChildren(const Atom& parent, int64_t payloadStart, Visit visit);

    std::string m_path;
    FILE* m_file = nullptr;
    std::unique_ptr<std::array<uint8_t, kMovieHeaderSize>> m_movieHeader;
    uint8_t m_noTimeZone = 1;
    int16_t m_timeZoneMinutes = 0;
    int64_t m_moovOffset = -1;
    int64_t m_mvhdOffset = -1;
    int64_t m_timeZoneOffset = -1;
    TimeCounter m_timeCounter;
    std::vector<TrackInfo> m_tracks;
    uint64_t m_bytesRequested = 0;
};

} // namespace orbalo
