#pragma once

#include <stdexcept>
#include <string>

// The base of every failure the program raises itself. It carries a message
// and nothing else.
class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& Message);

    std::string Message() const;
};
