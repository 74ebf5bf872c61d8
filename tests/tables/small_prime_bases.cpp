// Developer tool for the primality test below 2^32: `search` finds a base for
// each of the 256 hash slots such that no odd composite of the slot below 2^32
// without a prime factor below 64 passes the strong test to that base; `verify`
// runs the engine's test on every such n from 2^16 on against a sieve;
// `verify-composites` proves the same of the table in a few seconds by testing
// only the composites that the orders of the bases leave possible.
// Usage: tul-small-prime-bases search|verify|verify-composites
#include <array>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "factor/small/primality.hpp"

namespace {

constexpr uint64_t kEnd = uint64_t{1} << 32;
constexpr uint64_t kSegment = uint64_t{1} << 22;
constexpr int kThreads = 4;

std::vector<uint32_t> primesBelow(uint32_t limit) {
    std::vector<bool> composite(limit);
    std::vector<uint32_t> primes;
    for (uint32_t p = 2; p < limit; ++p) {
        if (composite[p]) continue;
        primes.push_back(p);
        for (uint64_t k = uint64_t{p} * p; k < limit; k += p) composite[k] = true;
    }
    return primes;
}

const std::vector<uint32_t> kSievingPrimes = primesBelow(1 << 16);

// The odd n of one segment that the test must answer for, each with whether it is prime.
struct Segment {
    std::vector<uint8_t> composite;    // by odd index: (n - start) / 2
    std::vector<uint8_t> smallFactor;  // a prime factor below the trial bound
};

void sieveSegment(uint64_t start, Segment& segment) {
    const uint64_t count = kSegment / 2;
    segment.composite.assign(count, 0);
    segment.smallFactor.assign(count, 0);
    for (const uint32_t p : kSievingPrimes) {
        if (p == 2) continue;
        uint64_t first = (start + p - 1) / p * p;
        if (first % 2 == 0) first += p;
        if (p < tul::kSmallPrimalityTrialBound) {
            for (uint64_t k = first; k < start + kSegment; k += 2 * uint64_t{p})
                segment.smallFactor[(k - start) / 2] = 1;
        }
        if (first < uint64_t{p} * p) first = uint64_t{p} * p;
        for (uint64_t k = first; k < start + kSegment; k += 2 * uint64_t{p}) segment.composite[(k - start) / 2] = 1;
    }
}

// Calls visit(n, isPrime) for every n the test must answer for, spread over the threads.
void forEachCandidate(const std::function<void(uint32_t, bool, int)>& visit) {
    std::vector<std::thread> threads;
    threads.reserve(kThreads);
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t, &visit] {
            Segment segment;
            for (uint64_t start = static_cast<uint64_t>(t) * kSegment; start < kEnd; start += kThreads * kSegment) {
                sieveSegment(start, segment);
                for (uint64_t i = 0; i < kSegment / 2; ++i) {
                    const uint64_t n = start + 2 * i + 1;
                    if (n < tul::kSmallPrimalityLeast || segment.smallFactor[i]) continue;
                    visit(static_cast<uint32_t>(n), !segment.composite[i], t);
                }
            }
        });
    }
    for (auto& thread : threads) thread.join();
}

bool rejectsAll(uint32_t base, const std::vector<uint32_t>& composites) {
    for (const uint32_t n : composites) {
        if (tul::isStrongProbablePrime32(n, base)) return false;
    }
    return true;
}

// Each round tries kTries bases per slot that reject every composite that has
// fooled an earlier base of the slot, over the whole range; a base is dropped
// at the first composite that fools it, which joins the slot's list.
constexpr int kTries = 16;

int search() {
    std::array<uint32_t, 256> chosen{};
    std::array<std::array<uint32_t, kTries>, 256> tried{};
    std::array<std::array<std::atomic<bool>, kTries>, 256> fooled{};
    std::array<std::vector<uint32_t>, 256> liars;
    std::array<uint32_t, 256> next;
    next.fill(2);
    for (int round = 1;; ++round) {
        int open = 0;
        for (int slot = 0; slot < 256; ++slot) {
            if (chosen[slot] != 0) continue;
            ++open;
            for (int k = 0; k < kTries; ++k) {
                uint32_t b = next[slot];
                while (!rejectsAll(b, liars[slot])) ++b;
                if (b >= tul::kSmallPrimalityLeast) {
                    std::fprintf(stderr, "no base below 2^16 for slot %d\n", slot);
                    return 1;
                }
                tried[slot][k] = b;
                fooled[slot][k] = false;
                next[slot] = b + 1;
            }
        }
        std::fprintf(stderr, "round %d: %d slots open\n", round, open);
        if (open == 0) break;
        std::array<std::vector<uint32_t>, kThreads> found;
        forEachCandidate([&](uint32_t n, bool isPrime, int thread) {
            const uint32_t slot = tul::smallPrimeBaseSlot(n);
            if (isPrime || chosen[slot] != 0) return;
            for (int k = 0; k < kTries; ++k) {
                if (fooled[slot][k].load(std::memory_order_relaxed)) continue;
                if (tul::isStrongProbablePrime32(n, tried[slot][k])) {
                    fooled[slot][k].store(true, std::memory_order_relaxed);
                    found[thread].push_back(n);
                }
            }
        });
        for (int slot = 0; slot < 256; ++slot) {
            if (chosen[slot] != 0) continue;
            for (int k = 0; k < kTries && chosen[slot] == 0; ++k) {
                if (!fooled[slot][k]) chosen[slot] = tried[slot][k];
            }
        }
        for (const auto& list : found) {
            for (const uint32_t n : list) liars[tul::smallPrimeBaseSlot(n)].push_back(n);
        }
    }
    for (int slot = 0; slot < 256; ++slot) std::printf("%u,%s", chosen[slot], slot % 12 == 11 ? "\n" : " ");
    std::printf("\n");
    return 0;
}

int verify() {
    std::mutex lock;
    uint64_t checked = 0;
    uint64_t wrong = 0;
    std::array<uint64_t, kThreads> checkedBy{};
    std::array<uint64_t, kThreads> wrongBy{};
    forEachCandidate([&](uint32_t n, bool isPrime, int thread) {
        ++checkedBy[thread];
        if (tul::isPrimeSmall(n) != isPrime) {
            ++wrongBy[thread];
            const std::lock_guard<std::mutex> guard(lock);
            std::printf("wrong: %u\n", n);
        }
    });
    for (int t = 0; t < kThreads; ++t) {
        checked += checkedBy[t];
        wrong += wrongBy[t];
    }
    std::printf("checked %llu values, %llu wrong\n", static_cast<unsigned long long>(checked),
                static_cast<unsigned long long>(wrong));
    return wrong == 0 ? 0 : 1;
}

uint32_t powerMod(uint32_t base, uint32_t exponent, uint32_t modulus) {
    uint64_t result = 1;
    uint64_t square = base % modulus;
    for (; exponent != 0; exponent >>= 1) {
        if (exponent & 1) result = result * square % modulus;
        square = square * square % modulus;
    }
    return static_cast<uint32_t>(result);
}

// The multiplicative order of base modulo the prime p, or 0 when p divides base.
uint32_t orderModulo(uint32_t base, uint32_t p) {
    if (base % p == 0) return 0;
    uint32_t order = p - 1;
    uint32_t rest = p - 1;
    for (uint32_t q = 2; q <= rest; ++q) {
        if (rest % q != 0) continue;
        while (rest % q == 0) rest /= q;
        while (order % q == 0 && powerMod(base, order / q, p) == 1) order /= q;
    }
    return order;
}

bool hasPrimeFactorBelowTrialBound(uint64_t n) {
    for (uint32_t p = 3; p < tul::kSmallPrimalityTrialBound; p += 2) {
        if (n % p == 0) return true;
    }
    return false;
}

// A composite n that passes the strong test to base b passes Fermat's: b^(n-1)
// = 1 mod every prime p of n, so the order d of b mod p divides n - 1. With
// n = p m and d dividing p - 1, n - 1 = m - 1 mod d: d divides m - 1. Every
// odd composite below 2^32 is p m for its least prime p < 2^16 and some odd
// m >= p, so for each such p and each order d that a base has mod p, only the
// m = 1 mod d whose n hashes to a slot whose base has that order can fool the
// test; those are tested, and nothing else needs to be. Primes pass the strong
// test to any base in [2, n), which every base is.
uint64_t wrongForPrime(uint32_t p, uint64_t& tested) {
    std::array<uint32_t, 256> orderOfSlot{};
    std::vector<uint32_t> orders;
    for (int slot = 0; slot < 256; ++slot) {
        orderOfSlot[slot] = orderModulo(tul::kSmallPrimeBases[slot], p);
        if (orderOfSlot[slot] == 0) continue;
        bool seen = false;
        for (const uint32_t order : orders) seen = seen || order == orderOfSlot[slot];
        if (!seen) orders.push_back(orderOfSlot[slot]);
    }
    uint64_t wrong = 0;
    const uint64_t largest = (kEnd - 1) / p;
    for (const uint32_t order : orders) {
        const uint64_t step = order % 2 == 0 ? order : 2 * uint64_t{order};  // m odd and m = 1 mod order
        uint64_t m = 1 + (p - 1 + step - 1) / step * step;                   // the first such m >= p
        for (; m <= largest; m += step) {
            const uint64_t n = p * m;
            if (orderOfSlot[tul::smallPrimeBaseSlot(static_cast<uint32_t>(n))] != order) continue;
            if (n < tul::kSmallPrimalityLeast || hasPrimeFactorBelowTrialBound(n)) continue;
            ++tested;
            if (tul::isPrimeSmall(static_cast<uint32_t>(n))) {
                ++wrong;
                std::printf("wrong: %llu = %u * %llu\n", static_cast<unsigned long long>(n), p,
                            static_cast<unsigned long long>(m));
            }
        }
    }
    return wrong;
}

int verifyComposites() {
    uint64_t wrong = 0;
    for (int slot = 0; slot < 256; ++slot) {
        if (tul::kSmallPrimeBases[slot] < 2) {
            std::printf("wrong: base %u in slot %d\n", tul::kSmallPrimeBases[slot], slot);
            ++wrong;
        }
    }
    std::vector<uint32_t> primes;
    for (const uint32_t p : kSievingPrimes) {
        if (p >= tul::kSmallPrimalityTrialBound) primes.push_back(p);
    }
    std::atomic<size_t> next{0};
    std::array<uint64_t, kThreads> testedBy{};
    std::array<uint64_t, kThreads> wrongBy{};
    std::vector<std::thread> threads;
    threads.reserve(kThreads);
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (size_t i = next++; i < primes.size(); i = next++) wrongBy[t] += wrongForPrime(primes[i], testedBy[t]);
        });
    }
    for (auto& thread : threads) thread.join();
    uint64_t tested = 0;
    for (int t = 0; t < kThreads; ++t) {
        tested += testedBy[t];
        wrong += wrongBy[t];
    }
    std::printf("tested %llu composites, %llu wrong\n", static_cast<unsigned long long>(tested),
                static_cast<unsigned long long>(wrong));
    return wrong == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "search") == 0) return search();
    if (argc == 2 && std::strcmp(argv[1], "verify") == 0) return verify();
    if (argc == 2 && std::strcmp(argv[1], "verify-composites") == 0) return verifyComposites();
    std::fprintf(stderr, "usage: tul-small-prime-bases search|verify|verify-composites\n");
    return 2;
}
