/*
 * Renders synthetic camera movies of one scene, each with a GPS log beside it and a mark in the
 * folder's tag table. The writer checks the options and the files already there first, then takes
 * one movie at a time through picture and sound encoding, date and zone metadata, the rename to
 * its final name, the log and the tag. Pictures, sound, ride and recording date all use the
 * movie's one scene offset, which is what lets the movies be lined up afterwards. The name list
 * and the writer build their paths separately and have to stay in step.
 */
#include "demo/DemoFootage.h"

#include "demo/DemoCameraBoxes.h"
#include "demo/DemoGPSLog.h"
#include "demo/DemoSound.h"

#include "host/TagTableCache.h"
#include "media/MovieWriter.h"
#include "model/MP4DateTimeExtractor.h"

#include <QDateTime>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QTimeZone>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

namespace orbalo {

namespace fs = std::filesystem;

namespace demo {

namespace {

// The recording: 2026-06-14 09:30 local time in UTC+2.
constexpr int kZoneMinutes = 120;

// Held in UTC because the movie header takes UTC: 07:30 here and the 120 minutes of kZoneMinutes
// give the local 09:30.
QDateTime sceneStart()
{
    return QDateTime(QDate(2026, 6, 14), QTime(7, 30, 0), QTimeZone::utc());
}

// One picture of camera index: colour bars drifting sideways, a ball going
// round, and the frame counter large in the middle.
void drawPicture(QImage& image, int camera, int frame, double seconds)
{
    // All sizes below derive from the width and height, so the same layout serves any picture
    // size. The time passed in is scene time, not movie time.
    const int w = image.width();
    const int h = image.height();
    QPainter p(&image);
    static const QColor bars[] = {QColor(192, 192, 192), QColor(192, 192, 0), QColor(0, 192, 192), QColor(0, 192, 0),
                                  QColor(192, 0, 192),   QColor(192, 0, 0),   QColor(0, 0, 192)};
    const int barWidth = w / 7;
    // The drift covers one picture width in 8 seconds for camera 0 and in 11 for camera 1, so the
    // cameras' pictures differ. At width 1920, camera 0 has shifted by 480 after 2 seconds.
    const int shift = int(std::fmod(seconds * w / (8.0 + camera * 3), double(w)));
    for (int i = -1; i < 8; ++i) {
        const int x = (i * barWidth + shift + (camera * w) / 5) % (barWidth * 7) - barWidth;
        // Adding 7 keeps the colour index from going negative when i is -1: for camera 0 it gives
        // 6, the last colour.
        p.fillRect(x, 0, barWidth + 1, h * 2 / 3, bars[(i + 7 + camera) % 7]);
    }
    p.fillRect(0, h * 2 / 3, w, h - h * 2 / 3, QColor(20 + camera * 15, 24, 40));
    // A gradient strip that shows smoothness and scaling.
    for (int x = 0; x < w; x += 4)
        p.fillRect(x, h * 2 / 3, 4, h / 24, QColor::fromHsv((x * 360 / w + frame * 3) % 360, 200, 230));
    // The ball.
    const double angle = seconds * 1.3 + camera;
    // The angle grows by 1.3 radians a second, so a round takes about 4.8 seconds; each camera is
    // one radian further on. With its radius the ball stays between 0.12 and 0.68 of the height.
    const QPointF centre(w / 2.0 + std::cos(angle) * w * 0.33, h * 0.4 + std::sin(angle) * h * 0.22);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(Qt::white);
    p.setPen(QPen(Qt::black, h / 200.0));
    p.drawEllipse(centre, h * 0.06, h * 0.06);
    // The counter.
    QFont font("DejaVu Sans Mono");
    // The letters scale with the picture (154 pixels at a height of 1080) but do not fall below 12
    // pixels.
    font.setPixelSize(std::max(12, h / 7));
    font.setBold(true);
    p.setFont(font);
    // The counter is padded to four digits: camera 0 at frame 7 shows "CAM A  0007".
    const QString text = QString("CAM %1  %2").arg(QChar('A' + camera)).arg(frame, 4, 10, QChar('0'));
    const QRect box(0, h * 2 / 3 + h / 24, w, h / 3 - h / 24);
    p.setPen(Qt::black);
    // The black copy goes first, 7 pixels down and right at a height of 1080, so that it lies
    // behind the white text as a shadow.
    p.drawText(box.translated(h / 150, h / 150), Qt::AlignCenter, text);
    p.setPen(Qt::white);
    p.drawText(box, Qt::AlignCenter, text);
}

} // namespace

std::string demoMovieName(int index)
{
    return std::string("ZNT") + char('A' + index) + "0001.MP4";
}

double demoSceneOffset(int index)
{
    static const double offsets[] = {0.0, 1.5, 0.8, 2.2};
    // An index outside the table takes the nearest entry: 5 gives 2.2.
    return offsets[std::clamp(index, 0, 3)];
}

std::vector<std::string> demoFootageFiles(const std::string& folder, const DemoFootageOptions& options)
{
    std::vector<std::string> files;
    // The count is clamped here, so the list can be asked for before the options are checked. Two
    // movies give five paths: two movies, two logs and the table.
    for (int m = 0; m < std::clamp(options.movies, 0, 4); ++m) {
        const fs::path movie = fs::path(folder) / demoMovieName(m);
        files.push_back(movie.string());
        files.push_back(fs::path(movie).replace_extension(".LOG").string());
    }
    files.push_back((fs::path(folder) / kHashTableFileName).string());
    return files;
}

std::vector<std::string> existingDemoFootageFiles(const std::string& folder, const DemoFootageOptions& options)
{
    std::vector<std::string> existing;
    for (const auto& file : demoFootageFiles(folder, options)) {
        std::error_code ec;
        // symlink_status looks at the link itself, so a link whose target is gone still counts as
        // an existing file.
        if (fs::exists(fs::symlink_status(file, ec)))
            existing.push_back(file);
    }
    return existing;
}

std::optional<std::vector<DemoMovie>> writeDemoFootage(const std::string& folder, const DemoFootageOptions& options,
                                                       std::string* error, const std::function<void(double)>& progress)
{
    auto fail = [&](const std::string& message) -> std::optional<std::vector<DemoMovie>> {
        if (error)
            *error = message;
        return std::nullopt;
    };
    // The negated comparison also refuses a length that is not a number, which "seconds <= 0"
    // would let through.
    if (options.movies < 1 || options.movies > 4 || !(options.seconds > 0) || options.size.isEmpty())
        return fail("bad demo options");
    // This check comes before the first removal and before the folder is created, so a refusal
    // changes nothing on disk.
    const auto existing = existingDemoFootageFiles(folder, options);
    if (!existing.empty() && !options.replaceExisting)
        return fail(existing.front() + " already exists");
    // Replaced: the old movies and logs go (a link goes itself, its target
    // stays); the table keeps its other entries.
    for (const auto& file : existing) {
        std::error_code removeError;
        if (fs::path(file).filename() != kHashTableFileName)
            fs::remove(file, removeError);
    }
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec)
        return fail("cannot create " + folder + ": " + ec.message());

    // Three seconds more than a movie lasts cover the largest offset of 2.2: a 10-second movie
    // starting there needs 12.2 of the 13 seconds, so no camera runs into silence at its end.
    const DemoSound scene(options.seconds + 3.0);
    // Rounded down to whole pictures: 10 seconds at 30000/1001 give 299 frames, which last about
    // 9.977 seconds.
    const int frames = int(std::floor(options.seconds * options.timeScale / options.frameDuration));
    std::vector<DemoMovie> movies;
    for (int m = 0; m < options.movies; ++m) {
        DemoMovie movie;
        movie.path = (fs::path(folder) / demoMovieName(m)).string();
        movie.logPath = (fs::path(movie.path).replace_extension(".LOG")).string();
        movie.sceneOffset = demoSceneOffset(m);
        // The movie grows under a working name and gets its real name only when its metadata is
        // in. A failed run can leave this file behind, but not a half-written movie under the
        // final name.
        const std::string working = movie.path + ".part";
        fs::remove(working, ec); // what an interrupted run left

        auto writer = media::MovieWriter::create(working, media::FileType::QuickTimeMovie, error);
        if (!writer)
            return fail("cannot write " + working);
        media::VideoInputSettings v;
        v.width = options.size.width();
        v.height = options.size.height();
        v.averageBitRate = options.bitRate;
        v.frameDuration = media::MediaTime(options.frameDuration, options.timeScale);
        v.preset = options.preset;
        auto video = writer->addVideoInput(v);
        auto audio = writer->addAudioInput({});
        if (!video || !audio || !writer->startWriting())
            return fail("cannot start writing " + working + ": " + writer->errorString());
        writer->startSessionAtSourceTime(media::MediaTime::zero());

        // The sound's length comes from the frame count and not from options.seconds, so that both
        // tracks end together. The seed differs for each movie, so no two cameras share their
        // hiss.
        const auto sound = scene.cameraTrack(
            movie.sceneOffset, double(frames) * options.frameDuration / options.timeScale, uint32_t(1000 + m));
        // The samples are interleaved stereo, so a sample frame is two values; offsets into the
        // data are doubled for the same reason.
        const int64_t soundFrames = int64_t(sound.size() / 2);
        int64_t soundFed = 0;
        QImage picture(options.size, QImage::Format_RGB32);
        for (int f = 0; f < frames; ++f) {
            // Movie time is computed from the frame number each time, so rounding does not add up.
            // Only the drawing gets the scene offset; the timestamps start at zero in every movie.
            const double t = double(f) * options.frameDuration / options.timeScale;
            drawPicture(picture, m, f, t + movie.sceneOffset);
            if (!video->appendPixelBuffer(picture,
                                          media::MediaTime(int64_t(f) * options.frameDuration, options.timeScale)))
                return fail("cannot encode " + working + ": " + writer->errorString());
            // The sound in step with the pictures.
            const int64_t until = std::min<int64_t>(soundFrames, int64_t((t + 1.0 / 29.97) * DemoSound::kSampleRate));
            // soundFed counts the sample frames already handed over, so each turn passes on only
            // what is new. After the first picture that is 1601 frames, one picture's worth at
            // 29.97 a second.
            if (until > soundFed) {
                audio->appendAudioSamples(sound.data() + soundFed * 2, int(until - soundFed), media::PcmFormat::Int16,
                                          DemoSound::kSampleRate, 2);
                soundFed = until;
            }
            // Every movie takes an equal share: halfway through the second of two, this reports
            // 0.75.
            if (progress)
                progress((m + double(f + 1) / frames) / options.movies);
        }
        // Whatever the per-picture rounding has left over goes in before the inputs are closed.
        if (soundFed < soundFrames)
            audio->appendAudioSamples(sound.data() + soundFed * 2, int(soundFrames - soundFed), media::PcmFormat::Int16,
                                      DemoSound::kSampleRate, 2);
        video->markAsFinished();
        audio->markAsFinished();
        if (!writer->finishWriting())
            return fail("cannot finish " + working + ": " + writer->errorString());
        // The writer is released first, because the next steps reopen the same file by its path
        // and change it in place.
        writer.reset();

        // The camera's metadata: the start in the movie header (UTC), the zone beside it.
        const QDateTime start = sceneStart().addMSecs(qint64(std::llround(movie.sceneOffset * 1000)));
        // Both edits are made on the working file, so the final name never shows a movie without
        // its date. The second one relies on 'moov' being the last box. Movie 1, at offset 1.5,
        // gets the start 07:30:01.500.
        if (!MP4DateTimeExtractor().setDateTaken(start, working) || !appendTimeZoneRecord(working, kZoneMinutes))
            return fail("cannot write the recording date into " + working);
        fs::rename(working, movie.path, ec);
        if (ec)
            return fail("cannot rename " + working + ": " + ec.message());

        std::ofstream log(movie.logPath, std::ios::binary | std::ios::trunc);
        log << gpsLogText(start, options.seconds, movie.sceneOffset);
        if (!log.flush())
            return fail("cannot write " + movie.logPath);
        // The host marks the movie as one with a GPS track.
        TagTableCache::getGenerator().addTag(0x800, movie.path);
        // A movie is listed once its file, log and tag are done. If a later movie fails the caller
        // gets no list, yet the files finished before it stay in the folder.
        movies.push_back(movie);
    }
    return movies;
}

} // namespace demo

} // namespace orbalo
