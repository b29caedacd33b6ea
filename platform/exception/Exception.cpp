/*
 * Stores the message in std::runtime_error and returns it as a copy.
 */
#include "Exception.h"

Exception::Exception(const std::string& Message) : std::runtime_error(Message) {}

std::string Exception::Message() const {
    return what();
}
