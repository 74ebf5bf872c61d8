// Whether this build can hold the eight-lane AVX-512 code, and the
// brackets that compile a region of a file for those instructions alone, so
// that the rest of the binary runs on any x86-64 CPU.
#pragma once

// g++ and clang++ on x86-64 take the instructions per function, without
// -march. MinGW is left out: its GCC cannot align the stack to the 64 bytes
// that spilled 512-bit registers need. Every other target and compiler (MSVC
// among them) has the scalar lanes only.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__)) && !defined(_MSC_VER) && !defined(_WIN32)
#define TUL_VECTOR_LANES 1
#else
#define TUL_VECTOR_LANES 0
#endif

#if TUL_VECTOR_LANES
// Everything defined between the two, templates and their instantiations
// included, is compiled for AVX-512F, VL, DQ and IFMA. Only code that runs after
// the run-time check (cpu_features.hpp) may sit there, and no inline function
// that other files also define: the linker would keep either copy.
#if defined(__clang__)
#define TUL_VECTOR_TARGET_BEGIN \
    _Pragma("clang attribute push(__attribute__((target(\"avx512f,avx512vl,avx512dq,avx512ifma\"))), apply_to = function)")
#define TUL_VECTOR_TARGET_END _Pragma("clang attribute pop")
#else
// g++ 12's own intrinsics start some results from a register it marks as
// undefined on purpose (_mm512_undefined_epi32), and then warns, once they
// are inlined at -O2, that it is used uninitialized (fixed in g++ 13).
#define TUL_VECTOR_TARGET_BEGIN                                                                                       \
    _Pragma("GCC push_options") _Pragma("GCC target(\"avx512f,avx512vl,avx512dq,avx512ifma\")") _Pragma("GCC diagnostic push") \
        _Pragma("GCC diagnostic ignored \"-Wuninitialized\"")                                                         \
            _Pragma("GCC diagnostic ignored \"-Wmaybe-uninitialized\"")
#define TUL_VECTOR_TARGET_END _Pragma("GCC diagnostic pop") _Pragma("GCC pop_options")
#endif
#endif
