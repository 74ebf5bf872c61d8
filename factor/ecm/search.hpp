// ECM's driver for one value: batches of curves, one per lane, through both
// stages until one of them gives a factor or the curves run out.
#pragma once

#include <cstdint>

#include "factor/arith/montgomery.hpp"
#include "factor/ecm/batch_inversion.hpp"
#include "factor/ecm/curve_families.hpp"
#include "factor/ecm/plans.hpp"
#include "factor/ecm/stage_one.hpp"
#include "factor/ecm/stage_two.hpp"

namespace tul::ecm {

// A proper factor of the modulus of scalar, or 0 when each of the curves
// from firstCurve up to maxCurves has failed; batch b of the search (from 0)
// takes the plan planOfBatch(b), and the last of the first shortBatches
// goes on to the next batch's plan.
template <LaneArithmetic L, typename PlanOfBatch>
uint64_t searchBatches(const Montgomery& scalar, int firstCurve, int maxCurves, int shortBatches,
                       PlanOfBatch planOfBatch) {
    const typename L::Modulus m = L::broadcast(scalar);
    Curves<L> curves = curvesFromFractions<L>(scalar, m, fractionsOfBatch<L>(m, firstCurve));
    for (int c = firstCurve; c < maxCurves; c += L::kLanes) {
        if (curves.factor != 0) return curves.factor;
        const bool last = c + L::kLanes >= maxCurves;
        const CurveFractions<L> next = last ? CurveFractions<L>{} : fractionsOfBatch<L>(m, c + L::kLanes);
        // The next curves' denominators are inverted with this batch's last
        // stage-2 points: one inversion a batch instead of two.
        typename L::Residues inverse = next.denominators;
        bool nextInverted = false;
        auto stageTwoFinds = [&](const Plan& plan, const Points<L>& q, bool carry) {
            const StageTwo<L> result = stageTwo<L>(m, plan, q, curves.a24, carry ? &inverse : nullptr);
            nextInverted = carry && result.inverted;
            uint64_t factor = factorFromLanes<L>(scalar, L::toPlain(m, result.product));
            // A failed inversion that showed no factor may be the next curves' alone.
            if (factor == 0 && carry && !result.inverted)
                factor =
                    factorFromLanes<L>(scalar, L::toPlain(m, stageTwo<L>(m, plan, q, curves.a24, nullptr).product));
            return factor;
        };
        if (curves.usable) {
            const int batch = (c - firstCurve) / L::kLanes;
            const Plan& plan = planOfBatch(batch);
            // The last short batch's curves go on to the plan for the size of
            // n: part of that plan's stage 1 is paid already. (The first short
            // batch's curves do not: a fresh batch finds the factors much below
            // the square root of n more often than those curves taken further.)
            const Plan& further = planOfBatch(batch + 1);
            const bool extend = batch == shortBatches - 1 && &further != &plan;
            const Points<L> q = stageOne<L>(m, plan, curves.baseX, curves.a24);
            uint64_t factor = stageTwoFinds(plan, q, !last && !extend);
            if (factor != 0) return factor;
            if (extend) {
                // The batch's plan is the earlier one, further the one it goes on to.
                // NOLINTNEXTLINE(readability-suspicious-call-argument)
                const Points<L> extended = extendStageOne<L>(m, plan, further, q, curves.a24);
                factor = stageTwoFinds(further, extended, !last);
                if (factor != 0) return factor;
            }
        }
        if (!last)
            curves = nextInverted ? curvesFromInverse<L>(m, next, inverse) : curvesFromFractions<L>(scalar, m, next);
    }
    return 0;
}

// A search from the first curve: shortBatches short batches, then the plan
// sizePlan.
template <LaneArithmetic L>
uint64_t searchWithCurves(const Montgomery& scalar, int maxCurves, int sizePlan, int shortBatches) {
    return searchBatches<L>(scalar, 0, maxCurves, shortBatches, [sizePlan, shortBatches](int batch) -> const Plan& {
        return planForBatch(sizePlan, batch, shortBatches);
    });
}

// The same with the plan for the size of n and kShortBatches short batches.
template <LaneArithmetic L>
uint64_t searchWithCurves(const Montgomery& scalar, int maxCurves) {
    return searchWithCurves<L>(scalar, maxCurves, planIndexForSize(scalar.modulus), kShortBatches);
}

// A search that takes over from one that has tried the curves below
// firstCurve: past the short batches, every batch takes plan.
template <LaneArithmetic L>
uint64_t searchFromCurve(const Montgomery& scalar, const Plan& plan, int firstCurve, int maxCurves) {
    return searchBatches<L>(scalar, firstCurve, maxCurves, kShortBatches, [&plan](int) -> const Plan& { return plan; });
}

}  // namespace tul::ecm
