// The clear sequence from the terminal's description in the terminfo
// database, through the system's terminfo library. The library is loaded
// only here, when a screen is to be cleared, so that a run without a terminal
// does not pay for loading it; where it cannot be loaded, the clear is the
// ECMA-48 one.
#include <dlfcn.h>

#include <cstdlib>
#include <string>

#include "console/posix/ecma48_clear.hpp"
#include "console/posix/terminal_clear.hpp"

// Last: term.h defines capability names such as `lines` as macros.
#include <term.h>

namespace tul {
namespace {

std::string sequenceOut;

int appendToSequence(int byte) {
    sequenceOut.push_back(static_cast<char>(byte));
    return byte;
}

// The entry points of the library, looked up by name.
struct Terminfo {
    decltype(&setupterm) setUp;
    decltype(&tigetstr) stringCapability;
    decltype(&tputs) put;
    decltype(&del_curterm) release;
    TERMINAL** current;
};

bool loadTerminfo(Terminfo& terminfo) {
    void* const library = dlopen(TUL_TERMINFO_SONAME, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) return false;
    terminfo.setUp = reinterpret_cast<decltype(&setupterm)>(dlsym(library, "setupterm"));
    terminfo.stringCapability = reinterpret_cast<decltype(&tigetstr)>(dlsym(library, "tigetstr"));
    terminfo.put = reinterpret_cast<decltype(&tputs)>(dlsym(library, "tputs"));
    terminfo.release = reinterpret_cast<decltype(&del_curterm)>(dlsym(library, "del_curterm"));
    terminfo.current = static_cast<TERMINAL**>(dlsym(library, "cur_term"));
    return terminfo.setUp != nullptr && terminfo.stringCapability != nullptr && terminfo.put != nullptr &&
           terminfo.release != nullptr && terminfo.current != nullptr;
}

}  // namespace

std::string clearSequence(int terminal) {
    const char* const term = std::getenv("TERM");
    if (term == nullptr || *term == '\0') return std::string();
    Terminfo terminfo{};
    if (!loadTerminfo(terminfo)) return ecma48ClearSequence(term);
    int found = 0;
    if (terminfo.setUp(term, terminal, &found) != 0 || found != 1) return std::string();
    char* const clear = terminfo.stringCapability("clear");
    sequenceOut.clear();
    // tputs supplies the padding that some terminals' descriptions ask for.
    // (char*)-1 is how tigetstr says the name is no string capability.
    if (clear != nullptr && clear != reinterpret_cast<char*>(-1)) {  // NOLINT(performance-no-int-to-ptr)
        terminfo.put(clear, 1, appendToSequence);
    }
    terminfo.release(*terminfo.current);
    return sequenceOut;
}

}  // namespace tul
