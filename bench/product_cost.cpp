// Developer tool: the cost of one modular product, scalar (montgomery.hpp)
// against eight-lane AVX-512 IFMA (montgomery_avx512.hpp), with 1 to 16
// independent chains of products in flight, in cycles of this core a lane (the
// clock is measured by a chain of dependent additions, one cycle each); then
// what each would cost an ECM curve of each plan, taking the products alone.
// Usage: tul-product-cost   (pin it: taskset -c 4 build/tul-product-cost)
#include <algorithm>
#include <array>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "factor/arith/montgomery.hpp"
#include "factor/cpu/cpu_features.hpp"
#include "factor/cpu/vector_target.hpp"
#include "factor/ecm/chain_table.hpp"
#include "factor/ecm/plans.hpp"

#if TUL_VECTOR_LANES
TUL_VECTOR_TARGET_BEGIN
#include "factor/arith/montgomery_avx512.hpp"
TUL_VECTOR_TARGET_END
#endif

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kSteps = 1 << 20;
constexpr int kRepeats = 7;

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// Cycles per nanosecond: 1,000 dependent additions a round.
constexpr int kAdditionRounds = kSteps / 16;
double cyclesPerNanosecond() {
    double best = 1e9;
    for (int r = 0; r < kRepeats; ++r) {
        uint64_t x = 1;
        const Clock::time_point start = Clock::now();
        for (int i = 0; i < kAdditionRounds; ++i) {
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
            __asm__ volatile(".rept 1000\n\tadd $1, %0\n\t.endr" : "+r"(x));
#endif
        }
        best = std::min(best, secondsSince(start));
        if (x == 0) std::puts("");
    }
    return 1000.0 * static_cast<double>(kAdditionRounds) / (best * 1e9);
}

// The best of kRepeats runs of kSteps steps, in nanoseconds a step: each step
// one product in each of the chains.
template <typename Run>
double bestNanoseconds(int chains, Run run) {
    double best = 1e9;
    for (int r = 0; r < kRepeats; ++r) best = std::min(best, run());
    return best * 1e9 / (static_cast<double>(kSteps) * chains);
}

template <int kChains>
double scalarNanoseconds(uint64_t n) {
    const tul::Montgomery m = tul::makeMontgomery(n);
    return bestNanoseconds(kChains, [&] {
        std::array<uint64_t, kChains> x;
        for (int c = 0; c < kChains; ++c) x[c] = tul::toMontgomery(m, 3 + static_cast<uint64_t>(c));
        const uint64_t y = tul::toMontgomery(m, 12345);
        const Clock::time_point start = Clock::now();
        for (int i = 0; i < kSteps; ++i) {
            for (int c = 0; c < kChains; ++c) x[c] = tul::montMul(m, x[c], y);
        }
        const double seconds = secondsSince(start);
        uint64_t sum = 0;
        for (const uint64_t v : x) sum ^= v;
        if (sum == 1) std::puts("");
        return seconds;
    });
}

#if TUL_VECTOR_LANES
TUL_VECTOR_TARGET_BEGIN
template <int kChains>
[[gnu::noinline]] double vectorNanoseconds(uint64_t n) {
    tul::vec::Plain moduli;
    moduli.fill(n);
    const tul::vec::Modulus m = tul::vec::makeModulus(moduli);
    return bestNanoseconds(kChains, [&] {
        std::array<tul::vec::Residues, kChains> x;
        tul::vec::Plain start;
        for (int c = 0; c < kChains; ++c) {
            start.fill(3 + static_cast<uint64_t>(c));
            x[c] = tul::vec::fromPlain(m, start);
        }
        start.fill(12345);
        const tul::vec::Residues y = tul::vec::fromPlain(m, start);
        const Clock::time_point begin = Clock::now();
        for (int i = 0; i < kSteps; ++i) {
            for (int c = 0; c < kChains; ++c) x[c] = tul::vec::mul(m, x[c], y);
        }
        const double seconds = secondsSince(begin);
        uint64_t sum = 0;
        for (const tul::vec::Residues& v : x) sum ^= tul::vec::toPlain(m, v)[0];
        if (sum == 1) std::puts("");
        return seconds;
    });
}
TUL_VECTOR_TARGET_END

#endif

// One kernel's row: nanoseconds a product of all its lanes with 1, 2, 4, 8
// and 16 chains in flight, and the moduli it takes (below 2^limitBits).
constexpr std::array<int, 5> kChainCounts = {1, 2, 4, 8, 16};
struct Row {
    const char* name;
    int lanes;
    int limitBits;
    std::array<double, kChainCounts.size()> nanoseconds;
};

double cyclesALane(const Row& row, size_t chainIndex, double cycles) {
    return row.nanoseconds[chainIndex] * cycles / row.lanes;
}

void printCosts(const std::vector<Row>& rows, double cycles) {
    std::printf("\ncycles a product, a lane (a vector costs lanes times as much), by chains in flight\n");
    std::printf("%-32s %5s", "product", "lanes");
    for (const int chains : kChainCounts) std::printf(" %7d", chains);
    std::printf("\n");
    for (const Row& row : rows) {
        std::printf("%-32s %5d", row.name, row.lanes);
        for (size_t i = 0; i < kChainCounts.size(); ++i) std::printf(" %7.2f", cyclesALane(row, i, cycles));
        std::printf("\n");
    }
}

// An ECM curve's products: stage 1 about 8.4 products a bit of its
// multiplier (the prime powers up to B1), stage 2 one a pair of primes.
struct CurveWork {
    double multiplierBits;
    int pairs;
};

CurveWork curveWork(const tul::ecm::Plan& plan) {
    double bits = plan.doublings;
    for (int i = 0; i < plan.shortChainFactorCount; ++i) bits += std::log2(plan.shortChainFactor[i]);
    for (int i = 0; i < plan.chainPrimeCount; ++i) bits += std::log2(tul::ecm::kChainPrimes[i]);
    int pairs = 0;
    for (int g = 1; g <= plan.giantSteps; ++g) pairs += std::popcount(plan.pairing[g]);
    return {bits, pairs};
}

// The bit lengths of the n that take a plan, from planIndexForSize.
std::array<int, 2> planBits(int plan) {
    int low = 65;
    int high = 0;
    for (int bits = 2; bits <= 64; ++bits) {
        if (tul::ecm::planIndexForSize(uint64_t{1} << (bits - 1)) != plan) continue;
        low = std::min(low, bits);
        high = std::max(high, bits);
    }
    return {low, high};
}

// Microseconds a curve, products alone, at each kernel's cost a lane with
// ECM's products in flight: the scalar lanes' four curves with about two
// products each (8 chains), a vector of curves two registers a residue with
// two each (4 chains). "part" where the kernel takes only the plan's smaller n.
void printCurveEstimates(const std::vector<Row>& rows, double cycles) {
    std::printf("\nECM, products alone: microseconds a curve (scalar at 8 chains in flight, vectors at 4)\n");
    std::printf("%-5s %6s %8s %6s %9s", "plan", "bits", "B1 bits", "pairs", "products");
    for (size_t r = 0; r < rows.size(); ++r) std::printf(" %6s[%zu]", "", r + 1);
    std::printf("\n");
    for (int p = 0; p < tul::ecm::kPlanCount; ++p) {
        const CurveWork work = curveWork(tul::ecm::kPlans[p]);
        const double products = 8.4 * work.multiplierBits + work.pairs;
        const std::array<int, 2> bits = planBits(p);
        std::printf("%-5d %3d-%-2d %8.1f %6d %9.0f", p, bits[0], bits[1], work.multiplierBits, work.pairs, products);
        for (const Row& row : rows) {
            const size_t chains = row.lanes == 1 ? 3 : 2;  // kChainCounts: 8, or 4
            const double microseconds = products * row.nanoseconds[chains] / row.lanes / 1000.0;
            if (row.limitBits < bits[0]) {
                std::printf(" %9s", "-");
            } else {
                std::printf(" %5.2f%-4s", microseconds, row.limitBits < bits[1] ? "part" : "");
            }
        }
        std::printf("\n");
    }
    for (size_t r = 0; r < rows.size(); ++r) std::printf("[%zu] %s\n", r + 1, rows[r].name);
    std::printf("(%.2f cycles a nanosecond)\n", cycles);
}

}  // namespace

int main(int argc, char**) {
    if (argc != 1) {
        std::fputs("usage: tul-product-cost\n", stderr);
        return 2;
    }
    const double cycles = cyclesPerNanosecond();
    std::printf("clock: %.2f cycles a nanosecond\n", cycles);
    constexpr uint64_t kBelow62 = (uint64_t{1} << 62) - 57;
    constexpr uint64_t kFull = ~uint64_t{0} - 58;
    std::vector<Row> rows;
    rows.push_back({"scalar montMul, n < 2^62",
                    1,
                    62,
                    {scalarNanoseconds<1>(kBelow62), scalarNanoseconds<2>(kBelow62), scalarNanoseconds<4>(kBelow62),
                     scalarNanoseconds<8>(kBelow62), scalarNanoseconds<16>(kBelow62)}});
    rows.push_back({"scalar montMul, n < 2^64",
                    1,
                    64,
                    {scalarNanoseconds<1>(kFull), scalarNanoseconds<2>(kFull), scalarNanoseconds<4>(kFull),
                     scalarNanoseconds<8>(kFull), scalarNanoseconds<16>(kFull)}});
#if TUL_VECTOR_LANES
    if (tul::cpuHasVectorLanes()) {
        rows.push_back({"IFMA, 2 x 52-bit limbs",
                        8,
                        64,
                        {vectorNanoseconds<1>(kFull), vectorNanoseconds<2>(kFull), vectorNanoseconds<4>(kFull),
                         vectorNanoseconds<8>(kFull), vectorNanoseconds<16>(kFull)}});
    } else {
        std::puts("vector lanes skipped: this CPU (or this build) has no AVX-512 IFMA");
    }
#else
    std::puts("vector lanes skipped: this build has no AVX-512 IFMA");
#endif
    printCosts(rows, cycles);
    printCurveEstimates(rows, cycles);
    return 0;
}
