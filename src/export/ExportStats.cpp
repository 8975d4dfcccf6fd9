/*
 * Turns the times gathered during an export into the text of report(). Stage seconds are divided
 * by the output frame count and printed as wall and CPU milliseconds, first for each movie and
 * then for the compose, sound and writing stages. Thread times follow as shares of each thread's
 * own wall time. The last lines subtract the separately measured threads from the process CPU,
 * which leaves an estimate for the codec threads.
 */
#include "export/ExportStats.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

namespace orbalo {

namespace {

// Declared apart from its body to carry the attribute that lets the compiler check each format
// string against its arguments.
std::string line(const char* format, ...) __attribute__((format(printf, 1, 2)));

std::string line(const char* format, ...)
{
    // A line longer than 255 bytes, which a long movie name can cause, is cut here; the newline is
    // added after the cut, so the line break survives.
    char text[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return std::string(text) + "\n";
}

double percent(double part, double whole)
{
    return whole > 0 ? 100.0 * part / whole : 0.0;
}

} // namespace

std::string ExportStats::report() const
{
    // At least 1, so that an export without frames still divides. Example: 2 s spent over 50
    // frames gives 2 x 1000 / 50 = 40 ms.
    const double n = double(std::max<int64_t>(frames, 1));
    auto ms = [n](double seconds) { return seconds * 1000.0 / n; };
    auto stageLine = [&](const char* name, const stage::Time& t) {
        return line("    %-34s %7.2f %7.2f", name, ms(t.wall), ms(t.cpu));
    };
    std::string out;
    out += line("export statistics: %lld frames, %.2f s in all (sound track %.2f s, pictures %.2f s = %.1f fps)",
                (long long)frames, totalSeconds, soundSeconds, picturesSeconds,
                picturesSeconds > 0 ? double(frames) / picturesSeconds : 0.0);
    if (copiesSeconds >= 0.005)
        out += line("  draft: the preview copies found or made first in %.2f s", copiesSeconds);
    out += line("  per output frame, ms                 wall     cpu (of the thread doing it)");
    for (size_t i = 0; i < movies.size(); ++i) {
        const auto& m = movies[i];
        const std::string label = "movie " + std::to_string(i + 1) + " " + m.name;
        out += line("    %s (%lld pictures; loop filter left out on %s)", label.c_str(),
                    (long long)m.read.reader.pictures, media::loopFilterSkippingName(m.read.reader.loopFilterSkipping));
        out += stageLine("  decode (decoder threads: below)", m.read.reader.decode);
        out += stageLine("  convert and scale", m.read.reader.convert);
        if (m.read.reversePictures > 0)
            out += stageLine("  pictures by time (reverse)", m.read.reverse);
    }
    out += stageLine("compose", compose);
    out += stageLine("overlays (values and drawing)", overlays);
    out += stageLine("convert for the encoder", output.convert);
    out += stageLine("encode picture (caller side)", output.encodeVideo);
    out += stageLine("sound (read, encode)", soundFeed);
    out += stageLine("write to the file", output.write);
    out += stageLine("writer waits for a frame", frameWaiting);
    out += stageLine("writer waits for the encoder", encoderWaiting);
    out += line("  threads (busy = CPU time / wall time):");
    double ours = reader.cpu + writer.cpu;
    for (size_t i = 0; i < movies.size(); ++i) {
        const auto& m = movies[i];
        ours += m.read.threadCpuSeconds;
        out += line("    decoding %zu   busy %5.1f %%, waiting for room %5.1f %% of its time", i + 1,
                    percent(m.read.threadCpuSeconds, m.read.threadWallSeconds),
                    percent(m.read.waitSeconds, m.read.threadWallSeconds));
    }
    out += line("    reader       busy %5.1f %%, waiting for room %5.1f %%", percent(reader.cpu, reader.wall),
                percent(readerWaiting.wall, reader.wall));
    out += line("    writer       busy %5.1f %%, waiting for frames %5.1f %%, for the encoder %5.1f %%",
                percent(writer.cpu, writer.wall), percent(frameWaiting.wall, writer.wall),
                percent(encoderWaiting.wall, writer.wall));
    // What is left covers every other thread of the process, not strictly the codecs. Example: 12
    // s of process CPU less 9 s counted leaves 3 s; a negative difference is shown as zero.
    const double others = std::max(0.0, processCpuSeconds - ours);
    out += line("    decoder and encoder threads: %.2f CPU s (%.2f ms per frame)", others, ms(others));
    // This share can pass 100 %: 30 CPU seconds during 10 s of pictures print as 300 %.
    out += line("  process CPU during the pictures: %.2f s = %.0f %% of one core (%.2f ms per frame)",
                processCpuSeconds, percent(processCpuSeconds, picturesSeconds), ms(processCpuSeconds));
    return out;
}

} // namespace orbalo
