#pragma once

#include <string>

// A modal box with Text (UTF-8), one OK button and no icon, captioned with
// the application's title. Returns when the user dismisses it.
void ShowMessage(const std::string& Text);
