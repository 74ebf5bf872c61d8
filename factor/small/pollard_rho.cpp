// Brent's variant of Pollard's rho on the map x^2 + c, with the differences
// multiplied together and one gcd per batch of them.
#include "factor/small/pollard_rho.hpp"

#include <algorithm>

#include "factor/arith/gcd.hpp"
#include "factor/small/montgomery.hpp"

namespace tul {

uint32_t findFactorRho32(uint32_t n) {
    constexpr uint32_t kBatch = 64;
    const Montgomery32 m = makeMontgomery32(n);
    const auto step = [&m](uint32_t x, uint32_t c) {
        const uint64_t sum = uint64_t{montMul32(m, x, x)} + c;
        return static_cast<uint32_t>(sum >= m.modulus ? sum - m.modulus : sum);
    };
    for (uint32_t c = 1;; ++c) {
        uint32_t y = 2;
        uint32_t x = y;
        uint32_t saved = y;
        uint32_t product = m.one;
        uint64_t divisor = 1;
        for (uint32_t length = 1; divisor == 1; length *= 2) {
            x = y;
            for (uint32_t i = 0; i < length; ++i) y = step(y, c);
            for (uint32_t done = 0; done < length && divisor == 1; done += kBatch) {
                saved = y;
                const uint32_t batch = std::min(kBatch, length - done);
                for (uint32_t i = 0; i < batch; ++i) {
                    y = step(y, c);
                    product = montMul32(m, product, x > y ? x - y : y - x);
                }
                divisor = gcd64(product, n);
            }
        }
        if (divisor == n) {  // the batch overshot: walk it again a step at a time
            do {
                saved = step(saved, c);
                divisor = gcd64(x > saved ? x - saved : saved - x, n);
            } while (divisor == 1);
        }
        if (divisor != n) return static_cast<uint32_t>(divisor);
    }
}

}  // namespace tul
