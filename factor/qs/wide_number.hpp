// Numbers of up to four words for the sieve past two words: what it asks of
// n itself (residues mod small primes, its size, its low two words) and the
// Montgomery arithmetic mod n, R = 2^256, of the square roots at the end.
#pragma once

#include <array>
#include <cstdint>
#include <utility>

#include "factor/arith/inverse_mod_word.hpp"
#include "factor/arith/u128.hpp"
#include "factor/precondition.hpp"

#if TUL_U128

namespace tul::qs {

// The one- and two-word overloads beside the four-word ones below.
using tul::bitLength;
using tul::countTrailingZeros;

struct WideNumber {
    std::array<uint64_t, 4> word{};  // the least significant first

    friend bool operator==(const WideNumber&, const WideNumber&) = default;
};

inline WideNumber wideFromU128(u128 x) { return {{lowWord(x), highWord(x), 0, 0}}; }

inline u128 lowU128(const WideNumber& x) { return fromWords(x.word[1], x.word[0]); }

inline int bitLength(const WideNumber& x) {
    for (int i = 3; i >= 0; --i) {
        if (x.word[static_cast<size_t>(i)] != 0) return 64 * i + 64 - countLeadingZeros(x.word[static_cast<size_t>(i)]);
    }
    return 0;
}

inline double toDouble(const WideNumber& x) {
    double value = 0;
    for (int i = 3; i >= 0; --i)
        value = value * 18446744073709551616.0 + static_cast<double>(x.word[static_cast<size_t>(i)]);
    return value;
}

// x mod p for 0 < p < 2^32, a word at a time from the top.
inline uint32_t residueMod(const WideNumber& x, uint32_t p) {
    uint64_t rest = 0;
    for (int i = 3; i >= 0; --i) rest = static_cast<uint64_t>(fromWords(rest, x.word[static_cast<size_t>(i)]) % p);
    return static_cast<uint32_t>(rest);
}

inline bool lessThan(const WideNumber& a, const WideNumber& b) {
    for (int i = 3; i >= 0; --i) {
        if (a.word[static_cast<size_t>(i)] != b.word[static_cast<size_t>(i)])
            return a.word[static_cast<size_t>(i)] < b.word[static_cast<size_t>(i)];
    }
    return false;
}

// a - b mod 2^256, and the borrow out of the top word.
inline WideNumber subtract(const WideNumber& a, const WideNumber& b, uint64_t& borrow) {
    WideNumber difference;
    borrow = 0;
    for (size_t i = 0; i < 4; ++i) {
        const u128 d = static_cast<u128>(a.word[i]) - b.word[i] - borrow;
        difference.word[i] = lowWord(d);
        borrow = highWord(d) != 0 ? 1 : 0;
    }
    return difference;
}

inline WideNumber subtract(const WideNumber& a, const WideNumber& b) {
    uint64_t borrow = 0;
    return subtract(a, b, borrow);
}

// x / 2^shift for 0 <= shift < 64.
inline WideNumber shiftRight(const WideNumber& x, int shift) {
    if (shift == 0) return x;
    WideNumber result;
    for (size_t i = 0; i < 4; ++i) {
        const uint64_t above = i < 3 ? x.word[i + 1] << (64 - shift) : 0;
        result.word[i] = (x.word[i] >> shift) | above;
    }
    return result;
}

inline bool isZero(const WideNumber& x) { return (x.word[0] | x.word[1] | x.word[2] | x.word[3]) == 0; }

inline int countTrailingZeros(const WideNumber& x) {
    for (size_t i = 0; i < 4; ++i) {
        if (x.word[i] != 0) return 64 * static_cast<int>(i) + tul::countTrailingZeros(x.word[i]);
    }
    return 256;
}

// Nonzero x with its factors of 2 divided out.
inline WideNumber oddPart(WideNumber x) {
    for (int twos = countTrailingZeros(x); twos > 0; twos -= 63) x = shiftRight(x, twos < 63 ? twos : 63);
    return x;
}

// gcd(a, n) for odd n, by Stein's binary algorithm: runs once a dependency.
inline WideNumber gcdWithOdd(WideNumber a, WideNumber n) {
    TUL_PRECONDITION((n.word[0] & 1) == 1);
    if (isZero(a)) return n;
    a = oddPart(a);
    while (!(a == n)) {
        if (lessThan(n, a)) std::swap(a, n);
        n = oddPart(subtract(n, a));  // the difference is even and nonzero
    }
    return a;
}

struct MontgomeryWide {
    WideNumber modulus;       // odd
    uint64_t negatedInverse;  // -modulus^-1 mod 2^64
    WideNumber one;           // 2^256 mod modulus
    WideNumber rSquared;      // 2^512 mod modulus
};

// 2 x mod the modulus, for x below it.
inline WideNumber doubleMod(const WideNumber& x, const WideNumber& modulus) {
    const uint64_t carry = x.word[3] >> 63;
    WideNumber twice = x;
    for (size_t i = 3; i > 0; --i) twice.word[i] = (x.word[i] << 1) | (x.word[i - 1] >> 63);
    twice.word[0] = x.word[0] << 1;
    if (carry != 0 || !lessThan(twice, modulus)) twice = subtract(twice, modulus);
    return twice;
}

inline MontgomeryWide makeMontgomeryWide(const WideNumber& oddModulus) {
    TUL_PRECONDITION((oddModulus.word[0] & 1) == 1);
    MontgomeryWide m{oddModulus, 0 - inverseModWord<uint64_t>(oddModulus.word[0]), {{1, 0, 0, 0}}, {}};
    for (int i = 0; i < 256; ++i) m.one = doubleMod(m.one, oddModulus);
    m.rSquared = m.one;
    for (int i = 0; i < 256; ++i) m.rSquared = doubleMod(m.rSquared, oddModulus);
    return m;
}

// a b / 2^256 mod the modulus for a and b below it: a word of b at a time,
// each followed by the multiple of the modulus that clears the lowest word.
inline WideNumber montMul(const MontgomeryWide& m, const WideNumber& a, const WideNumber& b) {
    std::array<uint64_t, 6> t{};
    for (size_t i = 0; i < 4; ++i) {
        uint64_t carry = 0;
        for (size_t j = 0; j < 4; ++j) {
            const u128 sum = static_cast<u128>(a.word[j]) * b.word[i] + t[j] + carry;
            t[j] = lowWord(sum);
            carry = highWord(sum);
        }
        const u128 top = static_cast<u128>(t[4]) + carry;
        t[4] = lowWord(top);
        t[5] = highWord(top);
        const uint64_t factor = t[0] * m.negatedInverse;
        carry = highWord(static_cast<u128>(factor) * m.modulus.word[0] + t[0]);
        for (size_t j = 1; j < 4; ++j) {
            const u128 sum = static_cast<u128>(factor) * m.modulus.word[j] + t[j] + carry;
            t[j - 1] = lowWord(sum);
            carry = highWord(sum);
        }
        const u128 high = static_cast<u128>(t[4]) + carry;
        t[3] = lowWord(high);
        t[4] = t[5] + highWord(high);
    }
    WideNumber result{{t[0], t[1], t[2], t[3]}};
    if (t[4] != 0 || !lessThan(result, m.modulus)) result = subtract(result, m.modulus);
    return result;
}

// a + b mod 2^256.
inline WideNumber add(const WideNumber& a, const WideNumber& b) {
    WideNumber sum;
    uint64_t carry = 0;
    for (size_t i = 0; i < 4; ++i) {
        const u128 s = static_cast<u128>(a.word[i]) + b.word[i] + carry;
        sum.word[i] = lowWord(s);
        carry = highWord(s);
    }
    return sum;
}

// a - b mod the modulus, for a and b below it: the modulus added back on a
// borrow, which the sum's own carry out of 2^256 cancels.
inline WideNumber montSub(const MontgomeryWide& m, const WideNumber& a, const WideNumber& b) {
    uint64_t borrow = 0;
    const WideNumber difference = subtract(a, b, borrow);
    return borrow == 0 ? difference : add(difference, m.modulus);
}

// The form of x, for x below the modulus.
inline WideNumber toMontgomery(const MontgomeryWide& m, const WideNumber& x) { return montMul(m, x, m.rSquared); }

}  // namespace tul::qs

#endif
