// The sieve past two words behind the engine's face.
#include "factor/find_factor_wide.hpp"

#include "factor/arith/u128.hpp"
#include "factor/qs/find_factor.hpp"

#if TUL_U128

namespace tul {

static_assert(kWideSieveBits == qs::kLargestWideBits);

WideWords findFactorWide(const WideWords& n, Progress* progress) {
    enterStage(progress, ProgressStage::sieve);
    return qs::findFactor(qs::WideNumber{n}).word;
}

}  // namespace tul

#endif
