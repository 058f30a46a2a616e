#include "ptlist/eqptlist.h"

#include <cmath>

#include "plane/angle.h"
#include "ptlist/walk.h"

namespace glyphline {

namespace {

using ptwalk::wholeDegrees;

// The exports' pair of coordinate arrays.
struct ArrayOut {
    double *x, *y;
    template <class Counter>
    void put(Counter slot, const PtXY &q, std::size_t, double)
    {
        x[slot] = q.x;
        y[slot] = q.y;
    }
    template <class Counter>
    bool equals(Counter slot, const PtXY &p) const
    {
        return x[slot] == p.x && y[slot] == p.y;
    }
};

// The exports' turn store: the module state's buffer.
struct StateTurns {
    ModuleState &state;
    void set(std::int32_t slot, double d) { state.TurnAngBuf[slot] = d; }
    double get(std::int64_t slot) const { return state.TurnAngBuf[slot]; }
};

}  // namespace

double bendAdjustment(double h, double turnBefore, double turnBeyond, double spacing)
{
    // The turn beyond wins only when larger in whole degrees and of the same
    // sign (a turn of exactly 0 before is never replaced: its sign is 0).
    double adj = h * turnBefore;
    if (wholeDegrees(turnBeyond) > wholeDegrees(turnBefore) && sgn(turnBeyond) == sgn(turnBefore))
        adj = h * turnBeyond;
    // Both bounds are products of the spacing; both tests are strict.
    if (adj < -0.3 * spacing)
        adj = -0.3 * spacing;
    else if (adj > 0.3 * spacing)
        adj = 0.3 * spacing;
    return adj;
}

void BuildEqPtListc(const PtXY *line, std::int32_t nLine, double *eqPtX, double *eqPtY, double spacing,
                    std::int32_t *nEqPt)
{
    ArrayOut out{eqPtX, eqPtY};
    ptwalk::buildEqual(line, nLine, spacing, kMaxListPoints, out, nEqPt);
}

void BuildEqPtListv(ModuleState &state, const PtXY *line, std::int32_t nLine, double *eqPtX, double *eqPtY,
                    double spacing, std::int32_t *nEqPt, double factor, std::int32_t side)
{
    StateTurns turns{state};
    ArrayOut out{eqPtX, eqPtY};
    ptwalk::buildBend(line, nLine, spacing, factor, side != 0, kMaxListPoints, turns, out, nEqPt, [] {});
}

}  // namespace glyphline
