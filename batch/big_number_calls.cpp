// dlopen by soname alone, never by a path: where the libraries are found is
// the loader's business, as it is for the libraries a program is linked with.
#include "batch/big_number_calls.hpp"

#include <dlfcn.h>

namespace tul::batch {
namespace {

// The reason the loader gives for its last failure, or `fallback`.
std::string loaderFailure(const std::string& fallback) {
    const char* const reason = dlerror();
    return reason != nullptr ? std::string(reason) : fallback;
}

template <typename Function>
bool lookUp(void* library, const char* name, Function& function, std::string& failure) {
    void* const address = dlsym(library, name);
    if (address == nullptr) {
        failure = loaderFailure(std::string(name) + ": no such function");
        return false;
    }
    function = reinterpret_cast<Function>(address);  // NOLINT: dlsym gives functions as void*
    return true;
}

struct Loaded {
    BigNumberCalls calls{};
    bool loaded = false;
    std::string failure;
};

}  // namespace

bool loadBigNumberCalls(const char* gmpSoname, const char* ecmSoname, BigNumberCalls& calls, std::string& failure) {
    void* const gmp = dlopen(gmpSoname, RTLD_NOW | RTLD_LOCAL);
    if (gmp == nullptr) {
        failure = loaderFailure(std::string(gmpSoname) + ": cannot be opened");
        return false;
    }
    void* const ecm = dlopen(ecmSoname, RTLD_NOW | RTLD_LOCAL);
    if (ecm == nullptr) {
        failure = loaderFailure(std::string(ecmSoname) + ": cannot be opened");
        return false;
    }
    return lookUp(gmp, "__gmpz_init", calls.init, failure) && lookUp(gmp, "__gmpz_init_set", calls.initSet, failure) &&
           lookUp(gmp, "__gmpz_init_set_ui", calls.initSetUi, failure) &&
           lookUp(gmp, "__gmpz_init_set_str", calls.initSetStr, failure) &&
           lookUp(gmp, "__gmpz_clear", calls.clear, failure) && lookUp(gmp, "__gmpz_set_ui", calls.setUi, failure) &&
           lookUp(gmp, "__gmpz_add_ui", calls.addUi, failure) &&
           lookUp(gmp, "__gmpz_mul_2exp", calls.mul2exp, failure) &&
           lookUp(gmp, "__gmpz_divexact", calls.divexact, failure) &&
           lookUp(gmp, "__gmpz_divexact_ui", calls.divexactUi, failure) &&
           lookUp(gmp, "__gmpz_divisible_ui_p", calls.divisibleUiP, failure) &&
           lookUp(gmp, "__gmpz_cmp", calls.cmp, failure) && lookUp(gmp, "__gmpz_cmp_ui", calls.cmpUi, failure) &&
           lookUp(gmp, "__gmpz_sizeinbase", calls.sizeinbase, failure) &&
           lookUp(gmp, "__gmpz_get_str", calls.getStr, failure) &&
           lookUp(gmp, "__gmpz_export", calls.exportWords, failure) &&
           lookUp(gmp, "__gmpz_probab_prime_p", calls.probabPrimeP, failure) &&
           lookUp(gmp, "__gmpz_perfect_power_p", calls.perfectPowerP, failure) &&
           lookUp(gmp, "__gmpz_root", calls.root, failure) && lookUp(ecm, "ecm_init", calls.ecmInit, failure) &&
           lookUp(ecm, "ecm_factor", calls.ecmFactor, failure) && lookUp(ecm, "ecm_clear", calls.ecmClear, failure);
}

const BigNumberCalls* bigNumberCalls(std::string& failure) {
    static const Loaded library = [] {
        Loaded attempt;
        attempt.loaded = loadBigNumberCalls(TUL_GMP_SONAME, TUL_ECM_SONAME, attempt.calls, attempt.failure);
        return attempt;
    }();
    if (library.loaded) return &library.calls;
    failure = library.failure;
    return nullptr;
}

}  // namespace tul::batch
