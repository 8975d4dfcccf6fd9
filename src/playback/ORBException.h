#pragma once
// The sound player's set-up failure, caught inside the set-up and printed.
#include <exception>
#include <string>

class ORBException : public std::exception {
public:
    explicit ORBException(std::string message) : message(std::move(message)) { }
    const char* what() const noexcept override { return message.c_str(); }

    std::string message;
};
