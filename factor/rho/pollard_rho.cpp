// Brent's cycle finding on x -> x^2 + c in Montgomery form, two walks with
// different c side by side, with the gcd taken once per batch of products and
// a step-by-step replay when a batch overshoots.
#include "factor/rho/pollard_rho.hpp"

#include "factor/arith/gcd.hpp"
#include "factor/arith/montgomery.hpp"
#include "factor/precondition.hpp"
#include "factor/rho/rho_residues.hpp"

namespace tul {
namespace {

using detail::ExactResidues;
using detail::LazyResidues;

// A gcd every 64 steps, and cycles of 16 steps at least: the factors left
// for rho have 13 bits or more, so their cycles are rarely shorter, and the
// gcds and rounds the shorter cycles would pay for are saved.
constexpr uint64_t kBatch = 64;
constexpr uint64_t kFirstCycle = 16;

// One walk: its increment, where it is, where its cycle started, where the
// current batch started, and the product of the differences so far.
struct Walk {
    uint64_t increment;
    uint64_t y;
    uint64_t x;
    uint64_t saved;
    uint64_t product;
};

// The factor that the walk's last batch holds, found by going through the
// batch again one step at a time; n when the walk closed its cycle on every
// prime of n at once.
template <typename Residues>
uint64_t replayBatch(const Montgomery& m, const Walk& walk) {
    uint64_t y = walk.saved;
    uint64_t divisor;
    do {
        y = Residues::step(m, y, walk.increment);
        divisor = gcd64(Residues::difference(m, walk.x, y), m.modulus);
    } while (divisor == 1);
    return divisor;
}

// A proper factor from walks whose products, taken together, share a prime
// with n; n when both walks closed their cycles on every prime at once.
template <typename Residues>
uint64_t factorFromWalks(const Montgomery& m, const Walk (&walks)[2]) {
    for (const Walk& walk : walks) {
        const uint64_t divisor = gcd64(walk.product, m.modulus);
        if (divisor != 1 && divisor != m.modulus) return divisor;
    }
    for (const Walk& walk : walks) {
        if (gcd64(walk.product, m.modulus) != m.modulus) continue;
        const uint64_t divisor = replayBatch<Residues>(m, walk);
        if (divisor != m.modulus) return divisor;
    }
    return m.modulus;
}

// Two walks in lockstep: each step's multiplications do not depend on the
// other walk's, so they overlap, and whichever walk meets its cycle first wins.
template <typename Residues>
uint64_t rhoAttempt(const Montgomery& m, uint64_t c) {
    const uint64_t start = montAdd(m, m.one, m.one);  // any fixed start does
    Walk walks[2] = {{Residues::increment(m, c), start, start, start, m.one},
                     {Residues::increment(m, c + 1), start, start, start, m.one}};
    for (uint64_t cycle = kFirstCycle;; cycle *= 2) {
        for (Walk& walk : walks) walk.x = walk.y;
        for (uint64_t i = 0; i < cycle; ++i) {
            for (Walk& walk : walks) walk.y = Residues::step(m, walk.y, walk.increment);
        }
        for (uint64_t done = 0; done < cycle; done += kBatch) {
            for (Walk& walk : walks) walk.saved = walk.y;
            const uint64_t count = cycle - done < kBatch ? cycle - done : kBatch;
            for (uint64_t i = 0; i < count; ++i) {
                for (Walk& walk : walks) {
                    walk.y = Residues::step(m, walk.y, walk.increment);
                    walk.product = Residues::timesDifference(m, walk.product, walk.x, walk.y);
                }
            }
            if (gcd64(montMul(m, walks[0].product, walks[1].product), m.modulus) != 1) {
                return factorFromWalks<Residues>(m, walks);
            }
        }
    }
}

template <typename Residues>
uint64_t searchWithWalks(uint64_t n) {
    const Montgomery m = makeMontgomery(n);
    for (uint64_t c = 1;; c += 2) {
        // Any constant serves: c stands for the increment c / 2^64 mod n.
        const uint64_t divisor = rhoAttempt<Residues>(m, c);
        if (divisor != n) return divisor;
    }
}

}  // namespace

namespace detail {

uint64_t findFactorRhoExact(uint64_t n) { return searchWithWalks<ExactResidues>(n); }

uint64_t findFactorRhoLazy(uint64_t n) {
    TUL_PRECONDITION(n < kRhoLazyLimit);
    return searchWithWalks<LazyResidues>(n);
}

}  // namespace detail

uint64_t findFactorRho(uint64_t n) {
    return n < detail::kRhoLazyLimit ? searchWithWalks<LazyResidues>(n) : searchWithWalks<ExactResidues>(n);
}

}  // namespace tul
