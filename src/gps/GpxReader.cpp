/*
 * Reads GPX text into a TrackFile in one forward pass over the XML. readText checks the root
 * element, follows the nesting of trkseg and hands each trkpt inside one to readPoint, which
 * consumes it up to its end tag. Points without a usable position or time are left out; XML errors
 * are looked at after the loop, and any of them fails the whole read. The remaining points are
 * sorted by time.
 */
#include "gps/GpxReader.h"

#include "gps/TrackFileText.h"

#include <QDateTime>
#include <QXmlStreamReader>

#include <cmath>

namespace orbalo {

namespace {

std::optional<double> number(QStringView text)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

// The text of the current element; the reader stands on its end afterwards.
QString elementText(QXmlStreamReader& xml)
{
    // Markup nested in the element is skipped; the default behaviour would raise an XML error for
    // it.
    return xml.readElementText(QXmlStreamReader::SkipChildElements);
}

struct PointRead {
    std::optional<TrackPoint> point;
    bool timeless = false;
};

// Reads one trkpt element up to its end.
PointRead readPoint(QXmlStreamReader& xml)
{
    PointRead r;
    // The attributes belong to the current start tag, so they must be read before the loop moves
    // the reader on.
    const auto attributes = xml.attributes();
    const auto lat = number(attributes.value(QStringLiteral("lat")));
    const auto lon = number(attributes.value(QStringLiteral("lon")));
    std::optional<double> time, speed;
    while (xml.readNextStartElement()) {
        const auto name = xml.name();
        if (name == QLatin1String("time")) {
            const QDateTime t = QDateTime::fromString(elementText(xml).trimmed(), Qt::ISODateWithMs);
            if (t.isValid())
                time = static_cast<double>(t.toMSecsSinceEpoch()) / 1000.0;
        } else if (name == QLatin1String("speed")) {
            speed = number(elementText(xml));
        } else {
            // Skips the element with everything inside it, so a time or speed nested in, say,
            // extensions is not taken for the point's own.
            xml.skipCurrentElement();
        }
    }
    // Tested before the time, so a point with a bad position is not counted as timeless and does
    // not steer the final message.
    if (!lat || !lon || std::fabs(*lat) > 90.0 || std::fabs(*lon) > 180.0)
        return r;
    if (!time) {
        r.timeless = true;
        return r;
    }
    TrackPoint p;
    p.time = *time;
    p.latitude = *lat;
    p.longitude = *lon;
    // A negative speed is dropped but the point is kept, as one whose source gives no speed.
    if (speed && *speed >= 0)
        p.speed = speed;
    r.point = p;
    return r;
}

} // namespace

TrackRead GpxReader::readText(std::string_view text, const std::string& name)
{
    if (text.find_first_not_of(" \t\r\n") == std::string_view::npos)
        return TrackRead::failed(trackfiletext::fault(name, "is empty"));
    // fromRawData does not copy, so text must stay alive and unchanged as long as xml is in use.
    QXmlStreamReader xml(QByteArray::fromRawData(text.data(), static_cast<qsizetype>(text.size())));
    if (!xml.readNextStartElement()) {
        if (xml.hasError())
            return TrackRead::failed(trackfiletext::fault(name, "is not a GPX file (it is not XML)"));
        return TrackRead::failed(trackfiletext::fault(name, "is empty"));
    }
    if (xml.name() != QLatin1String("gpx"))
        return TrackRead::failed(trackfiletext::fault(name, "is not a GPX file (its first element is <" +
                                                                xml.name().toString().toStdString() + ">)"));
    TrackFile track;
    track.source = "gpx";
    size_t timeless = 0;
    // trkpt elements at any depth below trk/trkseg.
    int depthInSegment = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            if (xml.name() == QLatin1String("trkseg")) {
                ++depthInSegment;
            } else if (xml.name() == QLatin1String("trkpt") && depthInSegment > 0) {
                // On return the reader stands on the trkpt's end tag, so the next readNext
                // continues with whatever follows the point.
                const PointRead r = readPoint(xml);
                if (r.point)
                    track.points.push_back(*r.point);
                timeless += r.timeless ? 1 : 0;
            }
        } else if (xml.isEndElement() && xml.name() == QLatin1String("trkseg")) {
            --depthInSegment;
        }
    }
    // atEnd() is also true after an error, so the loop ends the same way for a complete and a
    // broken file. Points already read are discarded.
    if (xml.hasError()) {
        const std::string where = "line " + std::to_string(xml.lineNumber());
        if (xml.error() == QXmlStreamReader::PrematureEndOfDocumentError)
            return TrackRead::failed(trackfiletext::fault(name, "is cut short (it ends at " + where + ")"));
        return TrackRead::failed(trackfiletext::fault(
            name, "is damaged at " + where + ": " + xml.errorString().toStdString()));
    }
    if (track.points.empty()) {
        if (timeless > 0)
            return TrackRead::failed(trackfiletext::fault(name, "has track points without times"));
        return TrackRead::failed(trackfiletext::fault(name, "holds no track points"));
    }
    trackfiletext::sortByTime(track.points);
    TrackRead r;
    r.track = std::move(track);
    return r;
}

} // namespace orbalo
