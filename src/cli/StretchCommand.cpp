// orbalo-cli stretch: changes the speed of a WAV file the way the export builds
// its sound track: 128-frame chunks through the speed-control wrapper, the
// pitch kept up to x2, every n-th sample frame kept above.
#include "cli/CliSupport.h"
#include "cli/CommandTable.h"
#include "cli/OutputFile.h"

#include "session/SoundFiles.h"

#include <cmath>
#include <filesystem>
#include <iostream>
#include <memory>
#include <system_error>
#include <vector>

namespace orbalo {

namespace {

const char* kSynopsis = "stretch [--force] --speed S IN.wav OUT.wav";
// Both limits are included. The help text and the range error repeat them as plain text, so change
// all of them together.
constexpr double kMinSpeed = 0.125;
constexpr double kMaxSpeed = 16.0;

void printHelp()
{
    std::cout << "Usage: orbalo-cli " << kSynopsis << "\n\n"
              << "Plays IN.wav at speed S (0.125 to 16) into OUT.wav, keeping the pitch up to 2;\n"
              << "above 2 every S-th sample frame is kept. PCM WAV files of 16, 24 or 32 bits,\n"
              << "1 to 8 channels, 8000 to 192000 Hz. The output has the format of the input.\n"
              << "  --speed S   input duration / output duration (0.5 makes it twice as long)\n"
              << "  --force     replace OUT.wav when it is there already (never IN.wav, never a link)\n";
}

// Writes the result to a pending file and moves it to outPath only when the whole conversion has
// succeeded. Every failure before the commit returns without that move.
int stretch(double speed, const std::filesystem::path& inPath, const std::filesystem::path& outPath, bool force)
{
    if (auto refused = cli::refuseOutput(outPath, {{{inPath, "the input"}}, force})) {
        return *refused;
    }
    std::string error;
    auto pending = cli::PendingOutput::create(outPath, &error);
    if (!pending) {
        return cli::failure(error);
    }
    // The sound goes to the pending path; the final name is passed along as well.
    const SoundStretch r = stretchWav(inPath, pending->path(), speed, outPath.string());
    if (!r.ok) {
        return cli::failure(r.error);
    }
    if (auto failed = pending->commit(force)) {
        return *failed;
    }
    // Speed is input length over output length, so at 0.5 an input of 48000 frames gives about
    // 96000.
    std::cout << inPath.string() << ": " << r.framesIn << " frames -> " << outPath.string() << ": " << r.framesOut
              << " frames at speed " << speed << "\n";
    return cli::kExitOk;
}

int run(const std::vector<std::string>& args)
{
    cli::ArgReader reader(args);
    std::optional<double> speed;
    bool force = false;
    // The rfind from position 0 tests for a leading "--". Options end at the first argument
    // without it, so they must stand before the file names: in "in.wav out.wav --speed 2" the
    // speed is not seen as an option.
    while (!reader.atEnd() && reader.peek().rfind("--", 0) == 0) {
        if (reader.take("--help")) {
            printHelp();
            return cli::kExitOk;
        }
        if (reader.take("--force")) {
            force = true;
            continue;
        }
        if (reader.take("--speed")) {
            const auto text = reader.value("--speed");
            // The reader has already reported the missing value, so only the exit status is
            // returned.
            if (!text) {
                return cli::kExitUsage;
            }
            speed = cli::parseDouble(*text);
            // NaN has to be caught here, since both comparisons of the range check below are false
            // for it and would let it pass.
            if (!speed || !std::isfinite(*speed)) {
                return cli::usageError("--speed needs a number, not '" + *text + "'");
            }
            continue;
        }
        return cli::usageError("unknown option '" + reader.peek() + "'");
    }
    const std::vector<std::string> files = reader.rest();
    // Speed is tested before the number of files, so a line that lacks both gets the message about
    // the speed.
    if (!speed) {
        return cli::usageError(std::string("--speed is required; usage: orbalo-cli ") + kSynopsis);
    }
    if (*speed < kMinSpeed || *speed > kMaxSpeed) {
        return cli::usageError("--speed must be from 0.125 to 16");
    }
    if (files.size() != 2) {
        return cli::usageError(std::string("usage: orbalo-cli ") + kSynopsis);
    }
    return stretch(*speed, files[0], files[1], force);
}

// Registers run at program start; the last text is the example shown for the command.
const cli::CommandRegistration registration("stretch", kSynopsis,
                                            "changes the speed of a WAV file, keeping the pitch up to x2",
                                            "orbalo-cli stretch --speed 0.5 sound.wav slow.wav", run);

} // namespace

} // namespace orbalo
