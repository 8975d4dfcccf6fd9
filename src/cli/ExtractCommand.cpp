// orbalo-cli extract: writes the sound of a movie (or any sound file) as a 16-bit
// stereo WAV file, optionally only a time span of it, the way the program extracts
// and trims sound.
#include "cli/CliSupport.h"
#include "cli/CommandTable.h"
#include "cli/OutputFile.h"

#include "common/CommonUtility.h"
#include "session/SoundFiles.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <limits>
#include <optional>
#include <sstream>
#include <system_error>

namespace orbalo {

namespace fs = std::filesystem;

namespace {

// The same string serves the help text, the usage error and the command registration, so an option
// added in run() has to be added here for all three to show it.
const char* kSynopsis = "extract [--rate HZ] [--start S] [--end S] [--force] SOURCE OUT.wav";
// The two limits are repeated as digits in the help text and in the --rate error message; changing
// one here means changing those as well.
constexpr int kMinRate = 8000;
constexpr int kMaxRate = 192000;

void printHelp()
{
    std::cout << "Usage: orbalo-cli " << kSynopsis << "\n\n"
              << "Writes the sound of SOURCE (a movie or a sound file) to OUT.wav as 16-bit stereo PCM.\n"
              << "A mono sound fills both channels. With --start or --end only that span is kept, cut\n"
              << "in blocks of 128 frames (so up to 128 frames more on each side).\n"
              << "  --rate HZ   output sample rate, 8000 to 192000 (default 48000)\n"
              << "  --start S   first second to keep (default 0)\n"
              << "  --end S     last second to keep (default: the end)\n"
              << "  --force     replace OUT.wav when it is there already (never SOURCE, never a link)\n";
}

// A private working folder inside the run's own, removed with its content.
class WorkFolder {
public:
    // mkdtemp fills in the XXXXXX inside the string itself, so pattern holds the real name
    // afterwards. On failure path_ stays empty, which is how extract() notices it.
    WorkFolder()
    {
        std::string pattern = (fs::path(CommonUtility::temporaryDirectory()) / "orbalo-extract-XXXXXX").string();
        if (mkdtemp(pattern.data()))
            path_ = pattern;
    }
    // The error code overload keeps a failed removal from throwing out of a destructor. The empty
    // path of a folder that was not made is skipped.
    ~WorkFolder()
    {
        std::error_code ec;
        if (!path_.empty())
            fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// Returns the exit status. The order matters: both names are checked before the slow extraction,
// the sound is first made in the working folder, and a file beside the target is created only when
// there is a sound to put in it. An early return needs no cleanup of its own, since work and
// pending remove their folders when they go out of scope.
int extract(const fs::path& source, const fs::path& out, int rate, double start, std::optional<double> end, bool force)
{
    std::error_code ec;
    if (!fs::is_regular_file(source, ec))
        return cli::failure("cannot read " + source.string());
    if (auto refused = cli::refuseOutput(out, {{{source, "the source"}}, force}))
        return *refused;
    WorkFolder work;
    if (work.path().empty())
        return cli::failure("cannot create a working folder");

    const std::string wav = extractSoundToWav(source.string(), work.path().string(), rate);
    if (wav.empty() || !fs::exists(wav, ec))
        return cli::failure("no sound could be read from " + source.string());
    // A span that starts after the sound has ended would be an empty file.
    if (start > 0) {
        // The length is measured on the extracted WAV, not taken from the movie. A start equal to
        // the length is refused too: for a sound of 12 s, --start 12 would leave nothing.
        const double seconds = wavSeconds(wav);
        if (start >= seconds) {
            std::ostringstream text;
            text << "--start " << start << " lies beyond the end of the sound of " << source.string() << " (" << seconds
                 << " s)";
            return cli::usageError(text.str());
        }
    }

    // The result is made beside OUT.wav and moved into place only when complete.
    std::string error;
    auto pending = cli::PendingOutput::create(out, &error);
    if (!pending)
        return cli::failure(error);
    const fs::path& partial = pending->path();
    // Without a span the extracted file is copied unchanged. With --start alone the end is the
    // largest double, which stands for "to the end of the sound".
    if (start > 0 || end) {
        trimWav(wav, partial.string(), rate, start, end ? *end : std::numeric_limits<double>::max());
        // The outcome of the trimming is judged by the file it leaves. An empty file counts as a
        // failure, and so does a missing one, for which file_size sets ec.
        if (fs::file_size(partial, ec) == 0 || ec)
            return cli::failure("cannot write " + out.string());
    } else {
        fs::copy_file(wav, partial, fs::copy_options::overwrite_existing, ec);
        if (ec)
            return cli::failure("cannot write " + out.string() + ": " + ec.message());
    }
    // force is passed on once more because a file may have appeared at the target since
    // refuseOutput looked.
    if (auto failed = pending->commit(force))
        return *failed;
    return cli::kExitOk;
}

int run(const std::vector<std::string>& args)
{
    cli::ArgReader reader(args);
    int rate = 48000;
    double start = 0;
    std::optional<double> end;
    bool force = false;
    // Options are read only up to the first argument without a leading "--"; what follows is left
    // for rest().
    while (!reader.atEnd() && reader.peek().rfind("--", 0) == 0) {
        if (reader.take("--help")) {
            printHelp();
            return cli::kExitOk;
        }
        if (reader.take("--force")) {
            force = true;
        } else if (reader.take("--rate")) {
            auto v = reader.value("--rate");
            auto n = v ? cli::parseInt(*v) : std::nullopt;
            if (!n || *n < kMinRate || *n > kMaxRate)
                return cli::usageError("--rate needs a whole number from 8000 to 192000");
            rate = *n;
        } else if (reader.take("--start")) {
            auto v = reader.value("--start");
            auto s = v ? cli::parseDouble(*v) : std::nullopt;
            // Written as !(x >= 0) so that NaN is refused as well, since comparisons with NaN are
            // false; isfinite then refuses infinity.
            if (!s || !(*s >= 0) || !std::isfinite(*s))
                return cli::usageError("--start needs a number of seconds, 0 or more");
            start = *s;
        } else if (reader.take("--end")) {
            auto v = reader.value("--end");
            auto s = v ? cli::parseDouble(*v) : std::nullopt;
            if (!s || !(*s >= 0) || !std::isfinite(*s))
                return cli::usageError("--end needs a number of seconds, 0 or more");
            end = *s;
        } else {
            return cli::usageError("unknown option " + reader.peek() + " (see 'orbalo-cli extract --help')");
        }
    }
    auto rest = reader.rest();
    if (rest.size() != 2)
        return cli::usageError(std::string("usage: orbalo-cli ") + kSynopsis);
    // Checked after the loop because the two options may come in either order. With the default
    // start of 0 this also refuses --end 0.
    if (end && *end <= start)
        return cli::usageError("--end must be after --start");
    return extract(rest[0], rest[1], rate, start, end, force);
}

// Being a namespace-scope object, it is constructed at program start without a call from here.
// kSynopsis is constant-initialized and so is already set by then.
cli::CommandRegistration registration("extract", kSynopsis,
                                      "write the sound of a movie as a 16-bit stereo WAV file, optionally a span of it",
                                      "orbalo-cli extract --start 10 --end 25 ZNTA0001.MP4 sound.wav",
                                      run);

} // namespace

} // namespace orbalo
