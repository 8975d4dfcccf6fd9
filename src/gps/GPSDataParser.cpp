#include "gps/GPSDataParser.h"

#include "gps/GPRMCParser.h"

std::unique_ptr<GPSDataParser> GPSDataParser::getDataParserFromLog(const std::string& line)
{
    if (line.starts_with("$GPRMC") || line.starts_with("#SMC"))
        return std::make_unique<GPRMCParser>(line);
    return nullptr;
}
