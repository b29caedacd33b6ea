#pragma once

#include <string>

// Hands Address to the user's default web browser. Throws Exception when the
// desktop reports that it could not.
void OpenWebAddress(const std::string& Address);
