// ECM on two words: the one-word search's curves (the torsion table, then
// Suyama's), point formulas and Lucas chains over U128Lanes, stage 1 prime
// by prime, and a stage 2 in giant steps of D = 210 or 2310 up to a B2 in the
// millions, one product a pair of primes m D +- j.
#include "factor/ecm/find_factor_u128.hpp"

#if TUL_U128

#include <array>
#include <cstddef>
#include <iterator>
#include <utility>
#include <vector>

#include "factor/ecm/batch_inversion.hpp"
#include "factor/ecm/curve_arithmetic.hpp"
#include "factor/ecm/curve_families.hpp"
#include "factor/ecm/lanes_u128.hpp"

namespace tul {
namespace {

using ecm::added;
using ecm::doubled;
using L = ecm::U128Lanes;
using Points = ecm::Points<L>;
using Residues = L::Residues;

// Stage 2's giant step D and its baby steps, the j in [1, D/2) prime to D.
// The baby steps are a fixed cost of some D / 2 point sums, the giant steps
// one sum each D: a small B2 takes the small D (for B2 = 7,500 the 240 baby
// steps of 2310 cost more than stage 1; the first level's curves took 415 us
// with 2310, 200 us with 210, the second's 1.86 ms against 1.57 ms; the
// third's 10.8 ms against 11.4 ms took 2310).
constexpr int kLargestBabyStepCount = 240;  // phi(2310) / 2

struct GiantStep {
    int d;
    int count;
    std::array<int, kLargestBabyStepCount> babySteps;
};

constexpr GiantStep giantStepOf(int d) {
    GiantStep step{d, 0, {}};
    for (int j = 1; j < d / 2; j += 2) {
        bool coprime = true;
        for (const int p : {3, 5, 7, 11}) coprime = coprime && (d % p != 0 || j % p != 0);
        if (coprime) step.babySteps[static_cast<size_t>(step.count++)] = j;
    }
    return step;
}

constexpr GiantStep kSmallGiantStep = giantStepOf(210);   // 2 * 3 * 5 * 7, 24 baby steps
constexpr GiantStep kLargeGiantStep = giantStepOf(2310);  // 2 * 3 * 5 * 7 * 11, 240 baby steps
static_assert(kSmallGiantStep.count == 24 && kLargeGiantStep.count == kLargestBabyStepCount);

// The B2 below which the small giant step costs less.
constexpr int kSmallGiantStepLimit = 50'000;

constexpr const GiantStep& giantStepFor(int b2) {
    return b2 < kSmallGiantStepLimit ? kSmallGiantStep : kLargeGiantStep;
}

// k P for k >= 1, by the Montgomery ladder: (j P, (j + 1) P), whose
// difference is always P.
Points times(const L::Modulus& m, const Points& p, const Residues& a24, uint64_t k) {
    if (k == 1) return p;
    Points low = p;
    Points high = doubled<L>(m, p, a24);
    for (int bit = 62 - countLeadingZeros(k); bit >= 0; --bit) {
        if ((k >> bit) & 1) {
            low = added<L>(m, low, high, p);
            high = doubled<L>(m, high, a24);
        } else {
            high = added<L>(m, low, high, p);
            low = doubled<L>(m, low, a24);
        }
    }
    return low;
}

// Whether each odd number up to a limit is prime, one bit each: a sieve of
// the odd numbers alone, a byte each, then packed.
class OddPrimeBits {
public:
    explicit OddPrimeBits(int limit) : bits_(static_cast<size_t>(limit / 2 / 64 + 1)) {
        const size_t odd = static_cast<size_t>(limit) / 2 + 1;  // entry i stands for 2i + 1
        std::vector<uint8_t> composite(odd);
        for (size_t i = 1; (2 * i + 1) * (2 * i + 1) <= static_cast<size_t>(limit); ++i) {
            if (composite[i]) continue;
            const size_t p = 2 * i + 1;
            for (size_t j = (p * p) / 2; j < odd; j += p) composite[j] = 1;
        }
        for (size_t i = 1; i < odd; ++i) {
            if (!composite[i]) bits_[i / 64] |= uint64_t{1} << (i % 64);
        }
    }
    bool isPrime(int q) const {
        const auto i = static_cast<size_t>(q / 2);
        return (q & 1) && ((bits_[i / 64] >> (i % 64)) & 1);
    }

private:
    std::vector<uint64_t> bits_;
};

// How stage 1 multiplies by one odd prime p up to B1, `times` times (p^times
// the largest power of p up to B1): from 17 on by PRAC's cheapest chain for p
// when it costs less than the ladder, which it does for nearly every prime
// (about 9 products a bit against 11).
struct PrimeStep {
    int prime;
    int times;
    bool byChain;
    ecm::LucasChain chain;
};

// What a level's search needs made once: the primes for its stage 2, up to
// its B2 and a giant step beyond, and its stage 1's steps.
struct LevelTables {
    OddPrimeBits primes;
    std::vector<PrimeStep> steps;

    explicit LevelTables(const EcmLevelU128& level) : primes(level.b2 + giantStepFor(level.b2).d) {
        for (int p = 3; p <= level.b1; p += 2) {
            if (!primes.isPrime(p)) continue;
            PrimeStep step{p, 0, false, {}};
            for (int64_t power = p; power <= level.b1; power *= p) ++step.times;
            if (p >= 17) {
                step.chain = ecm::cheapestChain(static_cast<uint64_t>(p));
                step.byChain = step.chain.cost < 5 + 11 * (63 - countLeadingZeros(static_cast<uint64_t>(p)));
            }
            steps.push_back(step);
        }
    }
};

// A level's tables, made on the first search that reaches the level: a
// search that ends in the small levels never pays for the large ones' sieve
// and chains (a few milliseconds for the largest).
template <size_t kLevel>
const LevelTables& tablesOfLevel() {
    static const LevelTables tables(kEcmLevelsU128[kLevel]);
    return tables;
}

template <size_t... kLevels>
constexpr auto tablesOfEachLevel(std::index_sequence<kLevels...>) {
    return std::array<const LevelTables& (*)(), sizeof...(kLevels)>{&tablesOfLevel<kLevels>...};
}

constexpr auto kTablesOfLevel = tablesOfEachLevel(std::make_index_sequence<std::size(kEcmLevelsU128)>());

// The inverses of count values of every lane, ecm::invertAll's batches at a
// time; false when some value shares a factor with n, whose product of the
// values of one batch, per lane, is then in totals.
bool invertMany(const L::Modulus& m, Residues* values, int count, Residues& totals) {
    for (int first = 0; first < count; first += ecm::kMaxBatchInversion) {
        const int batch = count - first < ecm::kMaxBatchInversion ? count - first : ecm::kMaxBatchInversion;
        if (!ecm::invertAll<L>(m, values + first, batch, totals)) return false;
    }
    return true;
}

// Per lane, the stage 1 point's Z times the product of x(m D Q) - x(j Q)
// over every pair whose m D - j or m D + j is a prime in (B1, B2], all the
// points at Z = 1. When some Z shares a factor with n, the product of the
// Z of its batch instead.
Residues stageTwo(const L::Modulus& m, const Points& q, const Residues& a24, int b1, int b2,
                  const OddPrimeBits& primes) {
    const GiantStep& step = giantStepFor(b2);
    const int d = step.d;
    const int babyCount = step.count;
    // j Q for odd j: (j - 2) Q + 2 Q, with difference (j - 4) Q.
    std::array<Residues, kLargestBabyStepCount> babyX;
    std::array<Residues, kLargestBabyStepCount> babyZ;
    const Points two = doubled<L>(m, q, a24);
    Points before = q;                     // (j - 4) Q
    Points last = added<L>(m, two, q, q);  // (j - 2) Q, from j = 5
    int baby = 0;
    babyX[baby] = q.x;
    babyZ[baby++] = q.z;
    for (int j = 5; j < d / 2; j += 2) {
        const Points next = added<L>(m, last, two, before);
        before = last;
        last = next;
        if (baby < babyCount && step.babySteps[static_cast<size_t>(baby)] == j) {
            babyX[baby] = next.x;
            babyZ[baby++] = next.z;
        }
    }
    Residues totals;
    if (!invertMany(m, babyZ.data(), babyCount, totals)) return totals;
    for (int b = 0; b < babyCount; ++b) babyX[b] = L::mul(m, babyX[b], babyZ[b]);
    // Giant steps from the one whose pairs reach just past B1.
    const Points giant = times(m, q, a24, static_cast<uint64_t>(d));
    const int firstGiant = b1 / d > 0 ? b1 / d : 1;
    Points previous = times(m, giant, a24, static_cast<uint64_t>(firstGiant));
    Points current = times(m, giant, a24, static_cast<uint64_t>(firstGiant) + 1);
    Residues product = q.z;
    // The giant steps go in groups, each brought to Z = 1 by one inversion,
    // so that a pair costs one product.
    constexpr int kGroup = ecm::kMaxBatchInversion;
    std::array<Residues, kGroup> giantX;
    std::array<Residues, kGroup> giantZ;
    const int lastGiant = (b2 + d / 2) / d;
    for (int first = firstGiant; first <= lastGiant; first += kGroup) {
        const int count = lastGiant - first + 1 < kGroup ? lastGiant - first + 1 : kGroup;
        for (int i = 0; i < count; ++i) {
            giantX[i] = previous.x;
            giantZ[i] = previous.z;
            const Points next = added<L>(m, current, giant, previous);
            previous = current;
            current = next;
        }
        if (!ecm::invertAll<L>(m, giantZ.data(), count, totals)) return totals;
        for (int i = 0; i < count; ++i) {
            const Residues x = L::mul(m, giantX[i], giantZ[i]);
            const int centre = (first + i) * d;
            for (int b = 0; b < babyCount; ++b) {
                const int below = centre - step.babySteps[static_cast<size_t>(b)];
                const int above = centre + step.babySteps[static_cast<size_t>(b)];
                const bool pairs = (below > b1 && below <= b2 && primes.isPrime(below)) ||
                                   (above > b1 && above <= b2 && primes.isPrime(above));
                if (pairs) product = L::mul(m, product, L::sub(m, x, babyX[b]));
            }
        }
    }
    return product;
}

// A proper factor of n from the lanes' plain values, taken all together,
// then lane by lane when together they hold every prime of n; else 0.
u128 factorFromLanes(const L::Modulus& m, const std::array<u128, L::kLanes>& lanes) {
    u128 all = lanes[0];
    for (int k = 1; k < L::kLanes; ++k) all = montMul(m.m, all, lanes[k]);
    const u128 n = m.m.modulus;
    const u128 g = gcdU128(all, n);
    if (g != n) return g != 1 ? g : 0;
    for (const u128 lane : lanes) {
        const u128 laneGcd = gcdU128(lane, n);
        if (laneGcd != 1 && laneGcd != n) return laneGcd;
    }
    return 0;
}

// The factor that four curves, from curve `first` of the search's order,
// find at the level's bounds, or 0.
u128 runCurves(const L::Modulus& m, int first, const EcmLevelU128& level, const LevelTables& tables) {
    const ecm::CurveFractions<L> fractions = ecm::fractionsOfBatch<L>(m, first);
    Residues inverse = fractions.denominators;
    Residues totals;
    if (!ecm::invertAll<L>(m, &inverse, 1, totals)) return factorFromLanes(m, L::toPlain(m, totals));
    const ecm::Curves<L> curves = ecm::curvesFromInverse<L>(m, fractions, inverse);
    Points q{curves.baseX, L::one(m)};
    // Stage 1: every prime power up to B1, the power of 2 by doublings.
    for (int power = 2; power <= level.b1; power *= 2) q = doubled<L>(m, q, curves.a24);
    for (const PrimeStep& step : tables.steps) {
        for (int t = 0; t < step.times; ++t) {
            if (step.prime <= 13) {
                q = ecm::timesShortChainFactor<L>(m, q, curves.a24, step.prime);
            } else if (step.byChain) {
                q = ecm::timesByChain<L>(m, q, curves.a24, step.chain);
            } else {
                q = times(m, q, curves.a24, static_cast<uint64_t>(step.prime));
            }
        }
    }
    return factorFromLanes(m, L::toPlain(m, stageTwo(m, q, curves.a24, level.b1, level.b2, tables.primes)));
}

}  // namespace

u128 findFactorEcmU128(u128 n, int curves, Progress* progress) {
    const L::Modulus m = L::broadcast(makeMontgomeryU128(n));
    int curve = 0;
    for (size_t index = 0; index < std::size(kEcmLevelsU128) && curve < curves; ++index) {
        const EcmLevelU128& level = kEcmLevelsU128[index];
        const LevelTables& tables = kTablesOfLevel[index]();
        enterEcmBound(progress, static_cast<uint64_t>(level.b1));
        for (int c = 0; c < level.curves && curve < curves; c += L::kLanes, curve += L::kLanes) {
            const u128 factor = runCurves(m, curve, level, tables);
            addCurves(progress, L::kLanes);
            if (factor != 0) return factor;
        }
    }
    return 0;
}

}  // namespace tul

#endif
