// The clear sequence that needs no terminal description.
#pragma once

#include <string>

namespace tul {

// The ECMA-48 sequence that every terminal in use understands, or nothing for
// the dumb terminal, which TERM names where nothing may be sent (Emacs shell
// buffers, CI logs). `term` is TERM's value, not empty.
std::string ecma48ClearSequence(const char* term);

}  // namespace tul
