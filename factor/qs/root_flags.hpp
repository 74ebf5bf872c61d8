// Which primes of the factor base divide a candidate's g(x): a flag for each
// prime whose roots the candidate's place in the interval meets, found by a
// multiply by p's inverse and a compare, in loops without a branch that the
// compiler vectorises.
#pragma once

#include <cstdint>

namespace tul::qs {

// flags[i] = 1 when index = root1[i] or root2[i] mod prime[i], else 0, for
// index + prime[i] below 2^32 and every root below its odd prime (for 2,
// inverse 0 and limit 0 flag it always): v = index + p - root is then a
// multiple of p just when v p^-1 mod 2^32 is at most limit = (2^32 - 1) / p.
inline void flagRootsMet(uint32_t index, int count, const uint32_t* prime, const uint32_t* inverse,
                         const uint32_t* limit, const uint32_t* root1, const uint32_t* root2, uint8_t* flags) {
    for (int i = 0; i < count; ++i) {
        const uint32_t first = (index + prime[i] - root1[i]) * inverse[i];
        const uint32_t second = (index + prime[i] - root2[i]) * inverse[i];
        flags[i] = static_cast<uint8_t>((first <= limit[i]) | (second <= limit[i]));
    }
}

// The same in 16-bit lanes, twice as many a vector and multiplied without
// widening, for index + prime[i] below 2^16: inverse p^-1 mod 2^16 and
// limit (2^16 - 1) / p.
inline void flagRootsMetNarrow(uint32_t index, int count, const uint16_t* prime, const uint16_t* inverse,
                               const uint16_t* limit, const uint16_t* root1, const uint16_t* root2, uint8_t* flags) {
    for (int i = 0; i < count; ++i) {
        const uint32_t p = prime[i];
        const auto first = static_cast<uint16_t>((index + p - root1[i]) * inverse[i]);
        const auto second = static_cast<uint16_t>((index + p - root2[i]) * inverse[i]);
        flags[i] = static_cast<uint8_t>((first <= limit[i]) | (second <= limit[i]));
    }
}

}  // namespace tul::qs
