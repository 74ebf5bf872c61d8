// Montgomery's trick on residues in Montgomery form: the inverses of many
// residues modulo one n for the price of one inversion and three products a
// residue. The scalar lanes and the vector lanes with one modulus both
// invert across their lanes this way.
#pragma once

#include <array>
#include <cstdint>

#include "factor/arith/modular_inverse.hpp"
#include "factor/arith/montgomery.hpp"
#include "factor/precondition.hpp"

namespace tul {

// The most residues invertAcross takes at once: the lanes of one vector
// batch.
constexpr int kMostInvertedAcross = 16;

// inverses[i] = the form of x_i^-1 for the count residues a[i], the forms of
// x_i (each below n, or below 2n where n < 2^62: the plain montMul takes
// them as they are); rCubed is the form of 2^128. False, with inverses
// unspecified, when some x_i shares a factor with n.
inline bool invertAcross(const Montgomery& m, uint64_t rCubed, const uint64_t* a, int count, uint64_t* inverses) {
    TUL_PRECONDITION(count >= 1 && count <= kMostInvertedAcross);
    std::array<uint64_t, kMostInvertedAcross> prefix;
    prefix[0] = a[0];
    for (int k = 1; k < count; ++k) prefix[k] = montMul(m, prefix[k - 1], a[k]);
    // The plain montMul leaves every prefix but a lone first one below n.
    const uint64_t total = prefix[count - 1] >= m.modulus ? prefix[count - 1] - m.modulus : prefix[count - 1];
    const uint64_t inverse = total != 0 ? inverseModOdd(total, m.modulus) : 0;
    if (inverse == 0) return false;
    // inverse is (T R)^-1; times R^3 and reduced once it is T^-1 in the form.
    uint64_t rest = montMul(m, inverse, rCubed);
    for (int k = count - 1; k > 0; --k) {
        inverses[k] = montMul(m, rest, prefix[k - 1]);
        rest = montMul(m, rest, a[k]);
    }
    inverses[0] = rest;
    return true;
}

}  // namespace tul
