#pragma once

// Maps the window's font faces, where this system lacks them, to the nearest
// face it has: a plain sans for "MS Sans Serif", the heaviest sans for
// "Arial Black". Sizes and styles stay as the window asks.
void RegisterFontSubstitutes();
