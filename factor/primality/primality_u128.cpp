// Baillie-PSW on two words: the one-word test's two ladders in the two-word
// Montgomery form, one loop over the bits so that both chains overlap.
#include "factor/primality/primality_u128.hpp"

#if TUL_U128

#include "factor/arith/montgomery_u128.hpp"
#include "factor/primality/primality.hpp"

namespace tul {
namespace {

// The Jacobi symbol (a / n) for odd n.
int jacobi(u128 a, u128 n) {
    int result = 1;
    a %= n;
    while (a != 0) {
        const int twos = countTrailingZeros(a);
        a >>= twos;
        const unsigned low = static_cast<unsigned>(lowWord(n));
        if ((twos & 1) && ((low & 7) == 3 || (low & 7) == 5)) result = -result;
        if ((lowWord(a) & 3) == 3 && (low & 3) == 3) result = -result;
        const u128 t = n % a;
        n = a;
        a = t;
    }
    return n == 1 ? result : 0;
}

// The first P >= 3 with (P^2 - 4 / n) = -1, or 0 when n is shown composite.
// n is at least 2^64, so no P^2 - 4 met here is a multiple of it.
uint64_t lucasParameter(u128 n) {
    for (uint64_t p = 3;; ++p) {
        const int symbol = jacobi(p * p - 4, n);
        if (symbol == -1) return p;
        if (symbol == 0) return 0;  // n shares a factor with P^2 - 4
        // A square never gives -1; after a few tries it is worth ruling one out.
        if (p == 20) {
            const u128 root = integerRootU128(n, 2);
            if (root * root == n) return 0;
        }
    }
}

}  // namespace

bool isPrimeU128(u128 n) {
    if (highWord(n) == 0) return isPrime(lowWord(n));
    // These also keep n + 1 from wrapping: 2^128 - 1 is a multiple of 3.
    if (n % 2 == 0 || n % 3 == 0 || n % 5 == 0 || n % 7 == 0) return false;
    const uint64_t p = lucasParameter(n);
    if (p == 0) return false;
    const MontgomeryU128 m = makeMontgomeryU128(n);
    const int twosBelow = countTrailingZeros(n - 1);
    const int twosAbove = countTrailingZeros(n + 1);
    const u128 d = (n - 1) >> twosBelow;
    const u128 s = (n + 1) >> twosAbove;
    const u128 two = montAdd(m, m.one, m.one);
    const u128 montP = montFromInteger(m, p);
    // 2^d and V_s(P, 1) together; above its top bit each chain stands still.
    u128 x = m.one;
    u128 v = two;       // V_k
    u128 next = montP;  // V_(k+1)
    for (int bit = 127 - countLeadingZeros(d | s); bit >= 0; --bit) {
        x = montMul(m, x, x);
        if ((d >> bit) & 1) x = montAdd(m, x, x);
        const u128 cross = montSub(m, montMul(m, v, next), montP);
        if ((s >> bit) & 1) {
            v = cross;
            next = montSub(m, montMul(m, next, next), two);
        } else {
            next = cross;
            v = montSub(m, montMul(m, v, v), two);
        }
    }
    // The strong test to base 2: 2^d = +-1, or -1 among its squarings.
    const u128 minusOne = m.modulus - m.one;
    bool strong = x == m.one || x == minusOne;
    for (int i = 1; i < twosBelow && !strong; ++i) {
        x = montMul(m, x, x);
        if (x == m.one) return false;
        strong = x == minusOne;
    }
    if (!strong) return false;
    // The Lucas test: V_s = +-2, or V_(2^t s) = 0 for some t < twosAbove - 1.
    if (v == two || v == m.modulus - two) return true;
    for (int t = 0; t < twosAbove - 1; ++t) {
        if (v == 0) return true;
        v = montSub(m, montMul(m, v, v), two);
    }
    return false;
}

}  // namespace tul

#endif
