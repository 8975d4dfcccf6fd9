/*
 * Carries the chosen track files of a project to and from JSON, one entry per place. For saving,
 * describeTrack works out the paths of a choice and tracksJson writes them with the offset. For
 * opening, readTracks fills project.choices.tracks and project.tracks in step, with the absolute
 * path as the file in use; locateTracks must run after it, to switch to the file found through the
 * relative path.
 */
#include "session/ProjectFileTracks.h"

#include <QJsonValue>

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace orbalo {

namespace fs = std::filesystem;

namespace projectfile {

std::string relativePathBelow(const std::string& path, const std::string& projectPath)
{
    std::error_code ec;
    const fs::path file = fs::absolute(path, ec).lexically_normal();
    const fs::path folder = fs::absolute(projectPath, ec).lexically_normal().parent_path();
    const fs::path relative = file.lexically_relative(folder);
    // For a project /a/p.orbalo, /a/gps/r.gpx gives "gps/r.gpx", while /b/r.gpx gives
    // "../b/r.gpx", whose leading ".." marks it as outside the folder. Paths with different roots
    // have no relative form and come out empty.
    if (!relative.empty() && *relative.begin() != "..")
        return relative.generic_string();
    return {};
}

ProjectTrack describeTrack(const TrackFileChoice& track, const std::string& projectPath)
{
    ProjectTrack t;
    std::error_code ec;
    t.absolutePath = fs::absolute(track.file, ec).lexically_normal().string();
    t.relativePath = relativePathBelow(track.file, projectPath);
    t.offset = track.offset;
    return t;
}

QJsonArray tracksJson(const Project& project)
{
    QJsonArray tracks;
    const auto& chosen = project.choices.tracks;
    // No choice at all gives an array without entries. readTracks wants n entries, so for a
    // project with movies it takes "no tracks" only as an absent key.
    if (std::none_of(chosen.begin(), chosen.end(), [](const auto& t) { return t.has_value(); }))
        return tracks;
    for (size_t place = 0; place < project.choices.order.size(); ++place) {
        const auto& choice = place < chosen.size() ? chosen[place] : std::nullopt;
        if (!choice) {
            tracks.append(QJsonValue::Null);
            continue;
        }
        // Without kept paths the choice's own file serves as the absolute path. The offset written
        // below is the choice's in both cases, not the kept one.
        const ProjectTrack kept = place < project.tracks.size() && project.tracks[place]
            ? *project.tracks[place]
            : ProjectTrack{choice->file, {}, choice->offset};
        QJsonObject o{{"absolutePath", QString::fromStdString(kept.absolutePath)}, {"offset", choice->offset}};
        if (!kept.relativePath.empty())
            o["path"] = QString::fromStdString(kept.relativePath);
        tracks.append(o);
    }
    return tracks;
}

bool readTracks(const QJsonObject& root, size_t n, Project& project, std::string& problem)
{
    project.choices.tracks.assign(n, std::nullopt);
    project.tracks.assign(n, std::nullopt);
    const QJsonValue value = root.value(QLatin1String("tracks"));
    if (value.isUndefined())
        return true;
    if (!value.isArray() || size_t(value.toArray().size()) != n) {
        problem = "\"tracks\" is not a list of one entry per movie";
        return false;
    }
    const QJsonArray list = value.toArray();
    for (size_t place = 0; place < n; ++place) {
        const QJsonValue entry = list[qsizetype(place)];
        if (entry.isNull())
            continue;
        const QJsonObject o = entry.toObject();
        const QJsonValue absolute = o.value(QLatin1String("absolutePath"));
        const QJsonValue relative = o.value(QLatin1String("path"));
        const QJsonValue offset = o.value(QLatin1String("offset"));
        // toObject() turns a non-object into an empty object, so the reads above are harmless
        // before this check. On failure the earlier places are already filled, so the project is
        // only usable when true is returned.
        if (!entry.isObject() || !absolute.isString() || absolute.toString().isEmpty() ||
            !(relative.isUndefined() || relative.isString()) || !offset.isDouble() ||
            !std::isfinite(offset.toDouble())) {
            problem = "track " + std::to_string(place + 1) + " of \"tracks\" is not a track file with its offset";
            return false;
        }
        ProjectTrack t{absolute.toString().toStdString(), relative.toString().toStdString(), offset.toDouble()};
        project.choices.tracks[place] = TrackFileChoice{t.absolutePath, t.offset};
        project.tracks[place] = std::move(t);
    }
    return true;
}

void locateTracks(Project& project, const std::string& projectPath)
{
    std::error_code ec;
    const fs::path folder = fs::absolute(projectPath, ec).lexically_normal().parent_path();
    for (size_t place = 0; place < project.tracks.size() && place < project.choices.tracks.size(); ++place) {
        const auto& kept = project.tracks[place];
        if (!kept || kept->relativePath.empty())
            continue;
        const fs::path beside = folder / kept->relativePath;
        // Only the choice changes; the kept paths stay as read. The arrow relies on both lists
        // having a value at the same places, as readTracks leaves them.
        if (fs::is_regular_file(beside, ec))
            project.choices.tracks[place]->file = beside.lexically_normal().string();
    }
}

} // namespace projectfile

} // namespace orbalo
