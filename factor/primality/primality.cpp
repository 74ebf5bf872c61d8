// Baillie-PSW: a strong probable-prime test to base 2 and an almost extra
// strong Lucas test (Q = 1, P = 3, 4, 5, ...). No composite below 2^64 passes
// both: every base-2 strong pseudoprime below 2^64 (Feitsma and Galway's list)
// has been run through this Lucas variant in published checks, and none passes.
// The answer is therefore exact for every 64-bit value.
#include "factor/primality/primality.hpp"

#include "factor/arith/bits.hpp"
#include "factor/arith/integer_roots.hpp"
#include "factor/arith/montgomery.hpp"
#include "factor/primality/primality_screen.hpp"

namespace tul {
namespace {

// The end of the strong test to base 2: x is 2^d for n - 1 = 2^twos d, d odd.
bool passesStrongTestBaseTwo(const Montgomery& m, uint64_t x, int twos) {
    const uint64_t minusOne = m.modulus - m.one;
    if (x == m.one || x == minusOne) return true;
    for (int i = 1; i < twos; ++i) {
        x = montMul(m, x, x);
        if (x == minusOne) return true;
        if (x == m.one) return false;
    }
    return false;
}

// The Jacobi symbol (a / n) for odd n.
int jacobi(uint64_t a, uint64_t n) {
    int result = 1;
    a %= n;
    while (a != 0) {
        const int twos = countTrailingZeros(a);
        a >>= twos;
        if ((twos & 1) && ((n & 7) == 3 || (n & 7) == 5)) result = -result;
        if ((a & 3) == 3 && (n & 3) == 3) result = -result;
        const uint64_t t = n % a;
        n = a;
        a = t;
    }
    return n == 1 ? result : 0;
}

// The first P >= 3 with (P^2 - 4 / n) = -1, or 0 when n is shown composite.
uint64_t lucasParameter(uint64_t n) {
    for (uint64_t p = 3;; ++p) {
        const uint64_t d = p * p - 4;
        const int symbol = jacobi(d, n);
        if (symbol == -1) return p;
        if (symbol == 0 && d % n != 0) return 0;  // n shares a factor with d
        // A square never gives -1; after a few tries it is worth ruling one out.
        if (p == 20) {
            const uint64_t root = integerSquareRoot(n);
            if (root * root == n) return 0;
        }
    }
}

// The end of the almost extra strong Lucas test with parameters (P, 1): with
// n + 1 = 2^twos s, s odd, and v = V_s, n passes when V_s = +-2 or
// V_(2^t s) = 0 for some t < twos - 1.
bool passesLucasTest(const Montgomery& m, uint64_t v, int twos) {
    const uint64_t two = montAdd(m, m.one, m.one);
    if (v == two || v == m.modulus - two) return true;
    for (int t = 0; t < twos - 1; ++t) {
        if (v == 0) return true;
        v = montSub(m, montMul(m, v, v), two);
    }
    return false;
}

struct LadderEnds {
    uint64_t powerOfTwo;  // 2^d
    uint64_t lucasV;      // V_s(P, 1)
};

// 2^d and V_s by one loop over the bits of both: the two chains of squarings do
// not depend on each other, so their multiplications overlap. Above its top bit
// each chain stands still: 1 squared stays 1, and (V_0, V_1) = (2, P) gives
// (V_0, V_1) again.
LadderEnds climbBothLadders(const Montgomery& m, uint64_t d, uint64_t s, uint64_t p) {
    const uint64_t two = montAdd(m, m.one, m.one);
    const uint64_t montP = montFromInteger(m, p);
    uint64_t x = m.one;
    uint64_t v = two;       // V_k
    uint64_t next = montP;  // V_(k+1)
    for (int bit = 63 - countLeadingZeros(d | s); bit >= 0; --bit) {
        x = montMul(m, x, x);
        if ((d >> bit) & 1) x = montAdd(m, x, x);
        const uint64_t cross = montSub(m, montMul(m, v, next), montP);
        if ((s >> bit) & 1) {
            v = cross;
            next = montSub(m, montMul(m, next, next), two);
        } else {
            next = cross;
            v = montSub(m, montMul(m, v, v), two);
        }
    }
    return {x, v};
}

}  // namespace

namespace detail {

PrimalityScreen screenForPrimality(uint64_t n) {
    if (n < 64) return {0, ((0x28208a20a08a28acULL >> n) & 1) != 0};  // bit p set for each prime p
    // These also keep n + 1 from wrapping: 2^64 - 1 is a multiple of 3.
    if (n % 2 == 0 || n % 3 == 0 || n % 5 == 0 || n % 7 == 0) return {0, false};
    if (n < 121) return {0, true};
    return {lucasParameter(n), false};
}

}  // namespace detail

bool isPrime(uint64_t n) {
    const detail::PrimalityScreen screen = detail::screenForPrimality(n);
    if (screen.lucasParameter == 0) return screen.prime;
    const Montgomery m = makeMontgomery(n);
    const int twosBelow = countTrailingZeros(n - 1);
    const int twosAbove = countTrailingZeros(n + 1);
    const LadderEnds ends = climbBothLadders(m, (n - 1) >> twosBelow, (n + 1) >> twosAbove, screen.lucasParameter);
    return passesStrongTestBaseTwo(m, ends.powerOfTwo, twosBelow) && passesLucasTest(m, ends.lucasV, twosAbove);
}

}  // namespace tul
