/*
 * Turns command-line text into values and splits an argument list into options and positional
 * arguments. ArgReader keeps one index into the caller's list, which must outlive it, and moves
 * positional arguments aside whenever it looks for the next option. A command usually loops until
 * atEnd(), tries take() for each option, calls value() right after a match, and collects the
 * remainder with rest().
 */
#include "cli/CliSupport.h"
#include "cli/CommandTable.h"

#include <QGuiApplication>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <unistd.h>

namespace orbalo {

namespace cli {

int usageError(const std::string& message)
{
    std::cerr << "orbalo-cli: " << message << "\n";
    return kExitUsage;
}

int failure(const std::string& message)
{
    std::cerr << "orbalo-cli: " << message << "\n";
    return kExitFailure;
}

std::optional<double> parseDouble(const std::string& text)
{
    if (text.empty())
        return std::nullopt;
    char* end = nullptr;
    // strtod sets errno on a range error but does not clear it on success, so an old value would
    // look like a failure.
    errno = 0;
    double v = std::strtod(text.c_str(), &end);
    // The end pointer must reach the end of the text: "1.5x" stops at the x and gives none. The
    // words "inf" and "nan" do pass, so callers need their own range check.
    if (errno != 0 || end != text.c_str() + text.size())
        return std::nullopt;
    return v;
}

std::optional<int> parseInt(const std::string& text)
{
    if (text.empty())
        return std::nullopt;
    char* end = nullptr;
    errno = 0;
    long v = std::strtol(text.c_str(), &end, 10);
    // A long can be wider than an int: 3000000000 may parse without error and is refused by the
    // range test.
    if (errno != 0 || end != text.c_str() + text.size() || v < INT32_MIN || v > INT32_MAX)
        return std::nullopt;
    return static_cast<int>(v);
}

// Const because the looking methods need it too; the index and the list are mutable for that. Only
// a leading "--" marks an option, so "-5" is positional.
void ArgReader::skipPositional() const
{
    while (pos_ < args_.size()) {
        const std::string& a = args_[pos_];
        if (a == "--") {
            positional_.insert(positional_.end(), args_.begin() + static_cast<long>(pos_) + 1, args_.end());
            pos_ = args_.size();
        } else if (a.rfind("--", 0) == 0) {
            return;
        } else {
            positional_.push_back(a);
            ++pos_;
        }
    }
}

bool ArgReader::atEnd() const
{
    skipPositional();
    return pos_ >= args_.size();
}

const std::string& ArgReader::peek() const
{
    skipPositional();
    return args_[pos_];
}

// Requires atEnd() to be false, as does peek(); otherwise the index lies past the list.
std::string ArgReader::next()
{
    skipPositional();
    return args_[pos_++];
}

bool ArgReader::take(const std::string& option)
{
    if (!atEnd() && args_[pos_] == option) {
        ++pos_;
        return true;
    }
    return false;
}

// Does not set positional arguments aside first, so the very next argument is taken whatever it
// looks like, even one starting with "--".
std::optional<std::string> ArgReader::value(const std::string& option)
{
    if (pos_ >= args_.size()) {
        std::cerr << "orbalo-cli: " << option << " needs a value\n";
        return std::nullopt;
    }
    return args_[pos_++];
}

std::vector<std::string> ArgReader::rest()
{
    skipPositional();
    // Options nobody took are positional too (callers stop at unknown ones).
    positional_.insert(positional_.end(), args_.begin() + static_cast<long>(pos_), args_.end());
    pos_ = args_.size();
    return positional_;
}

std::unique_ptr<QGuiApplication> makeGuiApplication()
{
    // Has to happen before the constructor below, where Qt chooses its platform plugin.
    if (!std::getenv("QT_QPA_PLATFORM") && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Static because QGuiApplication keeps referring to argc and argv for as long as it lives.
    static int argc = 1;
    static char name[] = "orbalo-cli";
    static char* argv[] = {name, nullptr};
    return std::make_unique<QGuiApplication>(argc, argv);
}

} // namespace cli

} // namespace orbalo
