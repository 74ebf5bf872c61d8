// Marks a function that must be inlined wherever it is called, in the
// spelling of each compiler: MSVC warns at an attribute it does not know.
#pragma once

#if defined(_MSC_VER)
#define TUL_ALWAYS_INLINE __forceinline
#else
#define TUL_ALWAYS_INLINE [[gnu::always_inline]] inline
#endif
