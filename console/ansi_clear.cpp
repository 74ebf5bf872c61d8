// The clear sequence where the build found no terminfo library: the ECMA-48
// sequence that every terminal in use understands, except for the dumb
// terminal, which TERM names where nothing may be sent (Emacs shell buffers,
// CI logs).
#include <cstdlib>
#include <cstring>
#include <string>

#include "console/terminal_clear.hpp"

namespace tul {

std::string clearSequence(int) {
    const char* const term = std::getenv("TERM");
    if (term == nullptr || *term == '\0' || std::strcmp(term, "dumb") == 0) return std::string();
    return "\x1b[H\x1b[2J";
}

}  // namespace tul
