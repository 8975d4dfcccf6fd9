/*
 * Makes test movies whose frames show their own number, and reads that number back from a picture.
 * Bit b of the number is stripe b from the left, white for 1 and black for 0; drawing, painting
 * and reading must keep to this layout together. Wide stripes of only two levels stay readable
 * after lossy coding and scaling. A finished movie can also be given a quarter turn by patching
 * its track header, without encoding again.
 */
#include "MediaFixtures.h"

#include "TestSupport.h"

#include <QPainter>

#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

namespace orbalo {

namespace mediatest {

namespace {

// Splits at white space only; quotes have no meaning, and an empty text gives no words.
std::vector<std::string> split(const std::string& text)
{
    std::istringstream in(text);
    std::vector<std::string> out;
    std::string word;
    while (in >> word)
        out.push_back(word);
    return out;
}

} // namespace

bool makeCounterMovie(const std::filesystem::path& path, const MovieRecipe& desc)
{
    std::vector<std::string> args;
    const std::string seconds = std::to_string(desc.seconds);
    if (desc.video) {
        std::ostringstream src;
        src << "color=c=black:s=" << desc.width << "x" << desc.height << ":r=" << desc.rate << ":d=" << seconds;
        // Stripe b is white while floor(n / 2^b) is odd: frame 5 lights stripes 0 and 2. Both
        // edges come from the same formula, so stripes meet without gaps even if the width does
        // not divide evenly.
        for (int b = 0; b < kCounterBits; ++b) {
            int x0 = b * desc.width / kCounterBits, x1 = (b + 1) * desc.width / kCounterBits;
            src << ",drawbox=x=" << x0 << ":y=0:w=" << (x1 - x0) << ":h=" << desc.height
                << ":color=white:t=fill:enable='mod(floor(n/" << (1 << b) << ")\\,2)'";
        }
        args.insert(args.end(), {"-f", "lavfi", "-i", src.str()});
    }
    if (desc.audio) {
        std::ostringstream src;
        src << "sine=frequency=440:sample_rate=" << desc.audioRate << ":d=" << seconds;
        args.insert(args.end(), {"-f", "lavfi", "-i", src.str()});
    }
    // ffmpeg applies options to the file named next, so the codec options can follow only after
    // both inputs are listed. The recipe's own options come later and win over the video options
    // set here.
    if (desc.video) {
        args.insert(args.end(),
                    {"-c:v", "libx264", "-preset", "ultrafast", "-crf", "12", "-pix_fmt", "yuv420p", "-g",
                     std::to_string(desc.gop), "-bf", "2"});
        for (const auto& o : split(desc.videoCodecOptions))
            args.push_back(o);
    }
    if (desc.audio) {
        args.insert(args.end(), {"-c:a", "aac", "-b:a", "96k", "-ac", std::to_string(desc.audioChannels)});
    }
    args.insert(args.end(), {"-f", desc.container, path.string()});
    return testsupport::ffmpeg(args);
}

// Samples the middle of each stripe, away from edges blurred by coding or scaling. A grey above
// 160 sets the bit and one up to 96 leaves it clear; a value in between makes the whole reading
// -1, as does a null picture.
static int readStripes(const QImage& image, bool downwards)
{
    if (image.isNull())
        return -1;
    int n = 0;
    const int length = downwards ? image.height() : image.width();
    const int across = downwards ? image.width() / 2 : image.height() / 2;
    for (int b = 0; b < kCounterBits; ++b) {
        int along = static_cast<int>((b + 0.5) * length / kCounterBits);
        QRgb p = downwards ? image.pixel(across, along) : image.pixel(along, across);
        int grey = (qRed(p) + qGreen(p) + qBlue(p)) / 3;
        if (grey > 160)
            n |= 1 << b;
        else if (grey > 96)
            return -1; // neither black nor white
    }
    return n;
}

int readCounter(const QImage& image)
{
    return readStripes(image, false);
}

// A clockwise turn brings the left edge to the top, so going down meets stripe 0 first.
int readCounterTurnedClockwise(const QImage& image)
{
    return readStripes(image, true);
}

void paintCounter(QImage& image, int n)
{
    QPainter p(&image);
    const int w = image.width(), h = image.height();
    for (int b = 0; b < kCounterBits; ++b) {
        int x0 = b * w / kCounterBits, x1 = (b + 1) * w / kCounterBits;
        p.fillRect(x0, 0, x1 - x0, h, ((n >> b) & 1) ? Qt::white : Qt::black);
    }
}

// Turns only tracks whose matrix is still the identity. If there are none, as on a second call,
// the file is not written and the result is false.
bool setQuarterTurnMatrix(const std::filesystem::path& path, int height)
{
    std::string bytes = testsupport::readFile(path);
    auto be32 = [](uint32_t v) {
        std::string s(4, '\0');
        s[0] = char(v >> 24);
        s[1] = char(v >> 16);
        s[2] = char(v >> 8);
        s[3] = char(v);
        return s;
    };
    // Entries are 16.16 fixed point, where 0x10000 is 1, but the last column is 2.30, where
    // 0x40000000 is 1. In the turned matrix 0xFFFF0000 is -1, and a height of 96 becomes 0x600000.
    const std::string identity =
        be32(0x10000) + be32(0) + be32(0) + be32(0) + be32(0x10000) + be32(0) + be32(0) + be32(0) + be32(0x40000000);
    const std::string turned = be32(0) + be32(0x10000) + be32(0) + be32(0xFFFF0000u) + be32(0) + be32(0) +
        be32(static_cast<uint32_t>(height) << 16) + be32(0) + be32(0x40000000);
    bool changed = false;
    for (size_t pos = bytes.find("tkhd"); pos != std::string::npos; pos = bytes.find("tkhd", pos + 4)) {
        // The matrix of a version-0 track header starts 40 bytes into its payload; a picture
        // track has a nonzero width and height after it.
        size_t m = pos + 4 + 40;
        // The four letters can also turn up by chance in the media data; comparing the whole
        // matrix passes over those places.
        if (m + 36 + 8 > bytes.size() || bytes.compare(m, 36, identity) != 0)
            continue;
        if (bytes.compare(m + 36, 4, be32(0)) == 0)
            continue; // a sound track (no width)
        // The new matrix is as long as the old one, so box sizes and offsets in the file stay
        // valid.
        bytes.replace(m, 36, turned);
        changed = true;
    }
    if (changed)
        testsupport::writeFile(path, bytes);
    return changed;
}

} // namespace mediatest

} // namespace orbalo
