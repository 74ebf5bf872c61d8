// Where one key press ends in the bytes that a terminal sends for it.
#pragma once

#include <cstddef>
#include <string_view>

namespace tul {

// A key press is one byte, one UTF-8 character, or one escape sequence (an
// arrow, a function key, a mouse report; Esc and a key for Alt and that key).
// True when the bytes read so far are the start of a key press that goes on
// past them; false once they are a whole one, or a malformed one that
// further bytes could not mend.
bool keyPressGoesOn(std::string_view soFar);

// No key press is longer; beyond it, the bytes belong to something else.
constexpr std::size_t kLongestKeyPress = 32;

}  // namespace tul
