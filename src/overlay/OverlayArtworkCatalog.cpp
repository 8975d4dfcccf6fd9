// Names, sizes and the cache of the overlay artwork.
#include "overlay/OverlayArtwork.h"

#include "overlay/OverlayArtworkPainter.h"

#include <QMutexLocker>
#include <QPainter>
#include <QRegularExpression>

namespace orbalo {

namespace {

// Turns an artwork name into a picture. A regular-expression parse yields the kind, theme type and
// frame, and the name queries, the design size and the drawing all rest on that one parse. Drawing
// makes a transparent image, scales the painter from design units to the wanted pixels and leaves
// the shapes to paintArtwork. The shared instance adds a least-recently-used cache, a list for
// order plus a hash of iterators into it, both guarded by one mutex.
QString stripped(const QString& name)
{
    return name.endsWith(QLatin1String(".png")) ? name.left(name.size() - 4) : name;
}

int typeOfLetter(QChar c)
{
    return c == QLatin1Char('A') ? 0 : c == QLatin1Char('B') ? 1 : c == QLatin1Char('C') ? 2 : -1;
}

// What a name denotes.
struct Parsed {
    ArtworkKind kind = ArtworkKind::Unknown;
    int type = -1;
    int frame = 0;
};

// The kind stays Unknown unless the whole name matches, and callers must test the kind alone:
// "til_ak_meter_anime_C_small_007" still fills in type 2 and frame 7, but 7 exceeds that type's 6
// steps.
Parsed parse(const QString& rawName)
{
    static const QRegularExpression base(QStringLiteral("^til_ak_meter_base_([ABC])(_2st_vertical)?$"));
    static const QRegularExpression anime(QStringLiteral("^til_ak_meter_anime_([ABC])_small_(\\d{3})$"));
    static const QRegularExpression title(QStringLiteral("^til_zentra_title_000_([ABC])$"));
    const QString name = stripped(rawName);
    Parsed p;
    if (auto m = base.match(name); m.hasMatch()) {
        p.type = typeOfLetter(m.captured(1).at(0));
        p.kind = m.captured(2).isEmpty() ? ArtworkKind::MeterBase : ArtworkKind::MeterBaseVertical;
    } else if (auto m = anime.match(name); m.hasMatch()) {
        p.type = typeOfLetter(m.captured(1).at(0));
        p.frame = m.captured(2).toInt();
        if (p.frame <= OverlayArtwork::indicatorSteps(p.type)) {
            p.kind = ArtworkKind::Indicator;
        }
    } else if (auto m = title.match(name); m.hasMatch()) {
        p.type = typeOfLetter(m.captured(1).at(0));
        p.kind = ArtworkKind::Title;
    } else if (name == QLatin1String("til_ak_gps")) {
        p.kind = ArtworkKind::GPSIcon;
    } else if (name == QLatin1String("til_ak_gps_start")) {
        p.kind = ArtworkKind::StartFlag;
    } else if (name == QLatin1String("til_ak_gps_goal")) {
        p.kind = ArtworkKind::GoalFlag;
    }
    return p;
}

} // namespace

OverlayArtwork& OverlayArtwork::shared()
{
    static OverlayArtwork artwork;
    return artwork;
}

int OverlayArtwork::indicatorSteps(long long themeType)
{
    switch (themeType) {
    case 0: return 60;
    case 1: return 30;
    case 2: return 6;
    default: return 0;
    }
}

// The frame is not checked against indicatorSteps, so type 2 with frame 7 gives a well-formed name
// that knows() rejects.
QString OverlayArtwork::indicatorName(long long themeType, int frame)
{
    if (themeType < 0 || themeType > 2) {
        return {};
    }
    const char letter = static_cast<char>('A' + themeType);
    return QString::asprintf("til_ak_meter_anime_%c_small_%03d", letter, frame);
}

bool OverlayArtwork::knows(const QString& name)
{
    return parse(name).kind != ArtworkKind::Unknown;
}

QSize OverlayArtwork::designSize(const QString& name)
{
    const Parsed p = parse(name);
    return artworkDesignSize(p.kind, p.type);
}

// Gives 111 names: nine bases and titles, 61 + 31 + 7 indicator frames (frame 000 counts too) and
// three map images.
QStringList OverlayArtwork::allNames()
{
    QStringList names;
    for (const char* letter : {"A", "B", "C"}) {
        names << QStringLiteral("til_ak_meter_base_%1.png").arg(QLatin1String(letter))
              << QStringLiteral("til_ak_meter_base_%1_2st_vertical.png").arg(QLatin1String(letter))
              << QStringLiteral("til_zentra_title_000_%1.png").arg(QLatin1String(letter));
    }
    for (int type = 0; type < 3; ++type) {
        for (int frame = 0; frame <= indicatorSteps(type); ++frame) {
            names << indicatorName(type, frame) + QStringLiteral(".png");
        }
    }
    names << QStringLiteral("til_ak_gps.png") << QStringLiteral("til_ak_gps_start.png")
          << QStringLiteral("til_ak_gps_goal.png");
    return names;
}

QImage OverlayArtwork::draw(const QString& name, QSize size)
{
    const Parsed p = parse(name);
    const QSize design = artworkDesignSize(p.kind, p.type);
    if (design.isEmpty()) {
        return {};
    }
    if (size.isEmpty()) {
        size = design;
    }
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.setDotsPerMeterX(2835);
    image.setDotsPerMeterY(2835);
    // A new QImage holds uninitialised pixels, and the shapes are blended over what is there.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
    // Each axis scales on its own, so a size of another shape stretches the artwork: a 1920 × 317
    // base drawn at 960 × 317 is squeezed to half its width.
    painter.scale(double(size.width()) / design.width(), double(size.height()) / design.height());
    paintArtwork(painter, p.kind, p.type, p.frame);
    return image;
}

QImage OverlayArtwork::image(const QString& name, QSize size)
{
    // The suffix is dropped so that both spellings of a name share an entry. The size goes in as
    // passed: a default QSize() is keyed "-1x-1", apart from the same image asked for at its
    // explicit design size.
    const QString key = stripped(name) + QLatin1Char('@') + QString::number(size.width()) + QLatin1Char('x') +
        QString::number(size.height());
    {
        QMutexLocker lock(&mutex_);
        auto found = index_.find(key);
        if (found != index_.end()) {
            // Splicing moves the node without invalidating iterators, so the hash entry still
            // points to it.
            recent_.splice(recent_.begin(), recent_, found.value());
            return found.value()->image;
        }
    }
    // Drawn without the lock, so other threads are not held up; two may draw the same image, and
    // the second lookup keeps the key from being inserted twice.
    QImage drawn = draw(name, size);
    QMutexLocker lock(&mutex_);
    if (index_.find(key) == index_.end()) {
        recent_.push_front(Entry{key, drawn});
        index_[key] = recent_.begin();
        while (recent_.size() > kCapacity) {
            // The hash entry goes first, because its key is read from the node about to be
            // destroyed.
            index_.remove(recent_.back().key);
            recent_.pop_back();
        }
    }
    return drawn;
}

} // namespace orbalo
