// Developer tool for bench/cost_check.sh: runs the fixed inputs of one stage
// of the engine, so that callgrind can count the instructions of that stage
// alone (`measuredRun`; the inputs are made before it starts).
// Usage: tul-cost-stages small|hart|rho|ecm|wide
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "factor/ecm/find_factor.hpp"
#include "factor/factorize.hpp"
#include "factor/primality/primality.hpp"
#include "factor/rho/pollard_rho.hpp"

namespace {

enum class Stage { small, hart, rho, ecm, wide };

uint64_t xorshift(uint64_t& state) {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return state;
}

// A prime drawn from [low, high), the same on every run.
uint64_t primeBetween(uint64_t& state, uint64_t low, uint64_t high) {
    for (;;) {
        const uint64_t candidate = low + xorshift(state) % (high - low);
        if (tul::isPrime(candidate)) return candidate;
    }
}

std::vector<uint64_t> semiprimes(int count, uint64_t low, uint64_t high, uint64_t& state) {
    std::vector<uint64_t> values;
    values.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) values.push_back(primeBetween(state, low, high) * primeBetween(state, low, high));
    return values;
}

// small: the table below 2^20 and trial division with the hashed test up to
// 2^32, on every value from 2 and on random 32-bit values; hart: products of
// two primes of 12 to 16 bits, which only Hart's method (and rarely the 32-bit
// rho behind it) splits; rho: products of two primes of 14 to 20 bits, below
// ECM's range; ecm: products of two primes of 20 to 32 bits, on every plan;
// wide: factorize's 64-bit trial division and primality test, on primes from
// 2^62 on and on two primes of the trial table times a large prime.
std::vector<uint64_t> inputsOf(Stage stage) {
    uint64_t state = 88172645463325252u;
    std::vector<uint64_t> values;
    switch (stage) {
        case Stage::small:
            for (uint64_t n = 2; n < 100000; ++n) values.push_back(n);
            for (int i = 0; i < 20000; ++i) values.push_back((xorshift(state) >> 32) | 2);
            break;
        case Stage::hart: values = semiprimes(3000, uint64_t{1} << 12, uint64_t{1} << 16, state); break;
        case Stage::rho: values = semiprimes(1000, uint64_t{1} << 14, uint64_t{1} << 20, state); break;
        case Stage::ecm:
            for (const int bits : {20, 24, 28, 32}) {
                for (const uint64_t n : semiprimes(50, uint64_t{1} << (bits - 1), uint64_t{1} << bits, state)) {
                    values.push_back(n);
                }
            }
            break;
        case Stage::wide:
            for (int i = 0; i < 1000; ++i) values.push_back(primeBetween(state, uint64_t{1} << 62, UINT64_MAX));
            for (int i = 0; i < 1000; ++i) {
                const uint64_t small = primeBetween(state, 3, 8162) * primeBetween(state, 3, 8162);
                values.push_back(small * primeBetween(state, uint64_t{1} << 20, UINT64_MAX / small));
            }
            break;
    }
    return values;
}

// What the stage computes is summed and printed, so none of it is dropped.
[[gnu::noinline]] uint64_t measuredRun(Stage stage, const std::vector<uint64_t>& values) {
    uint64_t sum = 0;
    tul::FactorTable table;
    for (const uint64_t n : values) {
        switch (stage) {
            case Stage::small:
            case Stage::hart:
            case Stage::wide: sum += table.prime[tul::factorize(n, table)]; break;
            case Stage::rho: sum += tul::findFactorRho(n); break;
            case Stage::ecm: sum += tul::findFactorEcm(n); break;
        }
    }
    return sum;
}

}  // namespace

int main(int argc, char** argv) {
    const char* const names[] = {"small", "hart", "rho", "ecm", "wide"};
    for (int i = 0; i < 5; ++i) {
        if (argc != 2 || std::strcmp(argv[1], names[i]) != 0) continue;
        const auto stage = static_cast<Stage>(i);
        const std::vector<uint64_t> values = inputsOf(stage);
        tul::FactorTable table;
        tul::factorize(3, table);  // builds the table of smallest factors outside the count
        std::printf("%s: %llu\n", names[i], static_cast<unsigned long long>(measuredRun(stage, values)));
        return 0;
    }
    std::fprintf(stderr, "usage: tul-cost-stages small|hart|rho|ecm|wide\n");
    return 2;
}
