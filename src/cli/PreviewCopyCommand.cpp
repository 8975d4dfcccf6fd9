// orbalo-cli preview-copy: makes the small, quickly decoded copy of a movie that
// the preview plays, and tells how long it took.
#include "cli/CliSupport.h"
#include "cli/CommandTable.h"
#include "cli/OutputFile.h"

#include "media/PreviewCopyWriter.h"

#include <chrono>
#include <cmath>
#include <csignal>
#include <filesystem>
#include <iostream>
#include <optional>
#include <sstream>

namespace orbalo {

namespace fs = std::filesystem;

namespace {

// Shared by the help text, the wrong-argument-count message and the command's registration, so a
// new option must be added here as well as to the option lines in printHelp.
const char* kSynopsis =
    "preview-copy [--size WxH] [--format h264|mjpeg] [--quality Q] [--threads N] [--out FILE] [--force] SOURCE";

// One copy per run; a stop signal cancels it (the flag is lock-free).
media::PreviewCopyControl gControl;

// Runs in signal context, where little more than setting a lock-free atomic is allowed. Printing
// and choosing the exit status are therefore left to makeCopy, once makePreviewCopy has returned.
void onInterrupt(int)
{
    gControl.cancel.store(true);
}

void printHelp()
{
    std::cout << "Usage: orbalo-cli " << kSynopsis << "\n\n"
              << "Makes the preview copy of SOURCE: every picture of its first picture track at the same\n"
              << "times, scaled to fit WxH (at most 960x540) and each one a key frame, without sound.\n"
              << "Prints the copy's file, then one line of figures: pictures, size, seconds taken.\n"
              << "  --size WxH       the box the copy fits into (default 960x540)\n"
              << "  --format F       h264 (default, every picture a key frame) or mjpeg\n"
              << "  --quality Q      JPEG quantiser 2 (best) to 31 (default 4), or the H.264 CRF (default 20)\n"
              << "  --threads N      decoder threads (default: one more than the cores)\n"
              << "  --out FILE       the copy (default: SOURCE's name with \"-preview.mov\", in this folder)\n"
              << "  --force          replace the copy's file when it is there already (never SOURCE, never a link)\n";
}

// Splits at the first lower-case x, so "640x360" gives 640 and 360, while "640X360" has no
// separator and gives none. A side that is unreadable or below 2 also gives none, which the caller
// turns into a usage error.
std::optional<QSize> parseSize(const std::string& text)
{
    const auto x = text.find('x');
    if (x == std::string::npos)
        return std::nullopt;
    const auto w = cli::parseInt(text.substr(0, x)), h = cli::parseInt(text.substr(x + 1));
    if (!w || !h || *w < 2 || *h < 2)
        return std::nullopt;
    return QSize(*w, *h);
}

// Turns checked options into an exit status. Both paths are tested before the signal handlers are
// installed and the copy starts, so a refused run leaves no partial work behind.
int makeCopy(const fs::path& source, const fs::path& out, const media::PreviewCopyOptions& options, bool force)
{
    std::error_code ec;
    if (!fs::is_regular_file(source, ec))
        return cli::failure("cannot read " + source.string());
    // The source is listed as an input so that the output check can compare the two paths. When it
    // refuses, the value it holds is already the exit status.
    if (auto refused = cli::refuseOutput(out, {{{source, "the source"}}, force}))
        return *refused;
    // From here on these signals set the cancel flag instead of ending the process, which gives
    // makePreviewCopy the chance to return and report the cancellation.
    for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT})
        std::signal(signal, onInterrupt);
    // The steady clock is not moved by changes to the system time, so the difference below is real
    // elapsed time for the whole call.
    const auto started = std::chrono::steady_clock::now();
    const auto result = media::makePreviewCopy(source.string(), out.string(), options, gControl);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    // Tested before ok, so that an interrupted run ends with its own exit status and not with a
    // failure message.
    if (result.cancelled)
        return cli::kExitInterrupted;
    if (!result.ok)
        return cli::failure(result.error);
    std::cout << out.string() << "\n";
    std::ostringstream figures;
    // For example, 300 pictures in 1.5 s print 5 ms/picture; a copy without pictures prints 0
    // instead of dividing by zero. The error-code form of file_size keeps a failed size lookup
    // from throwing after the copy has been made.
    figures << "pictures " << result.pictures << ", size " << result.size.width() << "x" << result.size.height()
            << ", seconds " << seconds << ", ms/picture "
            << (result.pictures > 0 ? 1000.0 * seconds / double(result.pictures) : 0.0) << ", bytes "
            << fs::file_size(out, ec);
    std::cout << figures.str() << std::endl;
    return cli::kExitOk;
}

int run(const std::vector<std::string>& args)
{
    cli::ArgReader reader(args);
    media::PreviewCopyOptions options;
    std::optional<int> quality;
    std::optional<std::string> out;
    bool force = false;
    while (!reader.atEnd()) {
        if (reader.take("--help") || reader.take("-h")) {
            printHelp();
            return cli::kExitOk;
        }
        if (reader.take("--force")) {
            force = true;
        } else if (reader.take("--size")) {
            auto v = reader.value("--size");
            auto size = v ? parseSize(*v) : std::nullopt;
            if (!size)
                return cli::usageError("--size needs WIDTHxHEIGHT, such as 960x540");
            options.box = *size;
        } else if (reader.take("--format")) {
            auto v = reader.value("--format");
            if (v && *v == "mjpeg")
                options.format = media::PreviewCopyFormat::Mjpeg;
            else if (v && *v == "h264")
                options.format = media::PreviewCopyFormat::IntraH264;
            else
                return cli::usageError("--format needs mjpeg or h264");
        } else if (reader.take("--quality")) {
            auto v = reader.value("--quality");
            quality = v ? cli::parseInt(*v) : std::nullopt;
            // The wider H.264 range is accepted at this point because --format may still follow.
            // The narrower JPEG range can be tested only when the whole line has been read.
            if (!quality || *quality < 0 || *quality > 51)
                return cli::usageError("--quality needs a whole number (JPEG 2 to 31, H.264 0 to 51)");
        } else if (reader.take("--threads")) {
            auto v = reader.value("--threads");
            auto n = v ? cli::parseInt(*v) : std::nullopt;
            if (!n || *n < 1 || *n > 16)
                return cli::usageError("--threads needs a whole number from 1 to 16");
            options.decoderThreads = *n;
        } else if (reader.take("--out")) {
            out = reader.value("--out");
            if (!out || out->empty())
                return cli::usageError("--out needs a file name");
        } else {
            return cli::usageError("unknown option " + reader.peek() + " (see 'orbalo-cli preview-copy --help')");
        }
    }
    auto rest = reader.rest();
    if (rest.size() != 1)
        return cli::usageError(std::string("usage: orbalo-cli ") + kSynopsis);
    // The format is final now: "--quality 40 --format mjpeg" passed the test in the loop and is
    // refused here, while 40 stays valid for H.264. H.264 needs no second test, as the loop
    // already held the number to 0 to 51.
    if (quality) {
        if (options.format == media::PreviewCopyFormat::Mjpeg && (*quality < 2 || *quality > 31))
            return cli::usageError("--quality for JPEG pictures is 2 to 31");
        // Both fields get the number, so no branch on the format is needed. Without --quality both
        // keep the defaults of PreviewCopyOptions.
        options.jpegQuality = *quality;
        options.h264Crf = *quality;
    }
    const fs::path source(rest[0]);
    // stem() drops the folder and the last extension, so "films/ride.mov" becomes
    // "ride-preview.mov" in the current folder, not beside the source.
    const fs::path target = out ? fs::path(*out) : fs::path(source.stem().string() + "-preview.mov");
    return makeCopy(source, target, options, force);
}

// Nothing refers to this object by name; its construction at program start ties the command name
// to run.
const cli::CommandRegistration registration("preview-copy", kSynopsis,
                                            "make the small, quickly decoded copy of a movie the preview plays",
                                            "orbalo-cli preview-copy --size 640x360 --out small.mp4 ZNTA0001.MP4", run);

} // namespace

} // namespace orbalo
