// orbalo-cli inspect: opens movies as a content list, the way the opening does
// (without sound extraction and sound matching), and prints what the program
// knows of each: playability, size, rate, orientation, recording date and
// zone, and the GPS track found in the camera logs beside it.
#include "cli/CliSupport.h"
#include "cli/CommandTable.h"
#include "cli/TrackOptions.h"

#include "session/MovieFacts.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace orbalo {

namespace {

// Shared by the help text, the message for a missing movie and the registration.
const char* kSynopsis = "inspect [--json] MOVIE...";

void printHelp()
{
    std::cout << "Usage: orbalo-cli " << kSynopsis << "\n\n"
              << "Opens the movies as one content list and prints for each: path, playable,\n"
              << "protected, duration, width, height, frameRate, portrait, dateTaken (ISO 8601,\n"
              << "UTC), timeZoneMinutes, hasGPSTrackLog, hasGPS and, for a movie with a GPS\n"
              << "track: fixes, distanceKm, distanceMiles, maxSpeedKmh, averageSpeedKmh,\n"
              << "firstFixTime, lastFixTime (seconds of day on the movie's clock), displayDate.\n"
              << "A movie that cannot be read gets an \"error\" entry, one that cannot be played\n"
              << "a \"reason\". A damaged movie (its data ends before its index does) gets\n"
              << "\"damaged\" and \"indexedDuration\" (what its index promises); its duration is\n"
              << "the part that can be played. gps.source says where the track comes from\n"
              << "(\"camera log\", \"embedded\", \"gpx\", \"fit\"), gps.problem why a track gives no\n"
              << "meters, gps.firstFix its first fix (latitude, longitude in degrees, time UTC).\n"
              << "Exit status 1 when any movie is missing or cannot be played (all are listed).\n"
              << "  --json   one JSON object {\"movies\": [...]} instead of the table\n"
              << "  --track INDEX:FILE            GPS track of that movie from a GPX or FIT file\n"
              << "  --track-offset INDEX:SECONDS  seconds added to that track file's times\n";
}

// A field value: null, boolean, integer, number or text.
struct Null { };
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
                // Six characters and the terminating zero fit into the eight bytes.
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

// One function serves both outputs. They differ only for text, which is quoted and escaped for
// JSON and printed as it is in the table; a missing value reads "null" in both.
std::string valueText(const Value& value, bool json)
{
    // std::visit picks the overload by the alternative held, so a type added to Value needs its
    // own overload here, or it may slip into another one by implicit conversion.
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

// Converted to UTC before formatting, so the text ends in Z: 14:30 at +02:00 prints as 12:30:00Z.
// A missing date and an invalid one both become null.
Value isoDate(const std::optional<QDateTime>& date)
{
    if (!date || !date->isValid())
        return Null{};
    return date->toUTC().toString(Qt::ISODate).toStdString();
}

// Keeps a missing value visible as null rather than dropping the field. The alternative of Value
// follows from T, so an int is held as a long long.
template <typename T> Value optionalValue(const std::optional<T>& v)
{
    return v ? Value(*v) : Value(Null{});
}

// The fields of one movie, in the order they are printed.
Entry entryFor(const MovieFacts& f)
{
    // Two kinds of absence are kept apart. Fields such as width are there for each movie and read
    // null when unknown, while error, reason, the damage fields and the track figures are added
    // only when they apply. A movie with an error still gets the remaining fields. run() looks for
    // the keys "error" and "playable" again to find the exit status, so renaming them here changes
    // that too.
    Entry entry;
    entry.emplace_back("path", f.path);
    if (f.error)
        entry.emplace_back("error", *f.error);
    entry.emplace_back("playable", f.playable);
    if (f.reason)
        entry.emplace_back("reason", *f.reason);
    entry.emplace_back("protected", f.isProtected);
    entry.emplace_back("duration", f.duration);
    if (f.damaged) {
        entry.emplace_back("damaged", true);
        entry.emplace_back("indexedDuration", f.indexedDuration);
    }
    entry.emplace_back("width", optionalValue(f.width));
    entry.emplace_back("height", optionalValue(f.height));
    entry.emplace_back("frameRate", optionalValue(f.frameRate));
    entry.emplace_back("portrait", f.portrait);
    entry.emplace_back("dateTaken", isoDate(f.dateTaken));
    entry.emplace_back("timeZoneMinutes", optionalValue(f.timeZoneMinutes));
    entry.emplace_back("hasGPSTrackLog", f.hasGPSTrackLog);
    entry.emplace_back("hasGPS", f.hasGPS);
    if (const auto& t = f.track) {
        entry.emplace_back("fixes", t->fixes);
        entry.emplace_back("distanceKm", t->distanceKm);
        entry.emplace_back("distanceMiles", t->distanceMiles);
        entry.emplace_back("maxSpeedKmh", t->maxSpeedKmh);
        entry.emplace_back("averageSpeedKmh", t->averageSpeedKmh);
        entry.emplace_back("firstFixTime", optionalValue(t->firstFixTime));
        entry.emplace_back("lastFixTime", optionalValue(t->lastFixTime));
        entry.emplace_back("displayDate", isoDate(t->displayDate));
    }
    // Where the track comes from, and its first fix (nested as "gps" in JSON).
    entry.emplace_back("gps.source", f.gpsSource.empty() ? Value(Null{}) : Value(f.gpsSource));
    if (!f.gpsProblem.empty())
        entry.emplace_back("gps.problem", f.gpsProblem);
    // The latitude alone is tested, and the longitude is dereferenced on the strength of it: the
    // two must be set together.
    if (f.track && f.track->firstLatitude) {
        entry.emplace_back("gps.firstFix.latitude", *f.track->firstLatitude);
        entry.emplace_back("gps.firstFix.longitude", *f.track->firstLongitude);
        entry.emplace_back("gps.firstFix.time", isoDate(f.track->firstFixDate));
    }
    return entry;
}

// The fields as one JSON object; keys with dots ("gps.source") nest, in
// the order their first field comes.
std::string jsonObject(const Entry& entry)
{
    // Works by grouping on the part before the first dot and calling itself for the rest. From
    // gps.source, gps.firstFix.latitude and gps.firstFix.longitude, the first call collects
    // source, firstFix.latitude and firstFix.longitude under "gps"; the second writes source and
    // collects latitude and longitude under "firstFix"; the third finds no dots and ends the
    // descent.
    std::string out = "{";
    std::vector<std::string> done;
    for (size_t k = 0; k < entry.size(); ++k) {
        const std::string& key = entry[k].first;
        const auto dot = key.find('.');
        // Without a dot the position is npos and substr gives the whole key.
        const std::string head = key.substr(0, dot);
        // The group was written in full when its first field came, so its later fields are passed
        // over here.
        if (std::find(done.begin(), done.end(), head) != done.end())
            continue;
        done.push_back(head);
        // out starts as the single opening brace, so a length above 1 means that a field precedes
        // and a comma is due.
        out += (out.size() > 1 ? ", " : "") + jsonString(head) + ": ";
        if (dot == std::string::npos) {
            out += valueText(entry[k].second, true);
            continue;
        }
        // The scan can start at k, as no earlier field has this head. The dot is part of the
        // comparison, so "gps" gathers "gps.source" but would not gather a key like "gpsSource".
        Entry inner;
        for (size_t j = k; j < entry.size(); ++j)
            if (entry[j].first.compare(0, head.size() + 1, head + ".") == 0)
                inner.emplace_back(entry[j].first.substr(head.size() + 1), entry[j].second);
        out += jsonObject(inner);
    }
    return out + "}";
}

// Puts one object on a line, with the comma ahead of each object but the first, so none trails at
// the end. An empty list gives {"movies": []} on a single line.
void printJson(const std::vector<Entry>& entries)
{
    std::cout << "{\"movies\": [";
    for (size_t i = 0; i < entries.size(); ++i)
        std::cout << (i ? ",\n  " : "\n  ") << jsonObject(entries[i]);
    std::cout << (entries.empty() ? "]}\n" : "\n]}\n");
}

void printTable(const std::vector<Entry>& entries)
{
    // The nested fields ("gps.source") do not widen the column of the others.
    size_t width = 0;
    for (const auto& entry : entries)
        for (const auto& field : entry)
            if (field.first.find('.') == std::string::npos)
                width = std::max(width, field.first.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        if (i)
            std::cout << "\n";
        // Values start two columns after the widest undotted name. With timeZoneMinutes (15) as
        // the widest, path gets 13 spaces and its value begins after 17 characters. A longer
        // dotted name such as gps.firstFix.longitude (22) gets just the two spaces; taking the
        // maximum also keeps the unsigned subtraction from wrapping round.
        for (const auto& field : entries[i])
            std::cout << field.first << std::string(std::max(width, field.first.size()) + 2 - field.first.size(), ' ')
                      << valueText(field.second, false) << "\n";
    }
}

// Arguments are settled before a movie is opened. The fields then pass through one Entry per
// movie, from which the JSON, the table and the exit status are all drawn, so they cannot
// disagree.
int run(const std::vector<std::string>& args)
{
    cli::ArgReader reader(args);
    bool json = false;
    TrackOptions tracks;
    while (!reader.atEnd() && reader.peek().starts_with("--")) {
        if (reader.take("--help")) {
            printHelp();
            return cli::kExitOk;
        }
        if (reader.take("--json")) {
            json = true;
            continue;
        }
        // These options are recognized by TrackOptions and collected there under the name as
        // typed; the name is taken first, then its value.
        if (TrackOptions::isTrackOption(reader.peek())) {
            const std::string name = reader.next();
            const auto value = reader.value(name);
            if (!value)
                return cli::kExitUsage;
            if (auto error = tracks.add(name, *value))
                return cli::usageError("inspect: " + *error);
            continue;
        }
        return cli::usageError("inspect: unknown option " + reader.peek());
    }
    const std::vector<std::string> paths = reader.rest();
    if (paths.empty())
        return cli::usageError("inspect: no movie given (usage: orbalo-cli " + std::string(kSynopsis) + ")");

    // Has to wait until the options are read, because the number of movies is known only then.
    if (auto error = tracks.check(paths.size()))
        return cli::usageError("inspect: " + *error);
    // A track file that cannot be read is a failure at run time rather than a wrong command line,
    // hence the other exit status.
    if (auto unreadable = tracks.unreadableFile()) {
        std::cerr << "orbalo-cli inspect: " << *unreadable << "\n";
        return cli::kExitFailure;
    }
    std::vector<Entry> entries;
    // The paths go in as one list in a single call, not movie by movie, so they are opened
    // together as one content list.
    for (const MovieFacts& facts : inspectMovies(paths, tracks.choices()))
        entries.push_back(entryFor(facts));
    if (json)
        printJson(entries);
    else
        printTable(entries);
    // Every movie has its entry; the status tells whether all could be read.
    for (const auto& entry : entries) {
        for (const auto& [key, value] : entry) {
            // The pointer is null when the field holds something other than a bool. The key is
            // compared as well, since protected or portrait being false is no fault. A damaged
            // movie that is playable leaves the status at success.
            const bool* playable = std::get_if<bool>(&value);
            const bool unreadable = key == "error" || (key == "playable" && playable && !*playable);
            if (unreadable)
                return cli::kExitFailure;
        }
    }
    return cli::kExitOk;
}

// Constructed at program start, which hands run and the texts to the registration without a call
// from elsewhere in this code.
const cli::CommandRegistration registration("inspect", kSynopsis,
                                            "prints what the content model reads of movies: metadata, recording "
                                            "date, GPS track",
                                            "orbalo-cli inspect --json ZNTA0001.MP4 ZNTB0001.MP4",
                                            run);

} // namespace

} // namespace orbalo
