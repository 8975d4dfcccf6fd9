#pragma once
// Movies made at test time whose every picture shows its own index as a row of
// ten black or white blocks (bit 0 at the left), and helpers that read the
// index back from an exported movie.
#include "media/AssetReader.h"
#include "media/MediaAsset.h"
#include "media/MovieWriter.h"

#include <QImage>
#include <QPainter>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace orbalo {

namespace exporttest {

constexpr int kBits = 10;

// Draws the index pattern: ten blocks across the middle third of the picture,
// with a grey background elsewhere.
inline QImage numberedPicture(int index, QSize size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(90, 90, 90));
    QPainter p(&image);
    const double w = double(size.width()) / kBits;
    for (int bit = 0; bit < kBits; ++bit) {
        const QColor c = (index >> bit) & 1 ? Qt::white : Qt::black;
        p.fillRect(QRectF(bit * w, size.height() / 3.0, w, size.height() / 3.0), c);
    }
    return image;
}

// Reads the index from the pattern inside a rectangle of the picture (the box
// the numbered movie was drawn in); mirrored reads the bits right to left.
inline int readNumber(const QImage& image, QRectF box, bool mirrored = false)
{
    int value = 0;
    const double w = box.width() / kBits;
    for (int bit = 0; bit < kBits; ++bit) {
        const int slot = mirrored ? kBits - 1 - bit : bit;
        const int x = int(box.x() + (slot + 0.5) * w);
        const int y = int(box.y() + box.height() / 2);
        if (qGray(image.pixel(x, y)) > 128)
            value |= 1 << bit;
    }
    return value;
}

// Writes a WAV file of 16-bit stereo PCM: a 440 Hz tone.
inline void writeToneWav(const std::string& path, double seconds, int rate = 48000)
{
    const uint32_t frames = uint32_t(seconds * rate);
    const uint32_t dataBytes = frames * 4;
    std::ofstream out(path, std::ios::binary);
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    u32(36 + dataBytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(2);
    u32(uint32_t(rate));
    u32(uint32_t(rate) * 4);
    u16(4);
    u16(16);
    out.write("data", 4);
    u32(dataBytes);
    for (uint32_t i = 0; i < frames; ++i) {
        const int16_t s = int16_t(8000 * std::sin(2 * M_PI * 440.0 * i / rate));
        u16(uint16_t(s));
        u16(uint16_t(s));
    }
}

// Writes a numbered movie of count pictures at rate (as a time scale and
// frame duration, e.g. 30000/1001) with a short sound track.
inline bool writeNumberedMovie(const std::string& path, int count, int timeScale, int frameDuration,
                               QSize size = QSize(320, 180))
{
    auto writer = media::MovieWriter::create(path, media::FileType::QuickTimeMovie);
    if (!writer)
        return false;
    media::VideoInputSettings v;
    v.width = size.width();
    v.height = size.height();
    v.averageBitRate = 1'000'000;
    v.frameDuration = media::MediaTime(frameDuration, timeScale);
    v.preset = "ultrafast";
    auto video = writer->addVideoInput(v);
    auto audio = writer->addAudioInput({});
    if (!video || !audio || !writer->startWriting())
        return false;
    writer->startSessionAtSourceTime(media::MediaTime::zero());
    for (int i = 0; i < count; ++i) {
        if (!video->appendPixelBuffer(numberedPicture(i, size),
                                      media::MediaTime(int64_t(i) * frameDuration, timeScale)))
            return false;
    }
    video->markAsFinished();
    const int frames = int(48000.0 * count * frameDuration / timeScale);
    std::vector<int16_t> silence(size_t(frames) * 2, 0);
    audio->appendAudioSamples(silence.data(), frames, media::PcmFormat::Int16, 48000, 2);
    audio->markAsFinished();
    return writer->finishWriting();
}

// A started reader of a movie's first track of a kind (pictures or 16-bit
// sound), or none.
inline std::unique_ptr<media::AssetReader> startedReader(const std::string& path, media::MediaType type)
{
    auto asset = media::MediaAsset::assetWithPath(path);
    auto reader = media::AssetReader::create(asset);
    const auto track = asset->firstTrack(type);
    if (!reader || !track)
        return nullptr;
    const bool added =
        type == media::MediaType::Video ? reader->addVideoOutput(*track) : reader->addAudioOutput(*track);
    if (!added || !reader->startReading())
        return nullptr;
    return reader;
}

// Every picture of a movie's video track.
inline std::vector<QImage> readPictures(const std::string& path)
{
    std::vector<QImage> pictures;
    auto reader = startedReader(path, media::MediaType::Video);
    if (!reader)
        return pictures;
    while (auto sample = reader->copyNextSampleBuffer())
        pictures.push_back(sample->image);
    return pictures;
}

// The index shown in each picture of a movie, inside a box.
inline std::vector<int> readNumbers(const std::string& path, QRectF box = {}, bool mirrored = false)
{
    std::vector<int> numbers;
    for (const auto& picture : readPictures(path))
        numbers.push_back(readNumber(picture, box.isEmpty() ? QRectF(picture.rect()) : box, mirrored));
    return numbers;
}

} // namespace exporttest

} // namespace orbalo
