// The ECMA-48 clear: cursor home, then erase the whole display.
#include "console/posix/ecma48_clear.hpp"

#include <cstring>

namespace tul {

std::string ecma48ClearSequence(const char* term) {
    if (std::strcmp(term, "dumb") == 0) return std::string();
    return "\x1b[H\x1b[2J";
}

}  // namespace tul
