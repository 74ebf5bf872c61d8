// Preconditions that are checked where a fault would otherwise corrupt a
// result in silence: in debug and sanitizer builds a broken one stops the
// program with its place and text; release builds compile the checks away.
#pragma once

#include <cstdio>
#include <cstdlib>

namespace tul {

[[noreturn]] inline void preconditionFailed(const char* condition, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: precondition failed: %s\n", file, line, condition);
    std::abort();
}

}  // namespace tul

#if defined(NDEBUG)
// Still compiled, never run: a name used only in a check stays used.
#define TUL_PRECONDITION(condition) static_cast<void>(sizeof(static_cast<bool>(condition)))
#else
#define TUL_PRECONDITION(condition) \
    (static_cast<bool>(condition) ? static_cast<void>(0) : ::tul::preconditionFailed(#condition, __FILE__, __LINE__))
#endif
