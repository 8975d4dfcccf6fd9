#pragma once
// Small helpers for parsing subcommand arguments.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QGuiApplication;

namespace orbalo {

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

// Walks an argument list of options ("--name value" or "--flag") and
// positional arguments, in any order: the positional ones are set aside on the
// way and come back from rest(), in their order. After "--" everything is
// positional.
class ArgReader {
public:
    explicit ArgReader(const std::vector<std::string>& args) : args_(args) { }
    // True when no option is left.
    bool atEnd() const;
    // The next option.
    const std::string& peek() const;
    std::string next();
    // True when the next option is this one; then takes it.
    bool take(const std::string& option);
    // Value of an option just taken (the very next argument); none (after
    // reporting) when it is missing.
    std::optional<std::string> value(const std::string& option);
    // The positional arguments.
    std::vector<std::string> rest();

private:
    // Sets positional arguments aside up to the next option.
    void skipPositional() const;

    const std::vector<std::string>& args_;
    mutable size_t pos_ = 0;
    mutable std::vector<std::string> positional_;
};

} // namespace cli

} // namespace orbalo
