#pragma once
// Small helpers for parsing subcommand arguments.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QGuiApplication;

namespace cli {

// Prints "orbalo-cli: <message>" to standard error and returns kExitUsage.
int usageError(const std::string& message);

// Prints "orbalo-cli: <message>" to standard error and returns kExitFailure.
int failure(const std::string& message);

// Parses a whole string as a double; none when anything else is in it.
std::optional<double> parseDouble(const std::string& text);

// Parses a whole string as an int; none when anything else is in it.
std::optional<int> parseInt(const std::string& text);

// The application object the drawing and the fonts need. Without a display
// it draws offscreen.
std::unique_ptr<QGuiApplication> makeGuiApplication();

// The hidden file beside target that a result is written to before it is
// moved over target: ".NAME.part".
std::filesystem::path partialPathFor(const std::filesystem::path& target);

// Walks an argument list: options first ("--name value" or "--flag"), then
// positional arguments.
class ArgReader {
public:
    explicit ArgReader(const std::vector<std::string>& args) : args_(args) {}
    bool atEnd() const { return pos_ >= args_.size(); }
    const std::string& peek() const { return args_[pos_]; }
    std::string next() { return args_[pos_++]; }
    // True when the next argument is the option; then takes it.
    bool take(const std::string& option);
    // Value of an option just taken; none (after reporting) when it is missing.
    std::optional<std::string> value(const std::string& option);
    std::vector<std::string> rest();

private:
    const std::vector<std::string>& args_;
    size_t pos_ = 0;
};

} // namespace cli
