// The clear sequence from the terminal's description in the terminfo
// database, through the system's terminfo library.
#include <cstdlib>
#include <string>

#include "console/terminal_clear.hpp"

// Last: term.h defines capability names such as `lines` as macros.
#include <term.h>

namespace tul {
namespace {

std::string sequenceOut;

int appendToSequence(int byte) {
    sequenceOut.push_back(static_cast<char>(byte));
    return byte;
}

}  // namespace

std::string clearSequence(int terminal) {
    const char* const term = std::getenv("TERM");
    if (term == nullptr || *term == '\0') return std::string();
    int found = 0;
    if (setupterm(term, terminal, &found) != 0 || found != 1) return std::string();
    char* const clear = tigetstr("clear");
    sequenceOut.clear();
    // tputs supplies the padding that some terminals' descriptions ask for.
    // (char*)-1 is how tigetstr says the name is no string capability.
    if (clear != nullptr && clear != reinterpret_cast<char*>(-1)) {  // NOLINT(performance-no-int-to-ptr)
        tputs(clear, 1, appendToSequence);
    }
    del_curterm(cur_term);
    return sequenceOut;
}

}  // namespace tul
