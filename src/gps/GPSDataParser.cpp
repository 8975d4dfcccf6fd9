/*
 * Chooses a parser for a log line by its leading tag and uses that choice to read a whole file of
 * sentences into a track.
 */
#include "gps/GPSDataParser.h"

#include <fstream>

#include "gps/GPRMCParser.h"

namespace orbalo {

std::unique_ptr<GPSDataParser> GPSDataParser::getDataParserFromLog(const std::string& line)
{
    if (line.starts_with("$GPRMC") || line.starts_with("#SMC"))
        return std::make_unique<GPRMCParser>(line);
    return nullptr;
}

std::optional<GPSPositionList> GPSDataParser::readPositionsFromFile(const std::string& path)
{
    std::ifstream in(path);
    if (!in)
        return std::nullopt;
    GPSPositionList track;
    std::string line;
    while (std::getline(in, line)) {
        // getline removes only the line feed, so a CRLF file would otherwise leave a carriage
        // return in the last field.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (auto parser = getDataParserFromLog(line)) {
            if (auto fix = parser->getPosition())
                track.push_back(fix);
        }
    }
    return track;
}

} // namespace orbalo
