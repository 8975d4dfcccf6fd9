#include "gps/GPSBlockParser.h"

#include "gps/GPSDataParser.h"
#include "gps/GPSDateText.h"
#include "gps/NMEANumber.h"

#include <string_view>
#include <vector>

namespace orbalo {

namespace {

constexpr std::string_view kOptionTag = "@Vixogpsoption";

// hh, mm, ss at characters 8-13 of "YYYYMMDDhhmmss".
int64_t secondsOfDay(std::string_view stamp)
{
    return nmea::leadingInteger(stamp.substr(8, 2)) * 3600 + nmea::leadingInteger(stamp.substr(10, 2)) * 60 +
        nmea::leadingInteger(stamp.substr(12, 2));
}

struct ClockCorrection {
    int64_t movieSeconds = 0; // A: the instant on the clock of the recording date
    int64_t fixSeconds = 0;   // B: the same instant on the clock of the fixes
};

// Reads an option line; none when it is too short to hold both readings.
std::optional<ClockCorrection> readOptionLine(std::string_view line, int64_t dateTakenInSeconds,
                                              std::optional<QDateTime>& displayDate)
{
    std::vector<std::string_view> fields;
    size_t start = 0;
    for (;;) {
        const size_t slash = line.find('/', start);
        fields.push_back(line.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start));
        if (slash == std::string_view::npos)
            break;
        start = slash + 1;
    }
    if (fields.size() < 4 || fields[2].size() < 14 || fields[3].size() < 14)
        return std::nullopt;
    ClockCorrection correction{secondsOfDay(fields[2]), secondsOfDay(fields[3])};
    if (auto fixDate = gpsdate::dateFromDigits(fields[3]))
        displayDate = fixDate->addSecs(dateTakenInSeconds - correction.movieSeconds);
    else
        displayDate.reset();
    return correction;
}

} // namespace

GPSBlockParser& GPSBlockParser::getGPSContentParser()
{
    static GPSBlockParser parser;
    return parser;
}

std::optional<GPSPositionList>
GPSBlockParser::gpsPositionListFromContentLog(const std::optional<std::string>& block, double startTime,
                                              double duration, int64_t dateTakenInSeconds,
                                              std::optional<QDateTime>& displayDate) const
{
    if (!block)
        return std::nullopt;
    const std::string_view text = *block;
    const double end = startTime + duration;

    GPSPositionList fixes;
    std::optional<ClockCorrection> correction;
    size_t start = 0;
    for (;;) {
        const size_t newline = text.find('\n', start);
        const std::string_view line =
            text.substr(start, newline == std::string_view::npos ? std::string_view::npos : newline - start);
        if (line.starts_with(kOptionTag)) {
            if (auto read = readOptionLine(line, dateTakenInSeconds, displayDate))
                correction = read;
        } else if (auto parser = GPSDataParser::getDataParserFromLog(std::string(line))) {
            if (auto fix = parser->getPosition()) {
                if (correction)
                    fix->setTimeInSecond(fix->timeInSecond() + correction->movieSeconds - correction->fixSeconds);
                fixes.push_back(std::move(fix));
            }
        }
        if (newline == std::string_view::npos)
            break;
        start = newline + 1;
    }

    // A recording that runs past midnight: the clock of the fixes starts again
    // at 0. Put the later fixes after the earlier ones before choosing the
    // window, so they stay on the movie's clock.
    for (size_t i = 1; i < fixes.size(); ++i)
        if (fixes[i]->timeInSecond() < fixes[i - 1]->timeInSecond())
            fixes[i]->setTimeInSecond(fixes[i]->timeInSecond() + 86400);

    GPSPositionList track;
    for (auto& fix : fixes) {
        const double relative = static_cast<double>(fix->timeInSecond() - dateTakenInSeconds);
        if (startTime <= relative && relative <= end)
            track.push_back(std::move(fix));
    }
    return track;
}

} // namespace orbalo
