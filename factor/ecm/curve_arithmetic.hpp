// Points of Montgomery curves B y^2 = x^3 + A x^2 + x in x-only projective
// form, one curve per lane: doubling, the sum of two points whose difference
// is known, and multiplication by a prime through a Lucas chain.
#pragma once

#include <utility>

#include "factor/ecm/always_inline.hpp"
#include "factor/ecm/lane_arithmetic.hpp"
#include "factor/ecm/lucas_chains.hpp"

namespace tul::ecm {

// (X : Z) in each lane; x is X / Z.
template <LaneArithmetic L>
struct Points {
    typename L::Residues x;
    typename L::Residues z;
};

// 2P, with a24 = (A + 2) / 4. This, the sum and its parts are inlined into
// every chain step: the calls would keep the products of one step from
// overlapping those of the next.
template <LaneArithmetic L>
TUL_ALWAYS_INLINE Points<L> doubled(const typename L::Modulus& m, const Points<L>& p, const typename L::Residues& a24) {
    const auto sum = L::add(m, p.x, p.z);
    const auto difference = L::sub(m, p.x, p.z);
    const auto sumSquared = L::mul(m, sum, sum);
    const auto differenceSquared = L::mul(m, difference, difference);
    const auto fourXZ = L::sub(m, sumSquared, differenceSquared);
    return {L::mul(m, sumSquared, differenceSquared),
            L::mul(m, fourXZ, L::sumForProduct(m, differenceSquared, L::mul(m, a24, fourXZ)))};
}

// The parts of P + Q: (u + v)^2 and (u - v)^2.
template <LaneArithmetic L>
TUL_ALWAYS_INLINE Points<L> sumParts(const typename L::Modulus& m, const Points<L>& p, const Points<L>& q) {
    const auto u = L::mul(m, L::sub(m, p.x, p.z), L::sumForProduct(m, q.x, q.z));
    const auto v = L::mul(m, L::sumForProduct(m, p.x, p.z), L::sub(m, q.x, q.z));
    const auto sum = L::add(m, u, v);
    const auto difference = L::sub(m, u, v);
    return {L::mul(m, sum, sum), L::mul(m, difference, difference)};
}

// P + Q from P, Q and P - Q.
template <LaneArithmetic L>
TUL_ALWAYS_INLINE Points<L> added(const typename L::Modulus& m, const Points<L>& p, const Points<L>& q,
                                  const Points<L>& difference) {
    const Points<L> parts = sumParts<L>(m, p, q);
    return {L::mul(m, difference.z, parts.x), L::mul(m, difference.x, parts.z)};
}

// q P for q = 3, 5, 7, 11 or 13, by the chains 1 2 3, 1 2 3 5, 1 2 3 4 7,
// 1 2 3 5 8 11 and 1 2 3 5 8 13: 11, 17, 22, 29 and 29 products, where the
// ladder pays 10 for each bit of q.
template <LaneArithmetic L>
Points<L> timesShortChainFactor(const typename L::Modulus& m, const Points<L>& p, const typename L::Residues& a24,
                                int q) {
    const Points<L> two = doubled<L>(m, p, a24);
    const Points<L> three = added<L>(m, two, p, p);
    if (q == 3) return three;
    if (q == 7) return added<L>(m, doubled<L>(m, two, a24), three, p);
    const Points<L> five = added<L>(m, three, two, p);
    if (q == 5) return five;
    const Points<L> eight = added<L>(m, five, three, two);
    return q == 11 ? added<L>(m, eight, three, five) : added<L>(m, eight, five, three);
}

// p P by the chain for p: A, B and C start as 2P, P and P.
template <LaneArithmetic L>
Points<L> timesByChain(const typename L::Modulus& m, const Points<L>& p, const typename L::Residues& a24,
                       const LucasChain& chain) {
    Points<L> a = doubled<L>(m, p, a24);
    Points<L> b = p;
    Points<L> c = p;
    for (int i = 0; i < chain.length; ++i) {
        switch (chain.step[i]) {
            case kSwap: std::swap(a, b); break;
            case kThirds: {
                const Points<L> sum = added<L>(m, a, b, c);
                const Points<L> next = added<L>(m, sum, a, b);
                b = added<L>(m, sum, b, a);
                a = next;
                break;
            }
            case kHalfDifference:
                b = added<L>(m, a, b, c);
                a = doubled<L>(m, a, a24);
                break;
            case kDifference: {
                const Points<L> sum = added<L>(m, a, b, c);
                c = b;
                b = sum;
                break;
            }
            case kHalf:
                c = added<L>(m, a, c, b);
                a = doubled<L>(m, a, a24);
                break;
            case kThirdMinusE: {
                const Points<L> sum = added<L>(m, a, b, c);
                const Points<L> twice = doubled<L>(m, a, a24);
                const Points<L> next = added<L>(m, twice, sum, c);
                c = b;
                b = next;
                a = added<L>(m, twice, a, a);
                break;
            }
            case kThirdMinusTwoE: {
                const Points<L> sum = added<L>(m, a, b, c);
                b = added<L>(m, sum, a, b);
                a = added<L>(m, doubled<L>(m, a, a24), a, a);
                break;
            }
            case kThirdOfDifference: {
                const Points<L> sum = added<L>(m, a, b, c);
                c = added<L>(m, a, c, b);
                a = added<L>(m, doubled<L>(m, a, a24), a, a);
                b = sum;
                break;
            }
            case kHalveE:
                c = added<L>(m, c, b, a);
                b = doubled<L>(m, b, a24);
                break;
        }
    }
    return added<L>(m, a, b, c);
}

}  // namespace tul::ecm
