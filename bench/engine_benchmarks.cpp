// Microbenchmarks of each stage of the engine and of whole factorisations
// per input class.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "factor/cpu/cpu_features.hpp"
#include "factor/ecm/find_factor.hpp"
#include "factor/factorize.hpp"
#include "factor/primality/primality.hpp"
#include "factor/primality/primality_avx512.hpp"
#include "factor/primality/primality_u128.hpp"
#include "factor/qs/find_factor.hpp"
#include "factor/rho/pollard_rho.hpp"
#include "factor/trial/found_primes.hpp"
#include "factor/trial/trial_division.hpp"
#include "tests/input_sets/input_sets.hpp"

namespace {

using tul::inputs::InputClass;

constexpr uint64_t kSeed = 1;

const std::vector<uint64_t>& inputSet(InputClass inputClass) {
    static const std::vector<uint64_t> sets[] = {
        tul::inputs::makeInputSet(InputClass::random, 1000, kSeed),
        tul::inputs::makeInputSet(InputClass::semiprime, 1000, kSeed),
        tul::inputs::makeInputSet(InputClass::prime, 1000, kSeed),
        tul::inputs::makeInputSet(InputClass::unbalanced, 1000, kSeed),
    };
    return sets[static_cast<int>(inputClass)];
}

// Runs `work` over the values of a set in turn, one value per iteration.
template <typename Work>
void overSet(benchmark::State& state, const std::vector<uint64_t>& values, Work work) {
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(work(values[i]));
        if (++i == values.size()) i = 0;
    }
}

void BM_IsPrimeOnPrimes(benchmark::State& state) {
    overSet(state, inputSet(InputClass::prime), [](uint64_t n) { return tul::isPrime(n); });
}
BENCHMARK(BM_IsPrimeOnPrimes);

void BM_IsPrimeOnOddComposites(benchmark::State& state) {
    overSet(state, inputSet(InputClass::semiprime), [](uint64_t n) { return tul::isPrime(n); });
}
BENCHMARK(BM_IsPrimeOnOddComposites);

#if TUL_VECTOR_LANES
// The same primes all together on the vector lanes; the time is per value.
void BM_VectorPrimalityOnPrimes(benchmark::State& state) {
    if (!tul::cpuHasVectorLanes()) {
        state.SkipWithError("this CPU (or its OS) has no AVX-512F/VL/DQ/IFMA");
        return;
    }
    const std::vector<uint64_t>& values = inputSet(InputClass::prime);
    const std::unique_ptr<bool[]> prime = std::make_unique<bool[]>(values.size());
    for (auto _ : state) {
        tul::vec::testPrimality(values.data(), static_cast<int>(values.size()), prime.get());
        benchmark::DoNotOptimize(prime.get());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * values.size()));
}
BENCHMARK(BM_VectorPrimalityOnPrimes);
#endif

// The full table on values that no table prime divides, the most it ever costs.
void BM_TrialDivisionWholeTable(benchmark::State& state) {
    overSet(state, inputSet(InputClass::semiprime), [](uint64_t n) {
        tul::FoundPrimes found;
        return tul::divideOutTablePrimes(n, 0, tul::kTablePrimeCount, found);
    });
}
BENCHMARK(BM_TrialDivisionWholeTable);

void BM_SplitSemiprimeByEcm(benchmark::State& state) {
    overSet(state, inputSet(InputClass::semiprime), [](uint64_t n) { return tul::findFactorEcm(n); });
}
BENCHMARK(BM_SplitSemiprimeByEcm);

void BM_SplitSemiprimeByRho(benchmark::State& state) {
    overSet(state, inputSet(InputClass::semiprime), [](uint64_t n) { return tul::findFactorRho(n); });
}
BENCHMARK(BM_SplitSemiprimeByRho);

// What rho gets inside factorize: products of two primes above the trial
// division table, below ECM's threshold of 2^40.
const std::vector<uint64_t>& rhoRangeComposites() {
    static const std::vector<uint64_t> values = [] {
        std::mt19937_64 generator(kSeed);
        auto randomPrime = [&generator](uint64_t low, uint64_t high) {
            for (;;) {
                const uint64_t p = std::uniform_int_distribution<uint64_t>(low, high)(generator) | 1;
                if (tul::isPrime(p)) return p;
            }
        };
        std::vector<uint64_t> composites;
        while (composites.size() < 1000) {
            const uint64_t p = randomPrime(8167, uint64_t{1} << 20);
            const uint64_t q = randomPrime(p, ((uint64_t{1} << 40) - 1) / p);
            if (q > p) composites.push_back(p * q);
        }
        return composites;
    }();
    return values;
}

void BM_SplitCompositeBelow2To40ByRho(benchmark::State& state) {
    overSet(state, rhoRangeComposites(), [](uint64_t n) { return tul::findFactorRho(n); });
}
BENCHMARK(BM_SplitCompositeBelow2To40ByRho);

void BM_Factorize(benchmark::State& state, InputClass inputClass) {
    overSet(state, inputSet(inputClass), [](uint64_t n) {
        tul::FactorTable table;
        return tul::factorize(n, table);
    });
}
BENCHMARK_CAPTURE(BM_Factorize, random, InputClass::random);
BENCHMARK_CAPTURE(BM_Factorize, semiprime, InputClass::semiprime);
BENCHMARK_CAPTURE(BM_Factorize, prime, InputClass::prime);
BENCHMARK_CAPTURE(BM_Factorize, unbalanced, InputClass::unbalanced);

#if TUL_U128

// Products of two random primes of bits / 2 bits each, 100 of them.
const std::vector<tul::u128>& balancedProducts(int bits) {
    static std::vector<tul::u128> sets[129];
    std::vector<tul::u128>& values = sets[bits];
    if (!values.empty()) return values;
    std::mt19937_64 generator(kSeed);
    auto randomPrime = [&generator](int primeBits) {
        for (;;) {
            const tul::u128 top = tul::u128{1} << (primeBits - 1);
            const tul::u128 p = top | (tul::fromWords(generator(), generator()) & (top - 1)) | 1;
            if (tul::isPrimeU128(p)) return p;
        }
    };
    while (values.size() < 100) values.push_back(randomPrime(bits / 2) * randomPrime(bits - bits / 2));
    return values;
}

void BM_SplitBalancedProductBySieve(benchmark::State& state) {
    const std::vector<tul::u128>& values = balancedProducts(static_cast<int>(state.range(0)));
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(tul::qs::findFactor(values[i]));
        if (++i == values.size()) i = 0;
    }
}
BENCHMARK(BM_SplitBalancedProductBySieve)->Arg(80)->Arg(96)->Arg(112)->Arg(128)->Unit(benchmark::kMillisecond);

#endif

}  // namespace

BENCHMARK_MAIN();
