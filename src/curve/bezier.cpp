#include "curve/bezier.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "curve/bernstein.h"
#include "plane/angle.h"

namespace glyphline {

namespace {

// Binomial weights of one call are formed once, not once per sample. Up to
// this many control points they are kept on the stack; beyond, the curve's
// degree exceeds 170 and each weight is looked up afresh (cheaply: the
// factorials are a table).
constexpr std::int32_t kCachedWeights = 256;

}  // namespace

void doBezier(ModuleState &state, std::int32_t wpt, std::int32_t *bspsz, PtXY *bsp, std::int32_t ncp,
              const PtXY *cp, double *maxTurn, double *minDir, double *maxDir, double *runBend,
              std::int32_t *status)
{
    // The step count is wpt plus the carried-over count. A negative sum
    // (only a negative carry makes one) would step u backwards forever, and
    // a sum beyond 32 bits has no defined value: both are refused, as are a
    // negative start count (its first store would land before bsp) and a
    // start count whose N + 2 appended points would overflow the count.
    const std::int64_t steps = static_cast<std::int64_t>(wpt) + state.cpinit;
    constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
    if (ncp < 2 || wpt < 1 || steps < 0 || steps > kMax || *bspsz < 0 || *bspsz > kMax - (steps + 2)) {
        *status = kBezierRefused;
        return;
    }
    const std::int32_t n = ncp - 1;

    bool firstSample = true;
    *maxTurn = 0.0;
    double dirCur = 0.0;
    double dirPrev = 0.0;
    *runBend = 0.0;
    double diffPrev = 0.0;
    std::int32_t runCount = 0;
    double runMax = 0.0;
    double chord = 0.0;
    bool chordSet = false;

    if (*bspsz == 0) {
        for (int i = 0; i < 100; ++i) bsp[i] = PtXY{0.0, 0.0};
    }

    double weights[kCachedWeights];
    const bool cached = n < kCachedWeights;
    if (cached)
        for (std::int32_t j = 0; j <= n; ++j) weights[j] = bezBinomial(n, j);

    // At most N + 1 samples (a sum of 0 takes one), so with the end test's
    // point the points appended never pass N + 2.
    for (BezierParameter param(steps); param.more(); param.advance()) {
        const double u = param.value();
        double x = 0.0;
        double y = 0.0;
        for (std::int32_t j = 0; j <= n; ++j) {
            const double w = bezBasisWeighted(j, n, u, cached ? weights[j] : bezBinomial(n, j));
            x = w * cp[j].x + x;
            y = w * cp[j].y + y;
        }

        if (firstSample) {
            // Never tested, even when it repeats the array's last point.
            bsp[*bspsz] = PtXY{x, y};
            ++*bspsz;
            firstSample = false;
            continue;
        }

        const PtXY last = bsp[*bspsz - 1];
        // A sample within 0.0001 of the last point in both coordinates is
        // dropped; the bounds are formed first, the comparisons are strict.
        if (x - 0.0001 < last.x && x + 0.0001 > last.x && y - 0.0001 < last.y && y + 0.0001 > last.y) {
            continue;
        }

        if (!chordSet) {
            // The first chord is measured from element 0 of the array,
            // whatever the count was on entry.
            const double dx = x - bsp[0].x;
            const double dy = y - bsp[0].y;
            chord = std::sqrt(dx * dx + dy * dy);
            chordSet = true;
        }

        const std::int32_t k = *bspsz;
        bsp[k] = PtXY{x, y};

        dirPrev = dirCur;
        dirCur = std::fabs(getang1(x - last.x, y - last.y));
        const double turn = std::fabs(dirCur - dirPrev);
        // The buffer has slots up to 20001; points beyond have no entry.
        if (k > 1 && k < kTurnAngSlots) state.TurnAngBuf[k] = turn;

        // A step after a step of direction exactly 0 is left out of the
        // largest turn and of the runs.
        if (dirPrev != 0 && turn > *maxTurn) *maxTurn = turn;
        if (dirCur < *minDir) *minDir = dirCur;
        if (dirCur > *maxDir) *maxDir = dirCur;
        if (k > 1 && dirPrev != 0 && sgn(diffPrev) == sgn(dirCur - dirPrev)) {
            *runBend = turn + *runBend;
            ++runCount;
        } else if (runCount > 0) {
            if (runMax < *runBend) runMax = *runBend;
            *runBend = 0.0;
        }
        diffPrev = dirCur - dirPrev;

        ++*bspsz;
    }

    // A run still open at the end counts.
    if (*runBend > 0 && runMax < *runBend) runMax = *runBend;
    *runBend = runCount == 0 ? 0.0 : runMax / runCount;
    if (*runBend < 0.0001) *runBend = 0.0;

    // The last control point closes the curve when the samples stopped short
    // of it by more than 0.67 of the first chord (one step's length).
    const PtXY end = cp[n];
    const PtXY last = bsp[*bspsz - 1];
    const double dx = end.x - last.x;
    const double dy = end.y - last.y;
    const double gap = std::sqrt(dx * dx + dy * dy);
    if (gap > chord * 0.67) {
        bsp[*bspsz] = end;
        ++*bspsz;
    }
}

}  // namespace glyphline
