#pragma once
// Parsers for the receiver sentences of a camera GPS log. The parser is chosen
// by the line's leading tag; lines of any other kind have no parser.
#include "gps/GPSPosition.h"

#include <memory>
#include <optional>
#include <string>

namespace orbalo {

class GPSDataParser {
public:
    explicit GPSDataParser(std::string logString) : logString_(std::move(logString)) { }
    virtual ~GPSDataParser() = default;

    // A parser for the line: an RMC parser for lines beginning with "$GPRMC" or
    // "#SMC" (plain case-sensitive prefix test, no trimming), none otherwise.
    static std::unique_ptr<GPSDataParser> getDataParserFromLog(const std::string& line);
    // Every fix of a file of sentences, in order; none when the file cannot be read.
    static std::optional<GPSPositionList> readPositionsFromFile(const std::string& path);

    // A new fix read from the line, or none.
    virtual GPSPositionPtr getPosition() const { return nullptr; }

    const std::string& logString() const { return logString_; }

private:
    std::string logString_;
};

} // namespace orbalo
