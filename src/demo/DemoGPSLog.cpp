/*
 * Produces the log as text, one GPRMC sentence a second after a header line. For every sentence
 * the position is computed by following the ride from its beginning, then formatted and closed
 * with a checksum. The ride depends on scene time alone and nothing is kept between calls, so
 * recordings with different offsets lie on the same path.
 */
#include "demo/DemoGPSLog.h"

#include <cmath>
#include <cstdio>

namespace orbalo {

namespace demo {

namespace {

struct Fix {
    double lat; // degrees
    double lon;
    double knots;
    double course;
};

// The shared ride: speed and heading change smoothly with time (seconds).
Fix rideAt(double t)
{
    double lat = 47.6600, lon = 9.1750, course = 0;
    double speed = 0;
    const double step = 0.25;
    // The position is summed up in quarter-second steps from a fixed start. A time of 1 second
    // takes four steps; a time of zero takes none and returns the start point with no speed.
    for (double s = 0; s < t; s += step) {
        const double kmh = 20.0 + 10.0 * std::sin(s / 9.0) + 4.0 * std::sin(s / 2.3);
        course = std::fmod(360.0 + 60.0 + 40.0 * std::sin(s / 14.0) + s * 1.5, 360.0);
        const double metres = kmh / 3.6 * step;
        lat += metres * std::cos(course * M_PI / 180.0) / 111320.0;
        // A degree of longitude shrinks with the cosine of the latitude, to about 75 km here,
        // against 111.32 km for a degree of latitude.
        lon += metres * std::sin(course * M_PI / 180.0) / (111320.0 * std::cos(lat * M_PI / 180.0));
        speed = kmh;
    }
    return {lat, lon, speed / 1.852, course};
}

// NMEA joins whole degrees and minutes: 47.66 with two digits becomes 4739.6000, and 9.175 with
// three becomes 00910.5000. The sign is dropped, so the caller adds the hemisphere letter.
std::string nmeaDegrees(double value, int degreeDigits)
{
    const double a = std::fabs(value);
    const int d = int(a);
    const double minutes = (a - d) * 60.0;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%0*d%07.4f", degreeDigits, d, minutes);
    return buf;
}

} // namespace

std::string nmeaChecksum(const std::string& body)
{
    unsigned char sum = 0;
    for (char c : body)
        sum ^= static_cast<unsigned char>(c);
    char buf[8];
    std::snprintf(buf, sizeof buf, "*%02X", sum);
    return buf;
}

std::string gpsLogText(const QDateTime& start, double seconds, double rideOffset)
{
    const QDateTime utc = start.toUTC();
    std::string text = "@Vixogps/1.0/ZENTRA-Q2/" + utc.toString("yyyyMMddHHmmss").toStdString() + "/WGS84\n";
    // Ten seconds give the range -2 to 12, which is 15 sentences.
    for (int s = -2; s <= int(std::ceil(seconds)) + 2; ++s) {
        const QDateTime at = utc.addSecs(s);
        // Times before the ride began are held at its start point, since rideAt has nothing
        // earlier.
        const Fix f = rideAt(std::max(0.0, rideOffset + s));
        std::string body = "GPRMC," + at.toString("HHmmss").toStdString() + ".00,A," + nmeaDegrees(f.lat, 2) +
            (f.lat >= 0 ? ",N," : ",S,") + nmeaDegrees(f.lon, 3) + (f.lon >= 0 ? ",E," : ",W,");
        char rest[96];
        std::snprintf(rest, sizeof rest, "%.1f,%.1f,%s,,,A", f.knots, f.course,
                      at.toString("ddMMyy").toUtf8().constData());
        body += rest;
        text += "$" + body + nmeaChecksum(body) + "\r\n";
    }
    return text;
}

} // namespace demo

} // namespace orbalo
