#pragma once
// Track files written by the tests: GPX text, FIT bytes with correct check
// sums and GPMF telemetry payloads, for a path given as points (header only:
// include it where the GPS library is linked).
#include "gps/FitReader.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace orbalo {

namespace testsupport {

struct PathPoint {
    double utc = 0; // seconds since 1970
    double latitude = 0, longitude = 0; // degrees
    std::optional<double> speed; // m/s
};

// A straight path east along the equator from 1 degree east: count points
// one a second from utc, each 0.0001 degrees on (11.1195 m at 6371 km),
// speed 11.119 m/s.
inline std::vector<PathPoint> eastwardPath(double utc, int count, double pointsPerSecond = 1.0)
{
    std::vector<PathPoint> path;
    for (int i = 0; i < count; ++i)
        path.push_back({utc + i / pointsPerSecond, 0.0, 1.0 + i * 0.0001 / pointsPerSecond, 11.119});
    return path;
}

inline std::string isoTime(double utc)
{
    const auto whole = static_cast<long long>(std::floor(utc));
    const int ms = static_cast<int>(std::llround((utc - whole) * 1000));
    long long days = whole / 86400, rest = whole % 86400;
    // Civil date from days since 1970 (proleptic Gregorian).
    days += 719468;
    const long long era = days / 146097, doe = days - era * 146097;
    const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long long mp = (5 * doy + 2) / 153;
    const long long d = doy - (153 * mp + 2) / 5 + 1, m = mp < 10 ? mp + 3 : mp - 9;
    const long long y = yoe + era * 400 + (m <= 2 ? 1 : 0);
    char text[64];
    std::snprintf(text, sizeof text, "%04lld-%02lld-%02lldT%02lld:%02lld:%02lld.%03dZ", y, m, d, rest / 3600,
                  rest / 60 % 60, rest % 60, ms);
    return text;
}

// GPX 1.1 (or 1.0 with its speed element) with one segment.
inline std::string gpxText(const std::vector<PathPoint>& path, bool version10 = false)
{
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    text += version10 ? "<gpx version=\"1.0\" creator=\"test\" xmlns=\"http://www.topografix.com/GPX/1/0\">\n"
                      : "<gpx version=\"1.1\" creator=\"test\" xmlns=\"http://www.topografix.com/GPX/1/1\">\n";
    text += "<trk><name>ride</name><trkseg>\n";
    for (const auto& p : path) {
        char point[160];
        std::snprintf(point, sizeof point, "<trkpt lat=\"%.7f\" lon=\"%.7f\"><ele>12.5</ele><time>", p.latitude,
                      p.longitude);
        text += point + isoTime(p.utc) + "</time>";
        if (version10 && p.speed)
            text += "<speed>" + std::to_string(*p.speed) + "</speed>";
        text += "</trkpt>\n";
    }
    text += "</trkseg></trk></gpx>\n";
    return text;
}

// A FIT activity: a file_id message and one record message per point
// (timestamp, position in semicircles, speed in mm/s, altitude), the header
// and file check sums correct. With compressed, records after the first use
// compressed-timestamp headers; without timestamps, the records carry no time.
inline std::string fitBytes(const std::vector<PathPoint>& path, bool compressed = false, bool timestamps = true)
{
    std::string data;
    const auto put = [&data](uint64_t v, int size) {
        for (int i = 0; i < size; ++i)
            data.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    // file_id (global 0), local 0: type (enum) = 4 activity.
    data += std::string{'\x40', '\0', '\0'};
    put(0, 2);
    data += std::string{'\x01', '\0', '\x01', '\0'};
    data += std::string{'\0', '\x04'};
    // record (global 20), local 1, with a developer field of 2 bytes to skip.
    data += std::string{'\x61', '\0', '\0'};
    put(20, 2);
    data += std::string{'\x05'};
    data += std::string{'\xFD', '\x04', '\x86'}; // timestamp
    data += std::string{'\x00', '\x04', '\x85'}; // position_lat
    data += std::string{'\x01', '\x04', '\x85'}; // position_long
    data += std::string{'\x06', '\x02', '\x84'}; // speed
    data += std::string{'\x02', '\x02', '\x84'}; // altitude
    data += std::string{'\x01', '\x00', '\x02', '\x00'}; // one developer field, 2 bytes
    // record without timestamp, local 2, for compressed headers.
    data += std::string{'\x42', '\0', '\0'};
    put(20, 2);
    data += std::string{'\x03'};
    data += std::string{'\x00', '\x04', '\x85'};
    data += std::string{'\x01', '\x04', '\x85'};
    data += std::string{'\x06', '\x02', '\x84'};
    const auto semicircles = [](double degrees) {
        return static_cast<uint64_t>(static_cast<uint32_t>(static_cast<int32_t>(std::llround(degrees * 2147483648.0 / 180.0))));
    };
    const double fitEpoch = 631065600.0;
    for (size_t i = 0; i < path.size(); ++i) {
        const auto& p = path[i];
        const auto timestamp = static_cast<uint32_t>(std::floor(p.utc - fitEpoch));
        const uint64_t speed = p.speed ? static_cast<uint64_t>(std::llround(*p.speed * 1000)) : 0xFFFF;
        const bool shortRecord = !timestamps || (compressed && i > 0);
        if (!timestamps) {
            data.push_back('\x02');
        } else if (compressed && i > 0) {
            data.push_back(static_cast<char>(0x80 | (2 << 5) | (timestamp & 0x1F)));
        } else {
            data.push_back('\x01');
            put(timestamp, 4);
        }
        put(semicircles(p.latitude), 4);
        put(semicircles(p.longitude), 4);
        put(speed, 2);
        if (!shortRecord) {
            put(static_cast<uint64_t>((12.5 + 500) * 5), 2);
            put(0xBEEF, 2); // developer field
        }
    }
    std::string header{'\x0E', '\x20'};
    header += std::string{'\x08', '\x08'};
    for (int i = 0; i < 4; ++i)
        header.push_back(static_cast<char>((data.size() >> (8 * i)) & 0xFF));
    header += ".FIT";
    const uint16_t headerCrc = FitReader::crc16(header);
    header.push_back(static_cast<char>(headerCrc & 0xFF));
    header.push_back(static_cast<char>(headerCrc >> 8));
    std::string file = header + data;
    const uint16_t crc = FitReader::crc16(file);
    file.push_back(static_cast<char>(crc & 0xFF));
    file.push_back(static_cast<char>(crc >> 8));
    return file;
}

// One GPMF KLV record; data is padded to 32 bits.
inline std::string klv(const char* key, char type, size_t structSize, size_t repeat, const std::string& data)
{
    std::string r(key, 4);
    r.push_back(type);
    r.push_back(static_cast<char>(structSize));
    r.push_back(static_cast<char>((repeat >> 8) & 0xFF));
    r.push_back(static_cast<char>(repeat & 0xFF));
    r += data;
    r.append((4 - data.size() % 4) % 4, '\0');
    return r;
}

inline std::string bigEndian32(int64_t v)
{
    std::string r;
    for (int i = 3; i >= 0; --i)
        r.push_back(static_cast<char>((static_cast<uint64_t>(v) >> (8 * i)) & 0xFF));
    return r;
}

// A GPMF payload: DEVC -> STRM with GPSU (the utc of the first point), GPSF,
// GPSP, SCAL and GPS5 holding the points (2-D speed from each point's speed).
inline std::string gpmfPayload(const std::vector<PathPoint>& points, int fix = 3, const std::string& gpsu = {})
{
    std::string scal;
    for (const int64_t s : {10000000, 10000000, 1000, 1000, 100})
        scal += bigEndian32(s);
    std::string samples;
    for (const auto& p : points) {
        samples += bigEndian32(std::llround(p.latitude * 1e7));
        samples += bigEndian32(std::llround(p.longitude * 1e7));
        samples += bigEndian32(12500);
        samples += bigEndian32(std::llround(p.speed.value_or(0) * 1000));
        samples += bigEndian32(std::llround(p.speed.value_or(0) * 100));
    }
    std::string stream = klv("STNM", 'c', 1, 9, "GPS (Lat.");
    if (!gpsu.empty())
        stream += klv("GPSU", 'U', 16, 1, gpsu);
    stream += klv("GPSF", 'L', 4, 1, bigEndian32(fix));
    stream += klv("GPSP", 'S', 2, 1, std::string{'\x01', '\x2C'});
    stream += klv("SCAL", 'l', 4, 5, scal);
    stream += klv("GPS5", 'l', 20, points.size(), samples);
    const std::string device = klv("DVID", 'L', 4, 1, bigEndian32(1)) + klv("STRM", '\0', 1, stream.size(), stream);
    return klv("DEVC", '\0', 1, device.size(), device);
}

} // namespace testsupport

} // namespace orbalo
