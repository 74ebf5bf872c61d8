// The clear where the build found no terminfo library: the ECMA-48 one for
// every TERM but dumb.
#include <cstdlib>
#include <string>

#include "console/posix/ecma48_clear.hpp"
#include "console/posix/terminal_clear.hpp"

namespace tul {

std::string clearSequence(int) {
    const char* const term = std::getenv("TERM");
    if (term == nullptr || *term == '\0') return std::string();
    return ecma48ClearSequence(term);
}

}  // namespace tul
