#pragma once
// The file a command writes as its result. Every command that writes a file
// checks the name it was given before any work, and writes the result under a
// temporary name beside it that is moved into place only when complete:
//   - a symbolic link is refused (nothing is written through it, whatever it
//     points to);
//   - one of the command's inputs (the same file under any name: "./B.mp4", a
//     hard link) is refused, --force or not;
//   - a file that is there already is kept unless --force was given;
//   - a folder is refused.
// A refusal says which of these it was and is exit status 73.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace orbalo {

namespace cli {

// A file the command reads, named for the messages ("the project", "an input").
struct OutputInput {
    std::filesystem::path path;
    std::string role;
};

struct OutputRules {
    std::vector<OutputInput> inputs;
    bool replace = false; // --force: an existing file (not an input, not a link) may be replaced
};

// Why target must not be written, as a whole sentence; none when it may be.
std::optional<std::string> outputRefusal(const std::filesystem::path& target, const OutputRules& rules);

// Prints the refusal ("orbalo-cli: ...") and answers kExitCannotCreate; none
// when target may be written.
std::optional<int> refuseOutput(const std::filesystem::path& target, const OutputRules& rules);

// The result being written: a file of the target's name in a new hidden
// folder of this run beside the target (".NAME.part-XXXXXX/NAME"), so that the
// writer may create it as it likes and nobody else writes there; the folder
// goes with the object, the file too unless it was moved into place.
class PendingOutput {
public:
    // None, with the reason in *error, when no file can be made beside target.
    static std::unique_ptr<PendingOutput> create(const std::filesystem::path& target, std::string* error);
    ~PendingOutput();
    PendingOutput(const PendingOutput&) = delete;
    PendingOutput& operator=(const PendingOutput&) = delete;

    // Where to write the result.
    const std::filesystem::path& path() const { return temporary_; }
    // Moves the complete file to the target. Without replace it never replaces
    // anything (a file that came meanwhile stays and the result goes). None when
    // it was moved; otherwise the reason is printed and the exit status answered
    // (kExitCannotCreate for a file that came meanwhile, kExitFailure else).
    std::optional<int> commit(bool replace);

private:
    PendingOutput(std::filesystem::path target, std::filesystem::path folder)
        : target_(std::move(target)), folder_(std::move(folder)), temporary_(folder_ / target_.filename())
    {
    }

    std::filesystem::path target_;
    std::filesystem::path folder_;
    std::filesystem::path temporary_;
    bool committed_ = false;
};

} // namespace cli

} // namespace orbalo
