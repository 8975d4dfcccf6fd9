/*
 * Turns a project into JSON and back, puts it on disk and finds its movies again. Reading runs
 * through one Fields object that keeps the first problem; a project is answered only when none was
 * found. Writing goes to a file of its own beside the target, which then takes the target's name,
 * and both read and write first clear away such files left by interrupted writes. locateMovies
 * looks in the recorded places, and lookForMissingIn then fills the gaps from another folder.
 */
#include "session/ProjectFile.h"

#include "common/MessageNumber.h"
#include "session/ProjectFileTracks.h"
#include "session/MovieFiles.h"
#include "common/DeadProcessLeftovers.h"
#include "timeline/RateTable.h"
#include "timeline/SegmentRules.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <limits>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace orbalo {

namespace fs = std::filesystem;

namespace projectfile {
namespace {

// Written by toJson and demanded by fromJson: with another name here, projects already saved would
// be refused.
constexpr const char* kFormatName = "orbalo-project";
// Indexed by the value of Theme, so the order must follow the enum. fromJson goes back by the
// distance from 'A', which gives 1 for B.
const char* const kThemeNames[] = {"A", "B", "C"};

// Empty in normal use, and then unequal to each step it is compared with, so the real system calls
// run.
std::optional<WriteStep> failingStep;
// One write at a time in the process: the new file's name holds only the
// process id.
std::mutex writeMutex;

constexpr const char* kNewSuffix = ".new";

// ".NAME.PID.new": the file a write of NAME by process PID makes beside it.
std::string unfinishedWriteName(const std::string& name, pid_t pid)
{
    // For the name a.b and process 41 this is ".a.b.41.new"; writerOf takes the same form apart.
    return "." + name + "." + std::to_string(pid) + kNewSuffix;
}

// The process that began writing a project file of the folder into this file
// ".NAME.PID.new", where NAME is a project file there or the file being
// written; 0 for every other name.
pid_t writerOf(const std::string& entry, const fs::path& folder, const std::string& beingWritten)
{
    const std::string suffix = kNewSuffix;
    // The length is tested first, because the subtraction in the comparison would wrap around for
    // a name shorter than the suffix.
    if (entry.size() <= 1 + suffix.size() || entry[0] != '.' ||
        entry.compare(entry.size() - suffix.size(), suffix.size(), suffix) != 0)
        return 0;
    const std::string middle = entry.substr(1, entry.size() - 1 - suffix.size()); // NAME.PID
    // The last dot, as NAME has dots of its own: "a.b.41" splits into "a.b" and 41.
    const size_t dot = middle.rfind('.');
    if (dot == std::string::npos || dot == 0)
        return 0;
    const std::string name = middle.substr(0, dot);
    const pid_t pid = leftovers::processIdOfDigits(middle.substr(dot + 1));
    // Building the name again from its parts must give the entry itself, so another spelling of
    // the same number, such as 041 for 41, is not accepted.
    if (pid <= 0 || !moviefiles::hasProjectSuffix(name) || entry != unfinishedWriteName(name, pid))
        return 0;
    std::error_code ec;
    // The file being written may not exist yet, as on a first save, so it is exempt. For other
    // names a project file must really lie there; symlink_status does not follow links, so a link
    // does not count.
    if (name != beingWritten && !fs::is_regular_file(fs::symlink_status(folder / name, ec)))
        return 0;
    return pid;
}

} // namespace

int removeUnfinishedWrites(const std::string& folder, const std::string& beingWritten)
{
    // An empty folder means the current one, as for a project path without a folder part.
    const fs::path base = folder.empty() ? fs::path(".") : fs::path(folder);
    return leftovers::removeLeftovers(base.string(), leftovers::Kind::File, [&](const std::string& entry) {
        return writerOf(entry, base, beingWritten);
    });
}

namespace {

QString text(const std::string& s)
{
    return QString::fromStdString(s);
}

// Rates are stored by title, not as numbers. Reading looks the text up in the rate table, so a
// title that is no label there would make the saved file unreadable.
QJsonObject segmentJson(const Segment& s)
{
    QJsonObject o{{"kind", s.isReverse() ? "reverse" : "speed"}, {"start", s.span.start}, {"end", s.span.end}};
    if (s.isReverse()) {
        QJsonArray passes;
        for (const SegmentRate& pass : s.passes)
            passes.append(text(pass.title));
        o["passes"] = passes;
    } else {
        o["rate"] = text(s.rate.title);
    }
    return o;
}

// Reading: each accessor records the first problem and answers a harmless value.
class Fields {
public:
    // The text belongs to the caller and must outlive this object. Empty means no failure, so a
    // reason passed to fail must not be empty.
    explicit Fields(std::string& problem) : problem_(problem) { }
    bool failed() const { return !problem_.empty(); }
    void fail(const std::string& why)
    {
        // Later problems often follow from the first, so that one is kept.
        if (problem_.empty())
            problem_ = why;
    }
    QJsonValue field(const QJsonObject& o, const char* name, const std::string& where)
    {
        const QJsonValue v = o.value(QLatin1String(name));
        // The undefined value is still returned. The typed accessors leave it out of their own
        // checks, since its absence is already recorded.
        if (v.isUndefined())
            fail(where + " has no \"" + name + "\"");
        return v;
    }
    double number(const QJsonObject& o, const char* name, const std::string& where)
    {
        const QJsonValue v = field(o, name, where);
        if (!v.isUndefined() && (!v.isDouble() || !std::isfinite(v.toDouble())))
            fail(where + ": \"" + name + "\" is not a number");
        return v.toDouble();
    }
    // A whole number from 0 to most.
    size_t index(const QJsonObject& o, const char* name, const std::string& where, double most)
    {
        const double v = number(o, name, where);
        // For three movies most is 2: 2 passes, while 3, -1 and 1.5 are refused. After a failure,
        // even one in an earlier field, the answer is 0, so an unchecked number is not converted
        // to size_t.
        if (!failed() && (v < 0 || v > most || std::floor(v) != v))
            fail(where + ": \"" + name + "\" is out of range");
        return failed() ? 0 : size_t(v);
    }
    bool boolean(const QJsonObject& o, const char* name, const std::string& where)
    {
        const QJsonValue v = field(o, name, where);
        if (!v.isUndefined() && !v.isBool())
            fail(where + ": \"" + name + "\" is not true or false");
        return v.toBool();
    }
    std::string string(const QJsonObject& o, const char* name, const std::string& where)
    {
        const QJsonValue v = field(o, name, where);
        if (!v.isUndefined() && !v.isString())
            fail(where + ": \"" + name + "\" is not a text");
        return v.toString().toStdString();
    }
    QJsonArray array(const QJsonObject& o, const char* name, const std::string& where)
    {
        const QJsonValue v = field(o, name, where);
        if (!v.isUndefined() && !v.isArray())
            fail(where + ": \"" + name + "\" is not a list");
        return v.toArray();
    }
    QJsonObject object(const QJsonValue& v, const std::string& where)
    {
        if (!v.isObject())
            fail(where + " is not an object");
        return v.toObject();
    }
    SegmentRate rate(const QJsonValue& v, const std::string& where)
    {
        const auto entry = speedrates::forLabel(v.toString().toStdString());
        if (!v.isString() || !entry) {
            fail(where + " has no rate of the rate table (x1/8 ... x16)");
            return {};
        }
        // The speed comes from the table's entry; the file only chooses which one.
        return {entry->rate, entry->label};
    }

private:
    std::string& problem_;
};

std::string movieWhere(int i)
{
    return "movie " + std::to_string(i + 1);
}

ProjectMovie readMovie(Fields& f, const QJsonValue& value, int i)
{
    const std::string where = movieWhere(i);
    const QJsonObject o = f.object(value, where);
    ProjectMovie m;
    m.absolutePath = f.string(o, "absolutePath", where);
    // The relative path is optional, as toJson leaves it out when there is none. If present it
    // must be a text.
    if (o.contains(QLatin1String("path")))
        m.relativePath = f.string(o, "path", where);
    m.size = int64_t(f.number(o, "size", where));
    m.modifiedMs = int64_t(f.number(o, "modified", where));
    // The path rules below would judge values that were never read properly.
    if (f.failed())
        return m;
    // An empty relative path passes these tests: it is not absolute, and its suffix is not asked
    // for. Both paths need a movie's suffix, as either may be the one opened later.
    if (m.absolutePath.empty() || !fs::path(m.absolutePath).is_absolute())
        f.fail(where + ": \"absolutePath\" is not an absolute path");
    else if (fs::path(m.relativePath).is_absolute())
        f.fail(where + ": \"path\" is not relative to the project");
    else if (!moviefiles::hasMovieSuffix(m.absolutePath) ||
             (!m.relativePath.empty() && !moviefiles::hasMovieSuffix(m.relativePath)))
        f.fail(where + " is not a movie (" + fs::path(m.absolutePath).filename().string() + ")");
    return m;
}

Segment readSegment(Fields& f, const QJsonValue& value, int i)
{
    const std::string where = "segment " + std::to_string(i + 1);
    const QJsonObject o = f.object(value, where);
    const std::string kind = f.string(o, "kind", where);
    const Span span{f.number(o, "start", where), f.number(o, "end", where)};
    // Stops before the kind is judged, since a kind that could not be read would be reported as a
    // wrong one.
    if (f.failed())
        return {};
    if (kind == "speed")
        return Segment::speed(span, f.rate(f.field(o, "rate", where), where));
    if (kind != "reverse") {
        f.fail(where + ": \"kind\" is neither speed nor reverse");
        return {};
    }
    Segment s = Segment::reverse(span);
    const QJsonArray passes = f.array(o, "passes", where);
    // The count is settled before the loop, because p goes straight into s.passes. A rate that
    // fails ends the loop as well.
    if (!f.failed() && passes.size() != 3)
        f.fail(where + " has not three passes");
    for (int p = 0; p < passes.size() && !f.failed(); ++p)
        s.passes[size_t(p)] = f.rate(passes[p], where);
    return s;
}

// Reads a list with one entry per movie. After an earlier failure it answers an empty list without
// looking, so callers can read list after list and ask for the problem at the end.
template <typename T> std::vector<T> perMovie(Fields& f, const QJsonArray& list, const char* name, size_t count)
{
    std::vector<T> values;
    if (f.failed())
        return values;
    if (size_t(list.size()) != count) {
        f.fail(std::string("\"") + name + "\" has not one entry per movie");
        return values;
    }
    // An entry of the wrong type is recorded and its default still stored; the recorded failure
    // keeps the list from being used.
    for (const QJsonValue& v : list) {
        if constexpr (std::is_same_v<T, bool>) {
            if (!v.isBool())
                f.fail(std::string("\"") + name + "\" holds a value that is not true or false");
            values.push_back(v.toBool());
        } else {
            if (!v.isDouble() || !std::isfinite(v.toDouble()))
                f.fail(std::string("\"") + name + "\" holds a value that is not a number");
            values.push_back(T(v.toDouble()));
        }
    }
    return values;
}

// Checks what the fields cannot show one by one: how the order, the layout and the segments fit
// the movies and each other.
void checkChoices(Fields& f, const ProjectChoices& c, size_t count)
{
    if (f.failed())
        return;
    std::vector<bool> seen(count, false);
    // perMovie has already made sure of one entry per movie, so range and no repeats are enough:
    // 0, 2, 1 passes and 0, 0, 1 does not.
    for (size_t i : c.order) {
        if (i >= count || seen[i])
            return f.fail("\"order\" is not an order of the movies");
        seen[i] = true;
    }
    for (double start : c.startTimes)
        if (start < 0)
            return f.fail("\"startTimes\" holds a start point before 0");
    const auto layouts = offeredMovieLayouts(count);
    if (std::find(layouts.begin(), layouts.end(), c.layout) == layouts.end())
        return f.fail("\"layout\" is not offered for " + std::to_string(count) + " movies");
    // The movies' length is not known here: the session checks the ends when it takes the choices.
    using Kind = segmentrules::ListProblem::Kind;
    // With an endless timeline no segment can lie past the end, so a problem other than an overlap
    // must be a missing length or a start before 0.
    const auto problem = segmentrules::listProblem(c.segments, std::numeric_limits<double>::infinity());
    if (problem && problem->kind != Kind::Overlaps)
        return f.fail("segment " + std::to_string(problem->index + 1) + " has no length or starts before 0");
    // Both cases below share this sentence, with the segment at fault first and its neighbour
    // second. Indexes count from 0 and the message from 1.
    auto overlapping = [&f](size_t at, size_t other) {
        f.fail("segment " + std::to_string(at + 1) + " overlaps segment " + std::to_string(other + 1) +
               " or comes before it");
    };
    if (problem)
        return overlapping(problem->index, problem->other);
    // The index found has a segment before it, so taking one away stays within the list.
    if (const auto at = segmentrules::firstOutOfOrder(c.segments))
        return overlapping(*at, *at - 1);
}

} // namespace

ProjectMovie describeMovie(const std::string& moviePath, const std::string& projectPath)
{
    ProjectMovie m;
    std::error_code ec;
    const fs::path movie = fs::absolute(moviePath, ec).lexically_normal();
    m.absolutePath = movie.string();
    m.relativePath = relativePathBelow(moviePath, projectPath);
    const QFileInfo info(text(m.absolutePath));
    // Size and modification time are the record that locateMovies later compares to tell whether
    // the file changed.
    m.size = info.size();
    m.modifiedMs = info.lastModified().toMSecsSinceEpoch();
    return m;
}

QByteArray toJson(const Project& project)
{
    const ProjectChoices& c = project.choices;
    // The numbers in order are positions in movies: with order 1, 0 the second movie listed stands
    // first. The other per-movie lists follow the order, not the list of movies.
    QJsonArray movies, order, mirrored, starts, segments;
    for (const ProjectMovie& m : project.movies) {
        // JSON numbers are read back as doubles, which hold whole numbers exactly up to 2^53, far
        // above real file sizes and times in milliseconds.
        QJsonObject o{
            {"absolutePath", text(m.absolutePath)}, {"size", double(m.size)}, {"modified", double(m.modifiedMs)}};
        if (!m.relativePath.empty())
            o["path"] = text(m.relativePath);
        movies.append(o);
    }
    for (size_t i : c.order)
        order.append(double(i));
    for (bool m : c.mirrored)
        mirrored.append(m);
    for (double s : c.startTimes)
        starts.append(s);
    for (const Segment& s : c.segments)
        segments.append(segmentJson(s));
    QJsonObject root{
        {"format", kFormatName},
        {"version", kFormatVersion},
        {"movies", movies},
        {"order", order},
        {"mirrored", mirrored},
        {"startTimes", starts},
        {"mainSound", double(c.mainSound)},
        {"mainGPS", double(c.mainGPS)},
        {"routeShown", c.routeShown},
        {"overlaysShown", c.overlaysShown},
        {"theme", kThemeNames[std::clamp(int(c.theme), 0, 2)]},
        {"layout", double(c.layout)},
        {"title", text(c.title)},
        {"segments", segments},
    };
    // Only projects with track files have them (and older programs refuse those by the version).
    if (const QJsonArray tracks = tracksJson(project); !tracks.isEmpty())
        root["tracks"] = tracks;
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

Reading fromJson(const QByteArray& document)
{
    Reading reading;
    // Checked here as well as in read, because the bytes may come from elsewhere and read may pass
    // one byte more than the limit.
    if (document.size() > kLargestFile) {
        reading.problem = "the file is larger than 1 MB";
        return reading;
    }
    QJsonParseError error;
    const QJsonDocument json = QJsonDocument::fromJson(document, &error);
    if (error.error != QJsonParseError::NoError) {
        reading.problem = "the file is not a project (" + error.errorString().toStdString() + " at byte " +
            std::to_string(error.offset) + ")";
        return reading;
    }
    if (!json.isObject()) {
        reading.problem = "the file is not a project (no JSON object)";
        return reading;
    }
    Fields f(reading.problem);
    const QJsonObject root = json.object();
    // Format and version come before the other fields, so a foreign or newer file is named as such
    // and not blamed for some missing field.
    if (root.value(QLatin1String("format")).toString() != QLatin1String(kFormatName))
        f.fail("the file is not a project (no \"format\": \"orbalo-project\")");
    const double version = f.number(root, "version", "the project");
    // A higher version is reported as newer before its form is judged; 0, for example, gets the
    // second message.
    if (!f.failed() && version > kFormatVersion)
        f.fail("the project was written by a newer Orbalo (format " + messageNumber(version) +
               "; this one reads up to " + std::to_string(kFormatVersion) + ")");
    else if (!f.failed() && (version < 1 || std::floor(version) != version))
        f.fail("the project has no valid format version");

    Project p;
    const QJsonArray movies = f.array(root, "movies", "the project");
    // Decided before the loop, so a list that is too long is not read at all.
    if (!f.failed() && (movies.isEmpty() || size_t(movies.size()) > moviefiles::kMostMovies))
        f.fail("the project has " + std::to_string(movies.size()) + " movies (1 to " +
               std::to_string(moviefiles::kMostMovies) + " can be opened)");
    for (int i = 0; i < movies.size() && !f.failed(); ++i)
        p.movies.push_back(readMovie(f, movies[i], i));
    // Counts the movies read; the lists below are measured against it. If a movie failed, the
    // count is short, but perMovie then answers empty lists anyway.
    const size_t n = p.movies.size();
    ProjectChoices& c = p.choices;
    // Read as doubles, so that a negative or fractional entry can be refused below before it
    // becomes an index.
    std::vector<double> order = perMovie<double>(f, f.array(root, "order", "the project"), "order", n);
    c.mirrored = perMovie<bool>(f, f.array(root, "mirrored", "the project"), "mirrored", n);
    c.startTimes = perMovie<double>(f, f.array(root, "startTimes", "the project"), "startTimes", n);
    // Subtracted as a double: with no movies this is -1, where size_t would wrap to a huge number.
    c.mainSound = f.index(root, "mainSound", "the project", double(n) - 1);
    c.mainGPS = f.index(root, "mainGPS", "the project", double(n) - 1);
    c.routeShown = f.boolean(root, "routeShown", "the project");
    c.overlaysShown = f.boolean(root, "overlaysShown", "the project");
    const std::string theme = f.string(root, "theme", "the project");
    if (!f.failed() && (theme.size() != 1 || theme[0] < 'A' || theme[0] > 'C'))
        f.fail("\"theme\" is not A, B or C");
    // The failure is asked for first, because the text may then be empty and have no first letter
    // to use.
    c.theme = f.failed() ? Theme::A : Theme(theme[0] - 'A');
    // 6 is the highest value of MovieLayout and has to grow with the enum. Whether the layout
    // suits the number of movies is left to checkChoices.
    c.layout = MovieLayout(f.index(root, "layout", "the project", 6));
    c.title = f.string(root, "title", "the project");
    const QJsonArray segments = f.array(root, "segments", "the project");
    for (int i = 0; i < segments.size() && !f.failed(); ++i)
        c.segments.push_back(readSegment(f, segments[i], i));
    if (!f.failed()) {
        // Range and wholeness are tested here; repeated entries are found by checkChoices.
        for (double place : order) {
            if (place < 0 || place >= double(n) || std::floor(place) != place) {
                f.fail("\"order\" is not an order of the movies");
                break;
            }
            c.order.push_back(size_t(place));
        }
    }
    checkChoices(f, c, n);
    // readTracks reports straight into the same problem text and runs only when the rest passed.
    // The project is handed over last, so a failed reading carries a problem and no project.
    if (!f.failed() && readTracks(root, n, p, reading.problem))
        reading.project = std::move(p);
    return reading;
}

Reading read(const std::string& path)
{
    Reading reading;
    QFile file(text(path));
    const QFileInfo info(file);
    if (!info.exists()) {
        reading.problem = "the project file does not exist";
        return reading;
    }
    if (!info.isFile()) {
        reading.problem = "the project is not a file";
        return reading;
    }
    // Done on opening too, so what an interrupted save left behind need not wait for the next
    // save.
    removeUnfinishedWrites(info.absolutePath().toStdString());
    if (info.size() > kLargestFile) {
        reading.problem = "the file is larger than 1 MB";
        return reading;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        reading.problem = "the project file cannot be read (" + file.errorString().toStdString() + ")";
        return reading;
    }
    // One byte more than allowed: a file that grew after the size check is then refused by
    // fromJson as too large, not cut off and read as broken JSON.
    const QByteArray bytes = file.read(kLargestFile + 1);
    Reading result = fromJson(bytes);
    // Needs the project's own path, which fromJson does not have.
    if (result.project)
        locateTracks(*result.project, path);
    return result;
}

std::optional<std::string> write(const std::string& path, const Project& project)
{
    return writeAtomically(path, toJson(project));
}

// Until the rename the former file stays untouched, and afterwards the name leads to the complete
// new one, so a failure on the way does not leave half a project. Answers none on success,
// otherwise the reason. The lock comes before the cleanup and is held to the end, as both deal
// with the temporary name this process uses for each write of the target.
std::optional<std::string> writeAtomically(const std::string& path, const QByteArray& bytes)
{
    const fs::path target(path);
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    const std::lock_guard lock(writeMutex);
    // The target's name is passed along so that remains of a first save, which has no project file
    // beside it yet, are recognised too.
    removeUnfinishedWrites(folder.string(), target.filename().string());
    const std::string temporary = (folder / unfinishedWriteName(target.filename().string(), ::getpid())).string();
    {
        // Left by an earlier process that had this id: no write of this one is under way.
        struct stat st { };
        // Removes only a regular file of this user. Anything else at that name stays, and the
        // exclusive open below then fails and reports it.
        if (::lstat(temporary.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid())
            ::unlink(temporary.c_str());
    }
    auto failed = [&](const std::string& what, int fd) -> std::optional<std::string> {
        // The text is made first, because close and unlink may overwrite errno. EIO stands in when
        // a call failed without setting it.
        const std::string why = what + ": " + std::strerror(errno ? errno : EIO);
        if (fd >= 0)
            ::close(fd);
        ::unlink(temporary.c_str());
        return why;
    };
    // Cleared so that an error from earlier calls is not given as the reason.
    errno = 0;
    // A new file of its own: never an existing file or a link put in its place.
    const int fd = failingStep == WriteStep::CreateTemporary
        ? -1
        : ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        // The simulated step makes no system call, so the error is set by hand.
        if (failingStep == WriteStep::CreateTemporary)
            errno = EACCES;
        return "cannot create a file in " + folder.string() + ": " + std::strerror(errno ? errno : EIO);
    }
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        // write may take fewer bytes than asked: of 10000 with 4096 taken, 5904 are left for the
        // next round. The comma expression of the simulated failure sets errno and yields -1.
        const ssize_t n = failingStep == WriteStep::WriteData ? (errno = ENOSPC, -1) : ::write(fd, data, size_t(left));
        // Interrupted by a signal before any byte was taken: the same bytes are tried again.
        if (n < 0 && errno == EINTR)
            continue;
        // A result of 0 counts as failure too, as the loop would otherwise never end.
        if (n <= 0)
            return failed("cannot write " + path, fd);
        data += n;
        left -= n;
    }
    // Flushed before the rename; after a crash the target's name could otherwise lead to a file
    // whose contents had not reached the disk.
    if (failingStep == WriteStep::Flush ? (errno = EIO, true) : ::fsync(fd) != 0)
        return failed("cannot write " + path, fd);
    // From here on -1 is passed, since the descriptor must not be closed a second time, even when
    // close reports an error.
    if (::close(fd) != 0)
        return failed("cannot write " + path, -1);
    // The rename replaces a link at the file's place, not the file it points to.
    if (failingStep == WriteStep::Rename ? (errno = EACCES, true) : ::rename(temporary.c_str(), target.c_str()) != 0)
        return failed("cannot replace " + path, -1);
    // Flushing the folder makes the new name itself last through a crash. A failure here is
    // ignored, because the new file is already in place.
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return std::nullopt;
}

void failWritesAtForTesting(std::optional<WriteStep> step)
{
    // Stays in force for later writes until it is called again with none.
    failingStep = step;
}

std::vector<MovieLocation> locateMovies(const Project& project, const std::string& projectPath)
{
    std::vector<MovieLocation> locations;
    std::error_code ec;
    const fs::path folder = fs::absolute(projectPath, ec).parent_path();
    for (const ProjectMovie& m : project.movies) {
        MovieLocation l;
        // Looked for beside the project first, so a folder moved or copied with its movies uses
        // the ones it contains, even where the recorded absolute path still leads to a file.
        const std::string besideProject = m.relativePath.empty() ? std::string() : (folder / m.relativePath).string();
        if (moviefiles::isRegularFile(besideProject))
            l.path = fs::path(besideProject).lexically_normal().string();
        else if (moviefiles::isRegularFile(m.absolutePath))
            l.path = m.absolutePath;
        l.missing = l.path.empty();
        if (!l.missing) {
            const QFileInfo info(text(l.path));
            // A changed movie keeps its path; the flag only tells the caller that size or time
            // differ from the record.
            l.changed = info.size() != m.size || info.lastModified().toMSecsSinceEpoch() != m.modifiedMs;
        }
        // One entry per movie in the project's order, missing or not, because lookForMissingIn
        // pairs the two lists by index.
        locations.push_back(l);
    }
    return locations;
}

void lookForMissingIn(std::vector<MovieLocation>& locations, const Project& project, const std::string& folder)
{
    for (size_t i = 0; i < locations.size() && i < project.movies.size(); ++i) {
        // Movies already found are left alone, so several folders can be tried one after the
        // other.
        if (!locations[i].missing)
            continue;
        // Only the file name counts: a movie recorded as /films/a.mp4 is looked for as a.mp4
        // directly in the folder, not in folders below it.
        const std::string candidate = (fs::path(folder) / fs::path(project.movies[i].absolutePath).filename()).string();
        if (!moviefiles::isRegularFile(candidate))
            continue;
        const QFileInfo info(text(candidate));
        locations[i].path = candidate;
        locations[i].missing = false;
        // A file of the same name may be another movie, so it is compared with the record just as
        // in locateMovies.
        locations[i].changed = info.size() != project.movies[i].size ||
            info.lastModified().toMSecsSinceEpoch() != project.movies[i].modifiedMs;
    }
}

} // namespace projectfile

} // namespace orbalo
