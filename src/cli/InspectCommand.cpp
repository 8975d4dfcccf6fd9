// orbalo-cli inspect: opens movies as a content list, the way the opening does
// (without sound extraction and sound matching), and prints what the program
// knows of each: playability, size, rate, orientation, recording date and
// zone, and the GPS track found in the camera logs beside it.
#include "cli/CliSupport.h"
#include "cli/CommandTable.h"

#include "gps/ORBGPSTrackState.h"
#include "model/ORBContents.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace {

const char* kSynopsis = "inspect [--json] MOVIE...";

void printHelp()
{
    std::cout << "Usage: orbalo-cli " << kSynopsis << "\n\n"
              << "Opens the movies as one content list and prints for each: path, playable,\n"
              << "protected, duration, width, height, frameRate, portrait, dateTaken (ISO 8601,\n"
              << "UTC), timeZoneMinutes, hasGPSTrackLog, hasGPS and, for a movie with a GPS\n"
              << "track: fixes, distanceKm, distanceMiles, maxSpeedKmh, averageSpeedKmh,\n"
              << "firstFixTime, lastFixTime (seconds of day on the movie's clock), displayDate.\n"
              << "A movie that cannot be read gets an \"error\" entry.\n"
              << "Exit status 1 when any movie is missing or cannot be played (all are listed).\n"
              << "  --json   one JSON object {\"movies\": [...]} instead of the table\n";
}

// A field value: null, boolean, integer, number or text.
struct Null {};
using Value = std::variant<Null, bool, long long, double, std::string>;
using Entry = std::vector<std::pair<std::string, Value>>;

std::string numberText(double v)
{
    if (!std::isfinite(v))
        return "null";
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, v);
    return std::string(buffer, result.ptr);
}

std::string jsonString(const std::string& s)
{
    std::string out = "\"";
    for (const unsigned char c : s) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
                out += escaped;
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    return out + "\"";
}

std::string valueText(const Value& value, bool json)
{
    struct {
        bool json;
        std::string operator()(Null) const { return "null"; }
        std::string operator()(bool b) const { return b ? "true" : "false"; }
        std::string operator()(long long i) const { return std::to_string(i); }
        std::string operator()(double d) const { return numberText(d); }
        std::string operator()(const std::string& s) const { return json ? jsonString(s) : s; }
    } visitor{json};
    return std::visit(visitor, value);
}

Value isoDate(const std::optional<QDateTime>& date)
{
    if (!date || !date->isValid())
        return Null{};
    return date->toUTC().toString(Qt::ISODate).toStdString();
}

// Why the file cannot be read, or none.
std::optional<std::string> fileProblem(const std::string& path)
{
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (!std::filesystem::exists(status))
        return "no such file";
    if (std::filesystem::is_directory(status))
        return "is a folder";
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return "cannot be read";
    return std::nullopt;
}

void addTrackFields(Entry& entry, const ORBGPSPositionList& track, const std::optional<QDateTime>& displayDate)
{
    ORBGPSTrackState state;
    state.setSpeedUnitSource([] { return true; });
    state.setPosList(track);
    entry.emplace_back("fixes", static_cast<long long>(track.size()));
    entry.emplace_back("distanceKm", ORBGPSPosition::totalKms(track));
    entry.emplace_back("distanceMiles", ORBGPSPosition::totalMiles(track));
    entry.emplace_back("maxSpeedKmh", static_cast<double>(state.getMaxSpeed(true)));
    entry.emplace_back("averageSpeedKmh", state.getAverageSpeedKMH());
    entry.emplace_back("firstFixTime", track.empty() ? Value(Null{}) : Value(static_cast<long long>(track.front()->timeInSecond())));
    entry.emplace_back("lastFixTime", track.empty() ? Value(Null{}) : Value(static_cast<long long>(track.back()->timeInSecond())));
    entry.emplace_back("displayDate", isoDate(displayDate));
}

std::vector<Entry> inspect(const std::vector<std::string>& paths)
{
    ORBContents& contents = ORBContents::getInstance();
    contents.initContentList(paths, std::nullopt, false);
    contents.getGPSTraceLogAtTheFirstTime();
    const int64_t mainGPS = contents.mainGPSContentIndex();
    const bool hasGPS = contents.hasGPS();
    contents.adjustStartPointForItemList(true);

    // Each movie's track on the common timeline, as the window shows it.
    std::vector<std::optional<ORBGPSPositionList>> tracks(paths.size());
    for (size_t i = 0; i < paths.size(); ++i) {
        if (!contents.itemList()[i]->hasGPS())
            continue;
        contents.setMainGPSContentIndex(static_cast<int64_t>(i));
        tracks[i] = contents.getGPSTraceLog();
    }
    contents.setMainGPSContentIndex(mainGPS);
    contents.setHasGPS(hasGPS);

    std::vector<Entry> entries;
    for (size_t i = 0; i < paths.size(); ++i) {
        const auto& item = contents.itemList()[i];
        const auto& asset = *item->asset();
        Entry entry;
        entry.emplace_back("path", paths[i]);
        if (auto problem = fileProblem(paths[i]))
            entry.emplace_back("error", *problem);
        const auto video = asset.firstTrack(media::MediaType::Video);
        entry.emplace_back("playable", asset.isPlayable());
        entry.emplace_back("protected", asset.hasProtectedContent());
        entry.emplace_back("duration", asset.duration());
        entry.emplace_back("width", video ? Value(static_cast<long long>(video->naturalSize.width())) : Value(Null{}));
        entry.emplace_back("height", video ? Value(static_cast<long long>(video->naturalSize.height())) : Value(Null{}));
        entry.emplace_back("frameRate", video ? Value(static_cast<double>(video->nominalFrameRate)) : Value(Null{}));
        entry.emplace_back("portrait", item->isPortrait());
        const auto date = item->dateTaken();
        entry.emplace_back("dateTaken", isoDate(date));
        const auto zone = item->timeZone();
        entry.emplace_back("timeZoneMinutes", date && zone && zone->isValid()
                                                  ? Value(static_cast<long long>(zone->offsetFromUtc(*date) / 60))
                                                  : Value(Null{}));
        entry.emplace_back("hasGPSTrackLog", item->hasGPSTrackLog());
        entry.emplace_back("hasGPS", item->hasGPS());
        if (item->hasGPS() && tracks[i])
            addTrackFields(entry, *tracks[i], item->displayDate());
        entries.push_back(std::move(entry));
    }
    return entries;
}

void printJson(const std::vector<Entry>& entries)
{
    std::cout << "{\"movies\": [";
    for (size_t i = 0; i < entries.size(); ++i) {
        std::cout << (i ? ",\n  {" : "\n  {");
        for (size_t k = 0; k < entries[i].size(); ++k)
            std::cout << (k ? ", " : "") << jsonString(entries[i][k].first) << ": "
                      << valueText(entries[i][k].second, true);
        std::cout << "}";
    }
    std::cout << (entries.empty() ? "]}\n" : "\n]}\n");
}

void printTable(const std::vector<Entry>& entries)
{
    size_t width = 0;
    for (const auto& entry : entries)
        for (const auto& field : entry)
            width = std::max(width, field.first.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        if (i)
            std::cout << "\n";
        for (const auto& field : entries[i])
            std::cout << field.first << std::string(width + 2 - field.first.size(), ' ')
                      << valueText(field.second, false) << "\n";
    }
}

int run(const std::vector<std::string>& args)
{
    cli::ArgReader reader(args);
    bool json = false;
    while (!reader.atEnd() && reader.peek().starts_with("--")) {
        if (reader.take("--help")) {
            printHelp();
            return cli::kExitOk;
        }
        if (reader.take("--json")) {
            json = true;
            continue;
        }
        return cli::usageError("inspect: unknown option " + reader.peek());
    }
    const std::vector<std::string> paths = reader.rest();
    if (paths.empty())
        return cli::usageError("inspect: no movie given (usage: orbalo-cli " + std::string(kSynopsis) + ")");

    const auto entries = inspect(paths);
    if (json)
        printJson(entries);
    else
        printTable(entries);
    // Every movie has its entry; the status tells whether all could be read.
    for (const auto& entry : entries) {
        for (const auto& [key, value] : entry) {
            const bool* playable = std::get_if<bool>(&value);
            const bool unreadable = key == "error" || (key == "playable" && playable && !*playable);
            if (unreadable)
                return cli::kExitFailure;
        }
    }
    return cli::kExitOk;
}

const cli::CommandRegistration registration("inspect", kSynopsis,
                                            "prints what the content model reads of movies: metadata, recording "
                                            "date, GPS track",
                                            run);

} // namespace
