// What ECM's curves and stages ask of the arithmetic they run on: several
// residues side by side, one curve per lane, all lanes doing the same
// operation at each step so that their products overlap. The curve formulas,
// both stages, the batch inversion and the driver are written once, over any
// type that meets this concept.
#pragma once

#include <array>
#include <concepts>
#include <cstdint>

#include "factor/arith/montgomery.hpp"

namespace tul::ecm {

// Which moduli the lanes hold: one in every lane (one value's curves) or one
// a lane (many values at once, each in its own lanes). With OneModulus every
// lane shares one set of constants, which the compiler then keeps once.
struct OneModulus {};
struct ModulusPerLane {};

// A lane arithmetic L has:
// - L::kLanes, the number of lanes;
// - L::kRunningProducts, how many running products stage 2 keeps a lane;
// - L::Residues, one residue per lane in L's own form; the form need not be
//   unique nor below n, so code outside L never compares residues, tests one
//   for zero or reads a lane but through L::toPlain;
// - L::Modulus, the modulus of every lane (one n broadcast, or one per lane),
//   made by L::broadcast from the Montgomery modulus of L's width (one word
//   or two);
// - mul, add and sub, whose results may feed any operation;
// - sumForProduct and differenceForProduct, a + b and a - b of results of
//   mul, add or sub, which may only be one factor of a mul whose other
//   factor is such a result (so they may be left unreduced);
// - one(m), the form of 1 in every lane;
// - fromIntegers(m, v), the form of the signed integers v, one a lane, each
//   of magnitude below 2^62;
// - toPlain(m, r), each lane's residue as a plain integer in [0, n), a word
//   or two;
// - invert(m, r, inverses): the inverse of every lane, true, or false (and
//   inverses unspecified) when some lane shares a factor with its modulus.
template <typename L>
concept LaneArithmetic = requires(const typename L::Modulus& m, const typename L::Residues& a,
                                  typename L::Residues& out, const std::array<int64_t, L::kLanes>& integers) {
    { L::kLanes } -> std::convertible_to<int>;
    { L::kRunningProducts } -> std::convertible_to<int>;
    { L::mul(m, a, a) } -> std::same_as<typename L::Residues>;
    { L::add(m, a, a) } -> std::same_as<typename L::Residues>;
    { L::sub(m, a, a) } -> std::same_as<typename L::Residues>;
    { L::sumForProduct(m, a, a) } -> std::same_as<typename L::Residues>;
    { L::differenceForProduct(m, a, a) } -> std::same_as<typename L::Residues>;
    { L::one(m) } -> std::same_as<typename L::Residues>;
    { L::fromIntegers(m, integers) } -> std::same_as<typename L::Residues>;
    L::toPlain(m, a);
    { L::invert(m, a, out) } -> std::same_as<bool>;
};

}  // namespace tul::ecm
