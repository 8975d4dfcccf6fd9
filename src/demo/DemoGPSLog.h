#pragma once
// The camera's GPS log for the demo: a header line with the recording's start
// (UTC) and one RMC sentence a second along a ride of a few kilometres an hour
// to thirty, winding along a lake shore.
#include <QDateTime>

#include <string>

namespace orbalo {

namespace demo {

// The log text for a recording starting at start (any zone; written in UTC)
// lasting seconds, with fixes from a few seconds before to a few after.
// rideOffset: seconds into the shared ride at which this recording starts.
std::string gpsLogText(const QDateTime& start, double seconds, double rideOffset);

// "*hh" checksum of an NMEA sentence body (between "$" and "*").
std::string nmeaChecksum(const std::string& body);

} // namespace demo

} // namespace orbalo
