#pragma once
// The overlay artwork, looked up by resource name ("til_ak_meter_base_A.png",
// "til_ak_meter_anime_B_small_017", "til_zentra_title_000_C.png", "til_ak_gps.png"
// ...). Every image is drawn from vector shapes at the pixel size it is shown
// at, so it stays sharp at any output size; drawn images are kept in a cache
// shared by all threads.
#include <QImage>
#include <QMutex>
#include <QSize>
#include <QString>
#include <QStringList>

#include <list>
#include <QHash>

namespace orbalo {

class OverlayArtwork {
public:
    static OverlayArtwork& shared();

    // True when the name (with or without ".png") is one of the artwork images.
    static bool knows(const QString& name);
    // The size the image is designed at (its size as a resource file); empty when unknown.
    static QSize designSize(const QString& name);
    // Every artwork name, with ".png".
    static QStringList allNames();
    // Frames of a theme type's indicator sequence after 000 (60, 30, 6); 0 for other types.
    static int indicatorSteps(long long themeType);
    // "til_ak_meter_anime_A_small_%03d" with the frame number; empty for other types.
    static QString indicatorName(long long themeType, int frame);

    // The image drawn at a pixel size (the design size when size is empty); a
    // null image for an unknown name.
    QImage image(const QString& name, QSize size = QSize());
    // The same without the cache.
    static QImage draw(const QString& name, QSize size);


private:
    OverlayArtwork() = default;
    struct Entry {
        QString key;
        QImage image;
    };
    mutable QMutex mutex_;
    std::list<Entry> recent_; // most recent first
    QHash<QString, std::list<Entry>::iterator> index_;
    static constexpr size_t kCapacity = 400;
};

} // namespace orbalo
