// The curves ECM tries, a batch of one per lane: first the table of curves
// with torsion Z/2 x Z/8 (group orders divisible by 16), then Suyama's
// parametrisation (orders divisible by 12).
#pragma once

#include <array>
#include <cstdint>

#include "factor/ecm/batch_inversion.hpp"
#include "factor/ecm/lane_arithmetic.hpp"
#include "factor/ecm/torsion_curves.hpp"

namespace tul::ecm {

template <LaneArithmetic L>
struct Curves {
    typename L::Residues baseX;  // Z = 1
    typename L::Residues a24;    // (A + 2) / 4
    uint64_t factor;             // a factor met while making the curves, else 0
    bool usable;
};

// A batch of curves before its inversion: x and (A + 2) / 4 as fractions, and
// the product of their denominators, the one value whose inverse makes both.
template <LaneArithmetic L>
struct CurveFractions {
    typename L::Residues xNumerator;
    typename L::Residues xDenominator;
    typename L::Residues a24Numerator;
    typename L::Residues a24Denominator;
    typename L::Residues denominators;
};

template <LaneArithmetic L>
CurveFractions<L> fractionsOf(const typename L::Modulus& m, const typename L::Residues& xNumerator,
                              const typename L::Residues& xDenominator, const typename L::Residues& a24Numerator,
                              const typename L::Residues& a24Denominator) {
    return {xNumerator, xDenominator, a24Numerator, a24Denominator, L::mul(m, xDenominator, a24Denominator)};
}

// The curves, given the inverse of their fractions' denominators.
template <LaneArithmetic L>
Curves<L> curvesFromInverse(const typename L::Modulus& m, const CurveFractions<L>& f,
                            const typename L::Residues& inverse) {
    return {L::mul(m, L::mul(m, f.xNumerator, f.a24Denominator), inverse),
            L::mul(m, L::mul(m, f.a24Numerator, f.xDenominator), inverse), 0, true};
}

// The curves by an inversion of their own, one for all lanes.
template <LaneArithmetic L>
Curves<L> curvesFromFractions(const Montgomery& scalar, const typename L::Modulus& m, const CurveFractions<L>& f) {
    typename L::Residues inverse = f.denominators;
    typename L::Residues totals;
    if (!invertAll<L>(m, &inverse, 1, totals))
        return {{}, {}, factorFromLanes<L>(scalar, L::toPlain(m, totals)), false};
    return curvesFromInverse<L>(m, f, inverse);
}

// Suyama's curve for sigma in each lane: u = sigma^2 - 5, v = 4 sigma,
// x = u^3 / v^3, (A + 2) / 4 = (v - u)^3 (3u + v) / (16 u^3 v). sigma stays
// below 2^31.
template <LaneArithmetic L>
CurveFractions<L> suyamaFractions(const typename L::Modulus& m, const std::array<int64_t, L::kLanes>& sigma) {
    std::array<int64_t, L::kLanes> uValues, vValues, sixteens;
    for (int k = 0; k < L::kLanes; ++k) {
        uValues[k] = sigma[k] * sigma[k] - 5;
        vValues[k] = 4 * sigma[k];
        sixteens[k] = 16;
    }
    const auto u = L::fromIntegers(m, uValues);
    const auto v = L::fromIntegers(m, vValues);
    const auto uCubed = L::mul(m, L::mul(m, u, u), u);
    const auto vCubed = L::mul(m, L::mul(m, v, v), v);
    const auto vMinusU = L::sub(m, v, u);
    const auto numerator =
        L::mul(m, L::mul(m, L::mul(m, vMinusU, vMinusU), vMinusU), L::add(m, L::add(m, L::add(m, u, u), u), v));
    const auto sixteenU3V = L::mul(m, L::fromIntegers(m, sixteens), L::mul(m, uCubed, v));
    return fractionsOf<L>(m, uCubed, vCubed, numerator, sixteenU3V);
}

// The table's curves of the given indices, one a lane, each below
// kTorsionEightCurveCount.
template <LaneArithmetic L>
CurveFractions<L> tableFractions(const typename L::Modulus& m, const std::array<int, L::kLanes>& index) {
    std::array<int64_t, L::kLanes> xNumerator, xDenominator, a24Numerator, a24Denominator;
    for (int k = 0; k < L::kLanes; ++k) {
        const TorsionEightCurve& curve = kTorsionEightCurves[index[k]];
        xNumerator[k] = curve.xNumerator;
        xDenominator[k] = curve.xDenominator;
        a24Numerator[k] = curve.a24Numerator;
        a24Denominator[k] = curve.a24Denominator;
    }
    return fractionsOf<L>(m, L::fromIntegers(m, xNumerator), L::fromIntegers(m, xDenominator),
                          L::fromIntegers(m, a24Numerator), L::fromIntegers(m, a24Denominator));
}

// Curve c of the order the search takes them, in each lane: the table's
// first, then Suyama's (curve c has sigma = 6 + c). Where some lanes take
// the table and others Suyama's (a batch that straddles the end of the table,
// or lanes at different points of their searches), both are made and each
// lane keeps its own, picked by factors of 0 and 1.
template <LaneArithmetic L>
CurveFractions<L> fractionsOfLanes(const typename L::Modulus& m, const std::array<int, L::kLanes>& curve) {
    std::array<int, L::kLanes> tableIndex;
    std::array<int64_t, L::kLanes> sigma, inTable, pastTable;
    int tableLanes = 0;
    for (int k = 0; k < L::kLanes; ++k) {
        const bool fromTable = curve[k] < kTorsionEightCurveCount;
        tableIndex[k] = fromTable ? curve[k] : 0;
        sigma[k] = 6 + static_cast<int64_t>(curve[k]);
        inTable[k] = fromTable;
        pastTable[k] = !fromTable;
        tableLanes += fromTable;
    }
    if (tableLanes == L::kLanes) return tableFractions<L>(m, tableIndex);
    if (tableLanes == 0) return suyamaFractions<L>(m, sigma);
    const CurveFractions<L> table = tableFractions<L>(m, tableIndex);
    const CurveFractions<L> suyama = suyamaFractions<L>(m, sigma);
    const auto t = L::fromIntegers(m, inTable);
    const auto s = L::fromIntegers(m, pastTable);
    return fractionsOf<L>(m, L::add(m, L::mul(m, t, table.xNumerator), L::mul(m, s, suyama.xNumerator)),
                          L::add(m, L::mul(m, t, table.xDenominator), L::mul(m, s, suyama.xDenominator)),
                          L::add(m, L::mul(m, t, table.a24Numerator), L::mul(m, s, suyama.a24Numerator)),
                          L::add(m, L::mul(m, t, table.a24Denominator), L::mul(m, s, suyama.a24Denominator)));
}

// The curves first to first + L::kLanes - 1 in the order the search takes
// them.
template <LaneArithmetic L>
CurveFractions<L> fractionsOfBatch(const typename L::Modulus& m, int first) {
    std::array<int, L::kLanes> curve;
    for (int k = 0; k < L::kLanes; ++k) curve[k] = first + k;
    return fractionsOfLanes<L>(m, curve);
}

// Curves first to first + L::kLanes - 1 of the table, first + L::kLanes at
// most kTorsionEightCurveCount.
template <LaneArithmetic L>
Curves<L> tableCurves(const Montgomery& scalar, const typename L::Modulus& m, int first) {
    return curvesFromFractions<L>(scalar, m, fractionsOfBatch<L>(m, first));
}

}  // namespace tul::ecm
