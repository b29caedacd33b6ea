#pragma once

#include <QIcon>

// The cat icon at 16, 32 and 48 pixels.
QIcon QuillabyIcon();

// Gives the running application its version and icon.
void SetApplicationIdentity();
