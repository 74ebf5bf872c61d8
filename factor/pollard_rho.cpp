// Brent's cycle finding on x -> x^2 + c in Montgomery form, with the gcd taken
// once per batch of products and a step-by-step replay when a batch overshoots.
#include "factor/pollard_rho.hpp"

#include "factor/montgomery.hpp"

namespace tul {
namespace {

constexpr uint64_t kBatch = 128;

uint64_t step(const Montgomery& m, uint64_t x, uint64_t c) { return montAdd(m, montMul(m, x, x), c); }

uint64_t absDiff(uint64_t a, uint64_t b) { return a > b ? a - b : b - a; }

// One attempt with a given increment; returns n when the walk closed its cycle
// on every factor at once and another increment has to be tried.
uint64_t rhoAttempt(const Montgomery& m, uint64_t c) {
    const uint64_t n = m.modulus;
    uint64_t y = montAdd(m, m.one, m.one);  // any fixed start does, reduced below n
    uint64_t x = y;
    uint64_t saved = y;
    uint64_t product = m.one;
    uint64_t divisor = 1;
    for (uint64_t cycle = 1; divisor == 1; cycle *= 2) {
        x = y;
        for (uint64_t i = 0; i < cycle; ++i) y = step(m, y, c);
        for (uint64_t done = 0; done < cycle && divisor == 1; done += kBatch) {
            saved = y;
            const uint64_t count = cycle - done < kBatch ? cycle - done : kBatch;
            for (uint64_t i = 0; i < count; ++i) {
                y = step(m, y, c);
                product = montMul(m, product, absDiff(x, y));
            }
            divisor = gcd64(product, n);
        }
    }
    if (divisor != n) return divisor;
    // The batch went past the point where the factor appeared: replay it.
    do {
        saved = step(m, saved, c);
        divisor = gcd64(absDiff(x, saved), n);
    } while (divisor == 1);
    return divisor;
}

}  // namespace

uint64_t findFactorRho(uint64_t n) {
    const Montgomery m = makeMontgomery(n);
    for (uint64_t c = 1;; ++c) {
        // Any constant serves: c stands for the increment c / 2^64 mod n.
        const uint64_t divisor = rhoAttempt(m, c);
        if (divisor != n) return divisor;
    }
}

}  // namespace tul
