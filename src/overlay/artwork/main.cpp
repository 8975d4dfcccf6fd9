// orbalo-artwork: writes the overlay artwork as PNG files, at the design size
// or scaled by a factor.
#include "overlay/OverlayArtwork.h"

#include <QDir>
#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

using namespace orbalo;

// Checks the arguments before Qt starts, then draws and saves one image after another. It returns
// 64 for wrong usage, 1 when the directory or an image cannot be written, and 0 otherwise.
int main(int argc, char** argv)
{
    // Set before QGuiApplication is made, which reads it. The last argument 0 keeps a platform the
    // user has already chosen.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    if (argc < 2 || std::strcmp(argv[1], "--help") == 0) {
        std::fprintf(stderr,
                     "Usage: orbalo-artwork OUTDIR [--scale S]\n"
                     "Writes every overlay artwork image into OUTDIR.\n");
        return argc < 2 ? 64 : 0;
    }
    double scale = 1.0;
    if (argc == 4 && std::strcmp(argv[2], "--scale") == 0) {
        scale = std::atof(argv[3]);
        // Written as a negated range so that NaN is refused too. Text that is no number becomes 0
        // in atof() and is refused as well.
        if (!(scale > 0 && scale <= 8)) {
            std::fprintf(stderr, "orbalo-artwork: the scale must be above 0 and at most 8\n");
            return 64;
        }
    } else if (argc != 2) {
        std::fprintf(stderr, "Usage: orbalo-artwork OUTDIR [--scale S]\n");
        return 64;
    }
    QGuiApplication app(argc, argv);
    const QString outDir = QString::fromLocal8Bit(argv[1]);
    if (!QDir().mkpath(outDir)) {
        std::fprintf(stderr, "orbalo-artwork: cannot create %s\n", argv[1]);
        return 1;
    }
    int written = 0;
    for (const QString& name : OverlayArtwork::allNames()) {
        // QSize rounds each scaled side to a whole pixel: 25 at scale 0.5 becomes 13.
        const QSize size = OverlayArtwork::designSize(name) * scale;
        const QImage image = OverlayArtwork::draw(name, size);
        const QString path = QDir(outDir).filePath(name);
        if (image.isNull() || !image.save(path, "PNG")) {
            std::fprintf(stderr, "orbalo-artwork: cannot write %s\n", qPrintable(path));
            // Stops at the first failure; images saved before it stay in the directory.
            return 1;
        }
        ++written;
    }
    std::fprintf(stderr, "%d images written to %s\n", written, argv[1]);
    return 0;
}
