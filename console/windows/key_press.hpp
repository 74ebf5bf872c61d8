// Which waiting console input events count as the key press that ends a run.
#pragma once

#include <windows.h>

#include <cstddef>

namespace tul {

// A key-down of any key but Shift, Ctrl and Alt, including keys that give no
// character (function keys, arrows).
bool isKeyPress(const INPUT_RECORD& event);

// How many of the events run up to and include the first key press; 0 when
// none of them is one.
std::size_t eventsThroughKeyPress(const INPUT_RECORD* events, std::size_t count);

}  // namespace tul
