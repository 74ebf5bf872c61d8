// Loaded before tul-factor (LD_PRELOAD), it makes dlopen fail for GMP-ECM's
// library, as on a system where it is missing; every other name is opened
// as usual.
#include <dlfcn.h>

#include <cstring>

// NOLINTNEXTLINE(readability-inconsistent-declaration-parameter-name): dlfcn.h names them as the C library may
extern "C" void* dlopen(const char* name, int flags) {
    if (name != nullptr && std::strncmp(name, "libecm", 6) == 0) return nullptr;
    using Open = void* (*)(const char*, int);
    static const Open next = reinterpret_cast<Open>(dlsym(RTLD_NEXT, "dlopen"));  // NOLINT: dlsym gives void*
    return next(name, flags);
}
