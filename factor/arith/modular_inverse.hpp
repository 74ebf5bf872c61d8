// Inverse modulo an odd number by the binary extended Euclidean algorithm,
// written without data-dependent branches.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace tul {

// x with a * x = 1 mod n, for odd n > 1 and 0 < a < n; 0 when gcd(a, n) > 1.
// Each round halves u once. Its choices (subtract or not, exchange or not)
// are as good as random, so they are made by masks: mispredicted branches
// cost more than doing the arithmetic every time.
inline uint64_t inverseModOdd(uint64_t a, uint64_t n) {
    const uint64_t halfOfNPlusOne = (n >> 1) + 1;
    // Invariants: a * x1 = u and a * x2 = v (mod n); v stays odd.
    uint64_t u = a;
    uint64_t v = n;
    uint64_t x1 = 1;
    uint64_t x2 = 0;
    while (u != 0) {
        const uint64_t odd = 0 - (u & 1);
        // When u is odd and below v, the pairs (u, x1) and (v, x2) change places.
        const uint64_t exchange = odd & (0 - static_cast<uint64_t>(u < v));
        const uint64_t uChange = (u ^ v) & exchange;
        const uint64_t xChange = (x1 ^ x2) & exchange;
        u ^= uChange;
        v ^= uChange;
        x1 ^= xChange;
        x2 ^= xChange;
        // When u is odd: u - v, which is even, and x1 - x2 mod n.
        u -= v & odd;
        const uint64_t subtrahend = x2 & odd;
        const uint64_t borrow = 0 - static_cast<uint64_t>(x1 < subtrahend);
        x1 = x1 - subtrahend + (n & borrow);
        // u / 2, and x1 / 2 mod n: an odd x1 becomes (x1 + n) / 2.
        u >>= 1;
        x1 = (x1 >> 1) + (halfOfNPlusOne & (0 - (x1 & 1)));
    }
    return v == 1 ? x2 : 0;  // v is gcd(a, n)
}

// inverseModOdd of each a[k] modulo its own n[k], in one loop, so that the
// lanes' chains of dependent steps overlap instead of running one after
// another. A lane whose u has reached 0 stands still (its v and x2 no longer
// change) while the others go on.
template <size_t kCount>
std::array<uint64_t, kCount> inversesModOdd(const std::array<uint64_t, kCount>& a,
                                            const std::array<uint64_t, kCount>& n) {
    std::array<uint64_t, kCount> u = a, v = n, x1, x2, halfOfNPlusOne;
    for (size_t k = 0; k < kCount; ++k) {
        x1[k] = 1;
        x2[k] = 0;
        halfOfNPlusOne[k] = (n[k] >> 1) + 1;
    }
    for (;;) {
        uint64_t any = 0;
        for (size_t k = 0; k < kCount; ++k) any |= u[k];
        if (any == 0) break;
        for (size_t k = 0; k < kCount; ++k) {
            const uint64_t odd = 0 - (u[k] & 1);
            const uint64_t exchange = odd & (0 - static_cast<uint64_t>(u[k] < v[k]));
            const uint64_t uChange = (u[k] ^ v[k]) & exchange;
            const uint64_t xChange = (x1[k] ^ x2[k]) & exchange;
            u[k] ^= uChange;
            v[k] ^= uChange;
            x1[k] ^= xChange;
            x2[k] ^= xChange;
            u[k] -= v[k] & odd;
            const uint64_t subtrahend = x2[k] & odd;
            const uint64_t borrow = 0 - static_cast<uint64_t>(x1[k] < subtrahend);
            x1[k] = x1[k] - subtrahend + (n[k] & borrow);
            u[k] >>= 1;
            x1[k] = (x1[k] >> 1) + (halfOfNPlusOne[k] & (0 - (x1[k] & 1)));
        }
    }
    std::array<uint64_t, kCount> inverse;
    for (size_t k = 0; k < kCount; ++k) inverse[k] = v[k] == 1 ? x2[k] : 0;
    return inverse;
}

}  // namespace tul
