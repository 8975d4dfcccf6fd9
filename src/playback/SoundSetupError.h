#pragma once
// The sound player's set-up failure, caught inside the set-up and printed.
#include <exception>
#include <string>

namespace orbalo {

class SoundSetupError : public std::exception {
public:
    explicit SoundSetupError(std::string message) : message(std::move(message)) { }
    const char* what() const noexcept override { return message.c_str(); }

    std::string message;
};

} // namespace orbalo
