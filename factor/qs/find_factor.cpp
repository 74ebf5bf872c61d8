// The self-initialising quadratic sieve on k n: polynomials (a x + b)^2 - k n
// with a the product of a few primes of the factor base and 2^(s-1) values
// of b for each a, taken in Gray-code order so that each new b moves every
// root by one addition; a byte of logarithms for each x of the interval;
// candidates checked by trial division over the base, a large prime of
// one word kept until a second relation shares it; then a dependency over
// GF(2) and the congruence of squares it gives.
#include "factor/qs/find_factor.hpp"

#if TUL_U128

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <iterator>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "factor/arith/inverse_mod_word.hpp"
#include "factor/arith/montgomery_u128.hpp"
#include "factor/arith/odd_primes.hpp"
#include "factor/qs/linear_algebra.hpp"
#include "factor/qs/multiplier.hpp"
#include "factor/qs/parameters.hpp"
#include "factor/qs/prime_roots.hpp"
#include "factor/qs/root_flags.hpp"
#include "factor/qs/wide_number.hpp"

namespace tul::qs {
namespace {

__extension__ typedef __int128 i128;

// The primes below 40 are not sieved: they hit so often that sieving them
// costs more than the few bits of the threshold's slack they are worth.
constexpr uint32_t kFirstSievedPrime = 40;

// The place in memory, 0 to 7, of the byte that holds the lowest set bit of
// a word copied from eight bytes: the first byte is the word's lowest on a
// little-endian machine and its highest on a big-endian one.
uint32_t byteOfLowestSetBit(uint64_t word) {
    const auto byte = static_cast<uint32_t>(countTrailingZeros(word) / 8);
    return std::endian::native == std::endian::little ? byte : 7 - byte;
}

// The sieve's block: the first-level cache's size.
constexpr size_t kBlock = 32768;

// Extra relations beyond the base's size, so that the matrix has
// dependencies to spare after its singletons go.
constexpr int kExtraRelations = 32;

// How many dependencies are tried: each gives a proper factor of a product
// of two primes with probability 1/2.
constexpr int kDependencies = 64;

// Each round that finds no factor adds a tenth more relations; after this
// many the sieve gives up rather than run on (no test has seen a second).
constexpr int kRounds = 8;

struct FactorBase {
    std::vector<uint32_t> prime;      // prime[0] = 2, then odd primes p with k n a square mod p
    std::vector<uint32_t> root;       // a square root of k n mod p; 0 where p divides k
    std::vector<uint8_t> logp;        // log2 p, rounded
    std::vector<uint32_t> inverse;    // p^-1 mod 2^32, for the test of divisibility
    std::vector<uint32_t> limit;      // (2^32 - 1) / p: v is a multiple of p when v p^-1 is at most this
    std::vector<u128> inverseWide;    // p^-1 mod 2^128, for the exact divisions of g(x); its low word mod 2^64
    std::vector<u128> limitWide;      // (2^128 - 1) / p
    std::vector<uint64_t> limitWord;  // (2^64 - 1) / p
};

std::vector<uint32_t> oddPrimesUpTo(uint32_t limit) {
    std::vector<char> composite(limit + 1, 0);
    std::vector<uint32_t> primes;
    for (uint32_t i = 3; i <= limit; i += 2) {
        if (composite[i]) continue;
        primes.push_back(i);
        for (uint64_t j = static_cast<uint64_t>(i) * i; j <= limit; j += 2 * static_cast<uint64_t>(i)) composite[j] = 1;
    }
    return primes;
}

uint32_t residueMod(u128 n, uint32_t p) { return static_cast<uint32_t>(n % p); }
u128 lowU128(u128 n) { return n; }
double toDouble(u128 n) { return static_cast<double>(n); }

// The base of `count` primes for k n; false, with the prime in `factor`,
// when a prime on the way divides n itself.
template <class Number>
bool buildFactorBase(const Number& n, int k, int count, FactorBase& base, uint32_t& factor) {
    base.prime.push_back(2);
    base.root.push_back(1);
    base.logp.push_back(1);
    base.inverse.push_back(0);
    base.limit.push_back(0);
    base.inverseWide.push_back(0);
    base.limitWide.push_back(0);
    base.limitWord.push_back(0);
    const double wanted = 2.0 * count;
    uint32_t limit = static_cast<uint32_t>(wanted * (std::log(wanted) + std::log(std::log(wanted))) * 1.2 + 100);
    std::vector<uint32_t> primes = oddPrimesUpTo(limit);
    for (size_t i = 0; static_cast<int>(base.prime.size()) < count; ++i) {
        if (i == primes.size()) {
            limit *= 2;
            primes = oddPrimesUpTo(limit);
        }
        const uint32_t p = primes[i];
        const uint32_t residue = residueMod(n, p);
        if (residue == 0) {
            factor = p;
            return false;
        }
        const auto kn = static_cast<uint32_t>(static_cast<uint64_t>(residue) * static_cast<uint32_t>(k) % p);
        uint32_t root = 0;
        if (kn != 0) {
            if (!isSquareModPrime(kn, p)) continue;
            root = squareRootModPrime(kn, p);
        }
        base.prime.push_back(p);
        base.root.push_back(root);
        base.logp.push_back(static_cast<uint8_t>(std::lround(std::log2(static_cast<double>(p)))));
        base.inverse.push_back(inverseModWord<uint32_t>(p));
        base.limit.push_back(UINT32_MAX / p);
        base.inverseWide.push_back(inverseModU128(p));
        base.limitWide.push_back(~u128{0} / p);
        base.limitWord.push_back(UINT64_MAX / p);
    }
    return true;
}

// The raw relations: (a x + b)^2 = a g(x) mod k n with a g(x) the sign,
// primes of the base and at most one large prime; and the matrix's rows,
// each one full relation or two that share their large prime.
struct Relations {
    std::vector<u128> root;                // |a x + b|, reduced mod n where it is used
    std::vector<uint64_t> large;           // the large prime, 1 for none
    std::vector<uint32_t> start;           // where each relation's columns begin in `columns`
    std::vector<uint32_t> columns;         // 0 for the sign, i + 1 for the base's prime i, with repetition
    std::vector<std::array<int, 2>> rows;  // -1 in the second place for a full relation
    std::unordered_map<uint64_t, int> partialWith;

    Relations() { start.push_back(0); }

    void add(u128 rootModN, uint64_t largePrime, const std::vector<uint32_t>& found) {
        const int index = static_cast<int>(root.size());
        root.push_back(rootModN);
        large.push_back(largePrime);
        columns.insert(columns.end(), found.begin(), found.end());
        start.push_back(static_cast<uint32_t>(columns.size()));
        if (largePrime == 1) {
            rows.push_back({index, -1});
            return;
        }
        const auto [at, isNew] = partialWith.emplace(largePrime, index);
        if (!isNew) rows.push_back({at->second, index});
    }
};

// Each row's columns of odd exponent.
std::vector<std::vector<int>> oddColumns(const Relations& relations) {
    std::vector<std::vector<int>> result;
    result.reserve(relations.rows.size());
    std::vector<int> all;
    for (const auto& row : relations.rows) {
        all.clear();
        for (const int raw : row) {
            if (raw < 0) continue;
            for (uint32_t i = relations.start[static_cast<size_t>(raw)];
                 i < relations.start[static_cast<size_t>(raw) + 1]; ++i) {
                all.push_back(static_cast<int>(relations.columns[i]));
            }
        }
        std::sort(all.begin(), all.end());
        std::vector<int> odd;
        for (size_t i = 0; i < all.size();) {
            size_t j = i;
            while (j < all.size() && all[j] == all[i]) ++j;
            if ((j - i) % 2 == 1) odd.push_back(all[i]);
            i = j;
        }
        result.push_back(std::move(odd));
    }
    return result;
}

// The arithmetic mod n of the square roots at the end, in two words or in
// four: the form of 1, of a value below n, products, and gcd(x - y, n).
struct TwoWordModulus {
    using Residue = u128;
    u128 n;
    MontgomeryU128 m;
    u128 rSquared;

    explicit TwoWordModulus(u128 modulus) : n(modulus), m(makeMontgomeryU128(modulus)), rSquared(montRSquared(m)) {}
    u128 one() const { return m.one; }
    u128 form(u128 value) const { return montMul(m, value % n, rSquared); }
    u128 multiply(u128 a, u128 b) const { return montMul(m, a, b); }
    u128 factor(u128 x, u128 y) const { return gcdU128(montSub(m, x, y), n); }
    bool isProper(u128 d) const { return d != 1 && d != n; }
};

struct FourWordModulus {
    using Residue = WideNumber;
    MontgomeryWide m;

    explicit FourWordModulus(const WideNumber& modulus) : m(makeMontgomeryWide(modulus)) {}
    WideNumber one() const { return m.one; }
    // n is past 2^128, so a two-word value is already below it.
    WideNumber form(u128 value) const { return toMontgomery(m, wideFromU128(value)); }
    WideNumber multiply(const WideNumber& a, const WideNumber& b) const { return montMul(m, a, b); }
    WideNumber factor(const WideNumber& x, const WideNumber& y) const {
        return gcdWithOdd(montSub(m, x, y), m.modulus);
    }
    bool isProper(const WideNumber& d) const { return !(d == wideFromU128(1)) && !(d == m.modulus); }
};

template <class Modulus>
typename Modulus::Residue power(const Modulus& modulus, typename Modulus::Residue base, uint32_t exponent) {
    typename Modulus::Residue result = modulus.one();
    for (; exponent != 0; exponent >>= 1) {
        if (exponent & 1) result = modulus.multiply(result, base);
        base = modulus.multiply(base, base);
    }
    return result;
}

// gcd(X - Y, n) for the dependency's X = the product of its |a x + b| and
// Y = the square root of the product of its a g(x); 1 or n when it fails.
template <class Modulus>
typename Modulus::Residue factorFromDependency(const Modulus& modulus, const FactorBase& base,
                                               const Relations& relations, const std::vector<int>& dependency) {
    using Residue = typename Modulus::Residue;
    std::vector<uint32_t> exponent(base.prime.size() + 1, 0);
    Residue x = modulus.one();
    Residue y = modulus.one();
    for (const int row : dependency) {
        for (const int raw : relations.rows[static_cast<size_t>(row)]) {
            if (raw < 0) continue;
            x = modulus.multiply(x, modulus.form(relations.root[static_cast<size_t>(raw)]));
            for (uint32_t i = relations.start[static_cast<size_t>(raw)];
                 i < relations.start[static_cast<size_t>(raw) + 1]; ++i) {
                ++exponent[relations.columns[i]];
            }
        }
        // A pair's large prime is squared in the product: once in Y.
        if (relations.rows[static_cast<size_t>(row)][1] >= 0) {
            const u128 large = relations.large[static_cast<size_t>(relations.rows[static_cast<size_t>(row)][1])];
            y = modulus.multiply(y, modulus.form(large));
        }
    }
    for (size_t column = 1; column < exponent.size(); ++column) {
        if (exponent[column] % 2 != 0) return modulus.factor(x, x);
        if (exponent[column] == 0) continue;
        const Residue p = modulus.form(base.prime[column - 1]);
        y = modulus.multiply(y, power(modulus, p, exponent[column] / 2));
    }
    return modulus.factor(x, y);
}

// |value| divided by the base's prime i as often as it divides it, each time
// a column: a division is exact, so it is a product by p's inverse, and p
// divides v just when v p^-1 is at most (2^w - 1) / p (w the word's bits).
void divideOut(u128& value, const FactorBase& base, uint32_t i, std::vector<uint32_t>& found) {
    const u128 inverse = base.inverseWide[i];
    while (highWord(value) != 0) {
        const u128 quotient = value * inverse;
        if (quotient > base.limitWide[i]) return;
        value = quotient;
        found.push_back(i + 1);
    }
    uint64_t word = lowWord(value);
    const uint64_t inverseWord = lowWord(inverse);
    for (;;) {
        const uint64_t quotient = word * inverseWord;
        if (quotient > base.limitWord[i]) break;
        word = quotient;
        found.push_back(i + 1);
    }
    value = word;
}

class Sieve {
public:
    // k n mod 2^128 and k n itself, near enough, are all it needs of n.
    Sieve(u128 knLow, double kn, const SieveParameters& parameters, FactorBase base)
        : knLow_(knLow),
          base_(std::move(base)),
          count_(static_cast<int>(base_.prime.size())),
          half_(parameters.halfInterval),
          root1_(static_cast<size_t>(count_)),
          root2_(static_cast<size_t>(count_)),
          next1_(static_cast<size_t>(count_)),
          next2_(static_cast<size_t>(count_)),
          flags_(static_cast<size_t>(count_) + 8),
          aDivides_(static_cast<size_t>(count_)),
          sieve_(2 * static_cast<size_t>(half_) + 8) {
        const uint64_t largest = base_.prime.back();
        largeBound_ = std::min(largest * static_cast<uint64_t>(parameters.largePrimeMultiplier), largest * largest);
        const double bits = std::log2(static_cast<double>(half_)) + 0.5 * std::log2(kn / 2) - parameters.slack;
        const int threshold = std::clamp(static_cast<int>(std::lround(bits)), 1, 127);
        init_ = static_cast<uint8_t>(128 - threshold);
        target_ = std::sqrt(2 * kn) / half_;
        firstSieved_ = 1;
        while (firstSieved_ < count_ && base_.prime[static_cast<size_t>(firstSieved_)] < kFirstSievedPrime) {
            ++firstSieved_;
        }
        // The check in 16-bit lanes while every index + p fits them.
        narrowCheck_ = length() + base_.prime.back() <= UINT16_MAX;
        if (narrowCheck_) {
            for (int i = 0; i < count_; ++i) {
                prime16_.push_back(static_cast<uint16_t>(base_.prime[static_cast<size_t>(i)]));
                // p^-1 mod 2^32 is p^-1 mod 2^16 too.
                inverse16_.push_back(static_cast<uint16_t>(base_.inverse[static_cast<size_t>(i)]));
                limit16_.push_back(static_cast<uint16_t>(UINT16_MAX / base_.prime[static_cast<size_t>(i)]));
            }
            root1Narrow_.resize(static_cast<size_t>(count_));
            root2Narrow_.resize(static_cast<size_t>(count_));
        }
        largeStart_ = firstSieved_;
        while (largeStart_ < count_ && base_.prime[static_cast<size_t>(largeStart_)] < kBlock) ++largeStart_;
        chooseShape();
    }

    // Sieves polynomials until the relations make `rows` rows; false when
    // no new a can be found.
    bool collect(Relations& relations, size_t rows) {
        while (relations.rows.size() < rows) {
            if (!nextA()) return false;
            const int polynomials = 1 << (s_ - 1);
            for (int i = 0; i < polynomials && relations.rows.size() < rows; ++i) {
                if (i > 0) nextB(i);
                sieveAndCheck(relations);
            }
        }
        return true;
    }

    const FactorBase& base() const { return base_; }

private:
    // How many primes make a, and the stretch of the base they come from:
    // primes near 2000 where the base reaches that far, so that a has few
    // primes to spare the roots' updates, yet enough for many a.
    void chooseShape() {
        const double logTarget = std::log(std::max(target_, 2.0));
        const double largest = base_.prime.back();
        s_ = std::max(1, static_cast<int>(std::lround(logTarget / std::log(2000.0))));
        while (s_ > 1 && std::exp(logTarget / s_) < 50) --s_;
        while (std::exp(logTarget / s_) > largest / 2 && s_ < 12) ++s_;
        const double ideal = std::exp(logTarget / s_);
        const int centre =
            static_cast<int>(std::lower_bound(base_.prime.begin(), base_.prime.end(), static_cast<uint32_t>(ideal)) -
                             base_.prime.begin());
        windowLow_ = std::max(firstSieved_, centre - 24);
        windowHigh_ = std::min(count_, centre + 24);
        if (windowHigh_ - windowLow_ < 2 * s_) windowLow_ = std::max(1, windowHigh_ - 2 * s_ - 8);
        bValues_.resize(static_cast<size_t>(s_));
        bInverse2_.resize(static_cast<size_t>(s_) * static_cast<size_t>(count_));
    }

    uint64_t random() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 7;
        state_ ^= state_ << 17;
        return state_;
    }

    bool usable(int index, const std::vector<int>& chosen) const {
        return index >= 1 && index < count_ && base_.root[static_cast<size_t>(index)] != 0 &&
               std::find(chosen.begin(), chosen.end(), index) == chosen.end();
    }

    // A new a: s - 1 primes at random from the window, the last the prime
    // that brings the product nearest the target.
    bool chooseA() {
        for (int attempt = 0; attempt < 1000; ++attempt) {
            std::vector<int> chosen;
            double product = 1;
            for (int draw = 0; static_cast<int>(chosen.size()) < s_ - 1 && draw < 64 * s_; ++draw) {
                const int index =
                    windowLow_ + static_cast<int>(random() % static_cast<uint64_t>(windowHigh_ - windowLow_));
                if (!usable(index, chosen)) continue;
                chosen.push_back(index);
                product *= base_.prime[static_cast<size_t>(index)];
            }
            if (static_cast<int>(chosen.size()) < s_ - 1) continue;
            const double rest = target_ / product;
            const int nearest = static_cast<int>(
                std::lower_bound(base_.prime.begin(), base_.prime.end(), static_cast<uint32_t>(std::min(rest, 4e9))) -
                base_.prime.begin());
            for (int step = 0; step < 64; ++step) {
                const int index = nearest + (step % 2 == 0 ? step / 2 : -(step + 1) / 2);
                if (!usable(index, chosen)) continue;
                std::vector<int> all = chosen;
                all.push_back(index);
                u128 a = 1;
                for (const int i : all) a *= base_.prime[static_cast<size_t>(i)];
                if (std::find(usedA_.begin(), usedA_.end(), a) != usedA_.end()) continue;
                usedA_.push_back(a);
                a_ = a;
                aIndices_ = all;
                return true;
            }
        }
        return false;
    }

    bool nextA() {
        if (!chooseA()) return false;
        std::fill(aDivides_.begin(), aDivides_.end(), 0);
        b_ = 0;
        for (int l = 0; l < s_; ++l) {
            const auto index = static_cast<size_t>(aIndices_[static_cast<size_t>(l)]);
            aDivides_[index] = 1;
            const uint64_t q = base_.prime[index];
            const u128 others = a_ / q;
            uint64_t gamma = uint64_t{base_.root[index]} *
                             inverseModPrime(static_cast<uint32_t>(others % q), static_cast<uint32_t>(q)) % q;
            if (gamma > q / 2) gamma = q - gamma;
            bValues_[static_cast<size_t>(l)] = others * gamma;
            b_ += static_cast<i128>(bValues_[static_cast<size_t>(l)]);
            sign_[static_cast<size_t>(l)] = 1;
        }
        aInverse_ = inverseModU128(a_);
        for (int i = 1; i < count_; ++i) {
            if (aDivides_[static_cast<size_t>(i)]) continue;
            const uint64_t p = base_.prime[static_cast<size_t>(i)];
            const auto inverse = uint64_t{inverseModPrime(static_cast<uint32_t>(a_ % p), static_cast<uint32_t>(p))};
            const uint64_t b = static_cast<uint64_t>(static_cast<u128>(b_) % p);
            const uint64_t t = base_.root[static_cast<size_t>(i)];
            const uint64_t shift = static_cast<uint64_t>(half_) % p;
            root1_[static_cast<size_t>(i)] = static_cast<uint32_t>((inverse * (t + p - b) + shift) % p);
            root2_[static_cast<size_t>(i)] = static_cast<uint32_t>((inverse * (2 * p - t - b) + shift) % p);
            for (int l = 0; l < s_; ++l) {
                bInverse2_[static_cast<size_t>(l) * static_cast<size_t>(count_) + static_cast<size_t>(i)] =
                    static_cast<uint32_t>(2 * static_cast<uint64_t>(bValues_[static_cast<size_t>(l)] % p) * inverse %
                                          p);
            }
        }
        return true;
    }

    // From b to the next in Gray-code order: the sign of B_v flips, with v
    // the lowest set bit of i.
    void nextB(int i) {
        const int v = countTrailingZeros(static_cast<uint64_t>(i));
        const uint32_t* delta = &bInverse2_[static_cast<size_t>(v) * static_cast<size_t>(count_)];
        const bool down = sign_[static_cast<size_t>(v)] > 0;
        sign_[static_cast<size_t>(v)] = -sign_[static_cast<size_t>(v)];
        const i128 twice = 2 * static_cast<i128>(bValues_[static_cast<size_t>(v)]);
        b_ += down ? -twice : twice;
        // root = a^-1 (+-t - b): b falls by 2 B_v, so each root rises by 2 B_v a^-1.
        for (int j = 1; j < count_; ++j) {
            if (aDivides_[static_cast<size_t>(j)]) continue;
            const uint32_t p = base_.prime[static_cast<size_t>(j)];
            const uint32_t d = down ? delta[j] : (delta[j] == 0 ? 0 : p - delta[j]);
            uint32_t r1 = root1_[static_cast<size_t>(j)] + d;
            uint32_t r2 = root2_[static_cast<size_t>(j)] + d;
            root1_[static_cast<size_t>(j)] = r1 >= p ? r1 - p : r1;
            root2_[static_cast<size_t>(j)] = r2 >= p ? r2 - p : r2;
        }
    }

    size_t length() const { return 2 * static_cast<size_t>(half_); }

    void sieveAndCheck(Relations& relations) {
        const size_t length = this->length();
        narrowRootsFresh_ = false;
        uint8_t* sieve = sieve_.data();
        std::memset(sieve, init_, length);
        // A block the size of the first-level cache at a time, each prime
        // going on from where the last block left it.
        for (int i = firstSieved_; i < largeStart_; ++i) {
            next1_[static_cast<size_t>(i)] = root1_[static_cast<size_t>(i)];
            next2_[static_cast<size_t>(i)] = root2_[static_cast<size_t>(i)] == root1_[static_cast<size_t>(i)]
                                                 ? UINT32_MAX
                                                 : root2_[static_cast<size_t>(i)];
        }
        for (size_t start = 0; start < length; start += kBlock) {
            const uint32_t end = static_cast<uint32_t>(std::min(start + kBlock, length));
            for (int i = firstSieved_; i < largeStart_; ++i) {
                if (aDivides_[static_cast<size_t>(i)]) continue;
                const uint32_t p = base_.prime[static_cast<size_t>(i)];
                const uint8_t logp = base_.logp[static_cast<size_t>(i)];
                uint32_t j1 = next1_[static_cast<size_t>(i)];
                uint32_t j2 = next2_[static_cast<size_t>(i)];
                if (j2 == UINT32_MAX) {
                    for (; j1 < end; j1 += p) sieve[j1] += logp;
                    next1_[static_cast<size_t>(i)] = j1;
                    continue;
                }
                // Both roots in one loop, the lower first: they stay less
                // than p apart, so the lower needs at most one step more.
                // Four steps a turn while they fit (7 % at 96 and 128 bits).
                if (j1 > j2) std::swap(j1, j2);
                if (end >= 3 * p) {
                    for (const uint32_t stop = end - 3 * p; j2 < stop; j1 += 4 * p, j2 += 4 * p) {
                        sieve[j1] += logp;
                        sieve[j2] += logp;
                        sieve[j1 + p] += logp;
                        sieve[j2 + p] += logp;
                        sieve[j1 + 2 * p] += logp;
                        sieve[j2 + 2 * p] += logp;
                        sieve[j1 + 3 * p] += logp;
                        sieve[j2 + 3 * p] += logp;
                    }
                }
                for (; j2 < end; j1 += p, j2 += p) {
                    sieve[j1] += logp;
                    sieve[j2] += logp;
                }
                if (j1 < end) {
                    sieve[j1] += logp;
                    j1 += p;
                }
                next1_[static_cast<size_t>(i)] = j1;
                next2_[static_cast<size_t>(i)] = j2;
            }
        }
        // A prime past the block's size meets a block at most once: over the
        // whole interval in one pass (the second-level cache holds it), not
        // visited again for every block.
        for (int i = largeStart_; i < count_; ++i) {
            if (aDivides_[static_cast<size_t>(i)]) continue;
            const uint32_t p = base_.prime[static_cast<size_t>(i)];
            const uint8_t logp = base_.logp[static_cast<size_t>(i)];
            const uint32_t r1 = root1_[static_cast<size_t>(i)];
            const uint32_t r2 = root2_[static_cast<size_t>(i)];
            for (size_t j = r1; j < length; j += p) sieve[j] += logp;
            if (r2 == r1) continue;
            for (size_t j = r2; j < length; j += p) sieve[j] += logp;
        }
        // c = (b^2 - k n) / a, exact, so its value mod 2^128 is its value.
        const u128 bSquared = static_cast<u128>(b_) * static_cast<u128>(b_);
        c_ = static_cast<i128>((bSquared - knLow_) * aInverse_);
        // Four words at a time: nearly every stretch of 32 has no candidate.
        static_assert(std::all_of(std::begin(kSieveParameters), std::end(kSieveParameters),
                                  [](const SieveParameters& p) { return p.halfInterval % 16 == 0; }),
                      "the interval is a whole number of stretches of 32");
        for (size_t at = 0; at < length; at += 32) {
            uint64_t words[4];
            std::memcpy(words, sieve + at, 32);
            if (((words[0] | words[1] | words[2] | words[3]) & 0x8080808080808080u) == 0) continue;
            for (size_t j = at; j < at + 32; ++j) {
                if (sieve[j] & 0x80) check(static_cast<uint32_t>(j), relations);
            }
        }
    }

    // The check's flags in 16-bit lanes (flagRootsMetNarrow), the roots
    // narrowed once a polynomial, at its first candidate.
    void flagPrimesNarrow(uint32_t index) {
        const int count = count_;
        if (!narrowRootsFresh_) {
            for (int i = 0; i < count; ++i) {
                root1Narrow_[static_cast<size_t>(i)] = static_cast<uint16_t>(root1_[static_cast<size_t>(i)]);
                root2Narrow_[static_cast<size_t>(i)] = static_cast<uint16_t>(root2_[static_cast<size_t>(i)]);
            }
            narrowRootsFresh_ = true;
        }
        flagRootsMetNarrow(index, count, prime16_.data(), inverse16_.data(), limit16_.data(), root1Narrow_.data(),
                           root2Narrow_.data(), flags_.data());
    }

    // Trial division of g(x) = a x^2 + 2 b x + c for x = index - M.
    void check(uint32_t index, Relations& relations) {
        const i128 x = static_cast<i128>(index) - half_;
        const i128 ax = static_cast<i128>(a_) * x;
        const i128 g = (ax + 2 * b_) * x + c_;
        if (g == 0) return;
        found_.clear();
        if (g < 0) found_.push_back(0);
        u128 rest = g < 0 ? static_cast<u128>(-g) : static_cast<u128>(g);
        const int twos = countTrailingZeros(rest);
        rest >>= twos;
        found_.insert(found_.end(), static_cast<size_t>(twos), 1);
        for (const int i : aIndices_) {
            found_.push_back(static_cast<uint32_t>(i) + 1);
            divideOut(rest, base_, static_cast<uint32_t>(i), found_);
        }
        // Which primes' roots x meets, a flag each in a loop without a
        // branch that the compiler vectorises, then the flags read a word
        // at a time. A prime of a may show up too, from its stale roots,
        // and then divides nothing.
        const int count = count_;
        uint8_t* flags = flags_.data();
        if (narrowCheck_) {
            flagPrimesNarrow(index);
        } else {
            flagRootsMet(index, count, base_.prime.data(), base_.inverse.data(), base_.limit.data(), root1_.data(),
                         root2_.data(), flags);
        }
        flags[0] = 0;  // 2, divided out above
        for (int at = 0; at < count; at += 8) {
            uint64_t word;
            std::memcpy(&word, flags + at, 8);
            for (; word != 0; word &= word - 1) {
                const auto i = static_cast<uint32_t>(at) + byteOfLowestSetBit(word);
                divideOut(rest, base_, i, found_);
            }
        }
        if (rest >= largeBound_) return;
        const i128 value = ax + b_;
        relations.add(value < 0 ? static_cast<u128>(-value) : static_cast<u128>(value), static_cast<uint64_t>(rest),
                      found_);
    }

    u128 knLow_;  // k n mod 2^128
    FactorBase base_;
    int count_;
    int half_;
    uint64_t largeBound_;
    uint8_t init_;
    double target_;
    int firstSieved_;
    int largeStart_;  // the first prime of the base past kBlock
    int s_ = 1;
    int windowLow_ = 1;
    int windowHigh_ = 2;
    uint64_t state_ = 0x9e3779b97f4a7c15u;
    std::vector<u128> usedA_;
    u128 a_ = 0;
    u128 aInverse_ = 0;
    std::vector<int> aIndices_;
    std::vector<u128> bValues_;
    std::array<int, 16> sign_{};
    i128 b_ = 0;
    i128 c_ = 0;
    std::vector<uint32_t> root1_;
    std::vector<uint32_t> root2_;
    std::vector<uint32_t> bInverse2_;
    std::vector<uint32_t> next1_;
    std::vector<uint32_t> next2_;
    std::vector<uint8_t> flags_;  // a whole word past the last prime
    bool narrowCheck_ = false;    // the interval and the base within 16 bits: flagPrimesNarrow
    bool narrowRootsFresh_ = false;
    std::vector<uint16_t> prime16_;
    std::vector<uint16_t> inverse16_;  // p^-1 mod 2^16
    std::vector<uint16_t> limit16_;    // (2^16 - 1) / p
    std::vector<uint16_t> root1Narrow_;
    std::vector<uint16_t> root2Narrow_;
    std::vector<char> aDivides_;
    std::vector<uint8_t> sieve_;
    std::vector<uint32_t> found_;
};

// Two words have their own quicker residues (chooseMultiplier(u128)).
int multiplierOf(u128 n) { return chooseMultiplier(n); }

int multiplierOf(const WideNumber& n) {
    ScoredResidues residues{};
    residues.mod8 = residueMod(n, 8);
    for (int i = 0; i < kScoredPrimes; ++i) {
        residues.modPrime[static_cast<size_t>(i)] = residueMod(n, kOddPrimes[static_cast<size_t>(i)]);
    }
    return chooseMultiplier(residues);
}

template <class Number>
Number numberFrom(u128 value) {
    if constexpr (std::is_same_v<Number, u128>) {
        return value;
    } else {
        return wideFromU128(value);
    }
}

template <class Number, class Modulus>
Number factorOf(const Number& n, const Modulus& modulus) {
    const int k = multiplierOf(n);
    const double kn = toDouble(n) * k;
    const SieveParameters& parameters = parametersForBits(static_cast<int>(std::ceil(std::log2(kn))));
    FactorBase base;
    uint32_t prime = 0;
    if (!buildFactorBase(n, k, parameters.primes, base, prime)) return numberFrom<Number>(prime);
    Sieve sieve(lowU128(n) * static_cast<u128>(k), kn, parameters, std::move(base));
    Relations relations;
    size_t wanted = sieve.base().prime.size() + 1 + kExtraRelations;
    for (int round = 0; round < kRounds; ++round) {
        if (!sieve.collect(relations, wanted)) return Number{};
        const std::vector<std::vector<int>> dependencies =
            findDependencies(oddColumns(relations), static_cast<int>(sieve.base().prime.size()) + 1, kDependencies);
        for (const std::vector<int>& dependency : dependencies) {
            const Number d = factorFromDependency(modulus, sieve.base(), relations, dependency);
            if (modulus.isProper(d)) return d;
        }
        wanted += wanted / 10;
    }
    return Number{};
}

}  // namespace

u128 findFactor(u128 n) { return factorOf(n, TwoWordModulus(n)); }

WideNumber findFactor(const WideNumber& n) {
    TUL_PRECONDITION(bitLength(n) > 128 && bitLength(n) <= kLargestWideBits);
    return factorOf(n, FourWordModulus(n));
}

}  // namespace tul::qs

#endif
