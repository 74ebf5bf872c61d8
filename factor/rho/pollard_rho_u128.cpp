// Brent's cycle finding on x -> x^2 + c in the two-word Montgomery form, the
// gcd taken once a batch of products, and a step-by-step replay when a batch
// overshoots.
#include "factor/rho/pollard_rho_u128.hpp"

#if TUL_U128

#include "factor/arith/montgomery_u128.hpp"

namespace tul {
namespace {

constexpr uint64_t kBatch = 128;
constexpr uint64_t kFirstCycle = 16;

// A factor of n from the walk x -> x^2 + c, n when the walk closed its cycle
// on every prime of n at once, or 0 when the cycle grew past longestCycle.
u128 rhoAttempt(const MontgomeryU128& m, u128 c, uint64_t longestCycle) {
    const auto step = [&m, c](u128 y) { return montAdd(m, montMul(m, y, y), c); };
    u128 y = montAdd(m, m.one, m.one);
    for (uint64_t cycle = kFirstCycle; cycle <= longestCycle; cycle *= 2) {
        const u128 x = y;
        for (uint64_t i = 0; i < cycle; ++i) y = step(y);
        for (uint64_t done = 0; done < cycle; done += kBatch) {
            const u128 saved = y;
            u128 product = m.one;
            const uint64_t count = cycle - done < kBatch ? cycle - done : kBatch;
            for (uint64_t i = 0; i < count; ++i) {
                y = step(y);
                product = montMul(m, product, montSub(m, x, y));
            }
            if (gcdU128(product, m.modulus) == 1) continue;
            // Again one step at a time, to the first difference that shares a prime.
            u128 replay = saved;
            for (;;) {
                replay = step(replay);
                const u128 divisor = gcdU128(montSub(m, x, replay), m.modulus);
                if (divisor != 1) return divisor;
            }
        }
    }
    return 0;
}

}  // namespace

u128 findFactorRhoU128(u128 n, uint64_t longestCycle) {
    const MontgomeryU128 m = makeMontgomeryU128(n);
    for (u128 c = 1;; c += 2) {
        const u128 divisor = rhoAttempt(m, c, longestCycle);
        if (divisor != n) return divisor;
    }
}

}  // namespace tul

#endif
