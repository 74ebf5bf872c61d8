// Trial division by the primes below 2^16, then each composite part either
// handed to the two-word engine (below 2^128), found prime (GMP's
// mpz_probab_prime_p: Baillie-PSW and Miller-Rabin rounds), found a perfect
// power, split by the engine's quadratic sieve after a few curves (up to
// 64 digits), or split by GMP-ECM's curves with bounds that rise as a
// search goes on, as GMP-ECM's table of bounds for factors of 15 to 65
// digits does.
#include "batch/big_numbers.hpp"

#include "factor/factorize_u128.hpp"
#include "factor/find_factor_wide.hpp"

#if TUL_U128

#include <ecm.h>
#include <gmp.h>

#include "batch/big_number_calls.hpp"

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace tul::batch {
namespace {

// One prime factor and its exponent, or a part still to be split and how
// many times it divides.
struct Part {
    mpz_t value;
    unsigned long multiplicity;
};

// B1 and the curves GMP-ECM's table gives for factors of 15, 20, ..., 65
// digits; past the last, its bound again and again.
struct Level {
    double b1;
    int curves;
};
constexpr Level kLevels[] = {{2e3, 25},     {11e3, 90},    {5e4, 300},    {25e4, 700},    {1e6, 1800},   {3e6, 5100},
                             {11e6, 10600}, {43e6, 19300}, {11e7, 49000}, {26e7, 124000}, {85e7, 210000}};

// Up to `curves` curves at the level's bound; true with a proper factor of
// n in f.
bool tryCurves(const BigNumberCalls& gmp, mpz_t f, const mpz_t n, size_t level, int curves, Progress* progress) {
    enterEcmBound(progress, static_cast<uint64_t>(kLevels[level].b1));
    for (int c = 0; c < curves; ++c, addCurves(progress, 1)) {
        ecm_params params;
        gmp.ecmInit(params);  // sigma 0: a random curve each time, B2 GMP-ECM's choice for B1
        const int found = gmp.ecmFactor(f, const_cast<mpz_ptr>(n), kLevels[level].b1, params);
        gmp.ecmClear(params);
        if (found > 0 && gmp.cmpUi(f, 1) > 0 && gmp.cmp(f, n) < 0) return true;
    }
    return false;
}

// A proper factor of the composite n, not a perfect power, in f.
void splitByCurves(const BigNumberCalls& gmp, mpz_t f, const mpz_t n, Progress* progress) {
    for (size_t level = 0;; level = std::min(level + 1, std::size(kLevels) - 1)) {
        if (tryCurves(gmp, f, n, level, kLevels[level].curves, progress)) return;
    }
}

// By a sieve, made once: found by trial division one at a time, they took
// about 1.3 ms of every number's time.
const std::vector<unsigned long>& primesBelow2To16() {
    static const std::vector<unsigned long> primes = [] {
        constexpr unsigned long kLimit = 1UL << 16;
        std::vector<bool> composite(kLimit, false);
        std::vector<unsigned long> found;
        for (unsigned long p = 2; p < kLimit; ++p) {
            if (composite[p]) continue;
            found.push_back(p);
            for (unsigned long multiple = p * p; multiple < kLimit; multiple += p) composite[multiple] = true;
        }
        return found;
    }();
    return primes;
}

std::string decimal(const BigNumberCalls& gmp, const mpz_t value) {
    std::string digits(gmp.sizeinbase(value, 10) + 2, '\0');
    gmp.getStr(digits.data(), 10, value);
    digits.resize(std::char_traits<char>::length(digits.data()));
    return digits;
}

// value < 2^256. Through the looked-up export, not gmp.h's inline mpz_size
// and mpz_getlimbn: where the compiler does not inline them (-O0), they are
// calls into a library that no ELF entry names.
WideWords toWide(const BigNumberCalls& gmp, const mpz_t value) {
    WideWords words{};
    size_t count = 0;
    gmp.exportWords(words.data(), &count, -1, sizeof(uint64_t), 0, 0, value);  // least significant word first
    return words;
}

void fromWide(const BigNumberCalls& gmp, mpz_t out, const WideWords& words) {
    gmp.setUi(out, 0);
    for (size_t i = words.size(); i-- > 0;) {
        gmp.mul2exp(out, out, 64);
        gmp.addUi(out, out, static_cast<unsigned long>(words[i]));
    }
}

// value < 2^128.
u128 toU128(const BigNumberCalls& gmp, const mpz_t value) {
    const WideWords words = toWide(gmp, value);
    return (u128{words[1]} << 64) | words[0];
}

void fromU128(const BigNumberCalls& gmp, mpz_t out, u128 value) {
    fromWide(gmp, out, {static_cast<uint64_t>(value), static_cast<uint64_t>(value >> 64), 0, 0});
}

// From this size the first level's curves run before the sieve: a factor of
// up to 15 digits comes sooner by them (25 curves, about 70 ms, against half
// a second of sieve at 180 bits). Below it they do not pay: a 45-digit
// product of three 15-digit primes took 42 ms a number by the sieve alone
// and 30 to 45 ms with the curves first; a 50-digit product of two primes
// 173 ms by the sieve and 217 ms with the curves.
constexpr size_t kCurvesBeforeSieveBits = 180;

// A proper factor of the composite n, not a perfect power, of at most
// kWideSieveBits bits, in f: from kCurvesBeforeSieveBits the curves first,
// then the sieve. False if the sieve gives up.
bool splitBySieve(const BigNumberCalls& gmp, mpz_t f, const mpz_t n, Progress* progress) {
    if (gmp.sizeinbase(n, 2) >= kCurvesBeforeSieveBits && tryCurves(gmp, f, n, 0, kLevels[0].curves, progress)) {
        return true;
    }
    const WideWords factor = findFactorWide(toWide(gmp, n), progress);
    if (factor == WideWords{}) return false;
    fromWide(gmp, f, factor);
    return true;
}

class Factoring {
public:
    Factoring(const BigNumberCalls& calls, Progress* progress) : gmp(calls), progress_(progress) {}
    Factoring(const Factoring&) = delete;
    Factoring& operator=(const Factoring&) = delete;
    ~Factoring() {
        for (Part& part : primes_) gmp.clear(part.value);
    }

    void factor(mpz_t n) {
        enterStage(progress_, ProgressStage::trialDivision);
        divideOutSmallPrimes(n);
        if (gmp.cmpUi(n, 1) > 0) split(n, 1);
    }

    std::string answer(const std::string& number, bool exponents) {
        std::sort(primes_.begin(), primes_.end(),
                  [this](const Part& a, const Part& b) { return gmp.cmp(a.value, b.value) < 0; });
        std::string line = number + ":";
        for (size_t i = 0; i < primes_.size();) {
            size_t j = i;
            unsigned long exponent = 0;
            while (j < primes_.size() && gmp.cmp(primes_[j].value, primes_[i].value) == 0)
                exponent += primes_[j++].multiplicity;
            const std::string prime = decimal(gmp, primes_[i].value);
            // Appended a piece at a time: g++ 12 warns falsely (-Wrestrict)
            // on " " + prime at -O2.
            if (exponents) {
                line += ' ';
                line += prime;
                if (exponent > 1) line.append(1, '^').append(std::to_string(exponent));
            } else {
                for (unsigned long e = 0; e < exponent; ++e) line.append(1, ' ').append(prime);
            }
            i = j;
        }
        return line + "\n";
    }

private:
    void addPrime(const mpz_t p, unsigned long multiplicity) {
        Part part{};
        gmp.initSet(part.value, p);
        part.multiplicity = multiplicity;
        primes_.push_back(part);
    }

    void addPrime(unsigned long p, unsigned long multiplicity) {
        mpz_t value;
        gmp.initSetUi(value, p);
        addPrime(value, multiplicity);
        gmp.clear(value);
    }

    void divideOutSmallPrimes(mpz_t n) {
        for (const unsigned long p : primesBelow2To16()) {
            if (!gmp.divisibleUiP(n, p)) continue;
            unsigned long times = 0;
            while (gmp.divisibleUiP(n, p)) {
                gmp.divexactUi(n, n, p);
                ++times;
            }
            addPrime(p, times);
        }
    }

    // n > 1 with no prime below 2^16, dividing multiplicity times.
    void split(const mpz_t n, unsigned long multiplicity) {
        if (gmp.sizeinbase(n, 2) <= 128) {
            const FactorTableU128 table = factorizeU128(toU128(gmp, n), progress_);
            mpz_t p;
            gmp.init(p);
            for (int i = 0; i < table.count; ++i) {
                fromU128(gmp, p, table.prime[i]);
                addPrime(p, multiplicity * static_cast<unsigned long>(table.exponent[i]));
            }
            gmp.clear(p);
            return;
        }
        enterStage(progress_, ProgressStage::primality);
        if (gmp.probabPrimeP(n, 25) > 0) {
            addPrime(n, multiplicity);
            return;
        }
        mpz_t root;
        mpz_t other;
        gmp.init(root);
        gmp.init(other);
        enterStage(progress_, ProgressStage::powers);
        if (gmp.perfectPowerP(n)) {
            // The largest k with n = r^k: with no prime below 2^16, k < bits / 16.
            for (unsigned long k = gmp.sizeinbase(n, 2) / 16 + 1; k >= 2; --k) {
                if (gmp.root(root, n, k)) {
                    split(root, multiplicity * k);
                    gmp.clear(root);
                    gmp.clear(other);
                    return;
                }
            }
        }
        if (gmp.sizeinbase(n, 2) > kWideSieveBits || !splitBySieve(gmp, root, n, progress_)) {
            splitByCurves(gmp, root, n, progress_);
        }
        gmp.divexact(other, n, root);
        split(root, multiplicity);
        split(other, multiplicity);
        gmp.clear(root);
        gmp.clear(other);
    }

    const BigNumberCalls& gmp;
    std::vector<Part> primes_;
    Progress* progress_;
};

}  // namespace

std::string bigNumberAnswer(const char* digits, size_t length, bool exponents, std::string& failure,
                            Progress* progress) {
    const BigNumberCalls* const calls = bigNumberCalls(failure);
    if (calls == nullptr) return std::string();
    const BigNumberCalls& gmp = *calls;
    std::string number(digits, length);
    number.erase(0, std::min(number.find_first_not_of('0'), number.size()));
    mpz_t n;
    gmp.initSetStr(n, number.c_str(), 10);
    Factoring factoring(gmp, progress);
    factoring.factor(n);
    gmp.clear(n);
    return factoring.answer(number, exponents);
}

}  // namespace tul::batch

#endif
