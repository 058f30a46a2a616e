#include "ptlist/eqptlist.h"

#include <cmath>

#include "plane/angle.h"

namespace glyphline {

namespace {

// The walk both builders share. It goes along the line from vertex 0, with
// a 1-based point counter in *counter, and places a point wherever the
// length up to the current segment's end, cum, exceeds the target distance
// (strictly: a point exactly on an inner vertex is placed on the next
// segment of positive length, with t = 1). Each point is computed back from
// the segment's end vertex E:  Q = E - (E - S) * t,  t = (cum - target) / segLen.
//
// How the target moves is the builders' own affair:
//   atSegment(target)              -> the target on entering a segment;
//   atPoint(S, E, Q, cum, target)  -> handles the point (the counter is then
//                                     raised here) and returns the next target.
// Returns false when the counter passed the cap and the walk stopped at once;
// otherwise true, with *last set to the line's last vertex.
template <class AtSegment, class AtPoint>
bool walkLine(const PtXY *line, std::int32_t nLine, std::int32_t *counter, double target, AtSegment atSegment,
              AtPoint atPoint, PtXY *last)
{
    PtXY s = line[0];
    double cum = 0;
    for (std::int32_t i = 1; i < nLine; ++i) {
        const PtXY e = line[i];
        const double segLen = std::sqrt((e.x - s.x) * (e.x - s.x) + (e.y - s.y) * (e.y - s.y));
        cum = cum + segLen;
        target = atSegment(target);
        while (cum > target) {
            const double t = (cum - target) / segLen;
            const PtXY q{e.x - (e.x - s.x) * t, e.y - (e.y - s.y) * t};
            target = atPoint(s, e, q, cum, target);
            ++*counter;
            if (*counter > kMaxListPoints) return false;
        }
        s = e;
    }
    *last = s;
    return true;
}

// The k-th point lies k * spacing along the line: the distance is formed
// afresh from the counter, never by adding up spacings.
double multipleOfSpacing(std::int32_t counter, double spacing)
{
    return static_cast<double>(counter - 1) * spacing;
}

// The end step: the last vertex is added unless the last point stored
// already equals it exactly in both coordinates.
void finishAtLastVertex(double *eqPtX, double *eqPtY, std::int32_t *nEqPt, const PtXY &last)
{
    if (eqPtX[*nEqPt - 2] == last.x && eqPtY[*nEqPt - 2] == last.y) {
        --*nEqPt;
    } else {
        eqPtX[*nEqPt - 1] = last.x;
        eqPtY[*nEqPt - 1] = last.y;
    }
}

// |trunc(v)|, the whole-degree size of a turn, kept in double arithmetic: for
// every turn a line can produce (|v| < 2^31) this is exactly the magnitude
// of the truncated integer, and it stays defined for NaN and huge values
// that a caller may have left in the turn buffer.
double wholeDegrees(double v)
{
    return std::fabs(std::trunc(v));
}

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
    eqPtX[0] = line[0].x;
    eqPtY[0] = line[0].y;
    *nEqPt = 2;
    if (nLine <= 0) return;

    PtXY last{};
    const bool completed = walkLine(
        line, nLine, nEqPt, 0.0, [&](double) { return multipleOfSpacing(*nEqPt, spacing); },
        [&](const PtXY &, const PtXY &, const PtXY &q, double, double) {
            eqPtX[*nEqPt - 1] = q.x;
            eqPtY[*nEqPt - 1] = q.y;
            return multipleOfSpacing(*nEqPt + 1, spacing);
        },
        &last);
    if (completed) finishAtLastVertex(eqPtX, eqPtY, nEqPt, last);
}

void BuildEqPtListv(ModuleState &state, const PtXY *line, std::int32_t nLine, double *eqPtX, double *eqPtY,
                    double spacing, std::int32_t *nEqPt, double factor, std::int32_t side)
{
    // A NaN factor passes both tests and stays; the gain then comes out 0.
    double f = factor;
    if (factor < 0.1 || factor > 10.0) f = 1.0;
    const bool sideK = side != 0;
    *nEqPt = 2;
    if (nLine <= 0) return;

    // ---- first pass: the turn at each point of the plain spacing ----
    // Each step runs from the previous point, or from the segment's start
    // vertex for the first point on a segment, so its bearing is that of the
    // segment holding the point (or, for a point exactly on a vertex, that
    // of the zero or tiny vector from the vertex).
    double total = 0;
    double ref = 0;
    PtXY previous{};
    bool onSegment = false;  // a point was taken on the current segment
    PtXY last{};
    walkLine(
        line, nLine, nEqPt, 0.0,
        [&](double) {
            onSegment = false;
            return multipleOfSpacing(*nEqPt, spacing);
        },
        [&](const PtXY &s, const PtXY &e, const PtXY &q, double, double) {
            const PtXY r = onSegment ? previous : s;
            double a = getang(q.x - r.x, q.y - r.y);
            // The sign says which way the segment runs: negated toward larger
            // x, and negated again on side 0.
            if (s.x < e.x) a = -a;
            if (!sideK) a = -a;
            if (*nEqPt == 2 || sgn(ref) != sgn(a)) ref = a;
            const double d = a - ref;
            state.TurnAngBuf[*nEqPt + 1] = d;
            total = wholeDegrees(d) + total;
            previous = q;
            onSegment = true;
            ref = a;
            return multipleOfSpacing(*nEqPt + 1, spacing);
        },
        &last);

    // ---- gain: adjustment per degree of turn ----
    // In exact arithmetic spacing / (20 f); total only decides whether it is
    // 0 (every turn under one degree). The order of operations is kept.
    double h = 0;
    if (total > 0 && f > 0) h = ((total / 20) * spacing / total) / f;

    // Slots 3 .. l hold this call's turns; anything else reads as no turn,
    // so that the result never depends on what an earlier call left behind.
    const std::int32_t l = *nEqPt;
    auto turnAt = [&](std::int64_t slot) { return slot >= 3 && slot <= l ? state.TurnAngBuf[slot] : 0.0; };

    // ---- second pass: place the points ----
    eqPtX[0] = line[0].x;
    eqPtY[0] = line[0].y;
    *nEqPt = 2;
    const bool completed = walkLine(
        line, nLine, nEqPt, spacing,
        // Unlike the first pass, the target carries on from the last point.
        [](double target) { return target; },
        [&](const PtXY &, const PtXY &, const PtXY &q, double cum, double target) {
            eqPtX[*nEqPt - 1] = q.x;
            eqPtY[*nEqPt - 1] = q.y;

            // F: whole spacings up to the segment's END vertex, capped at l on
            // the full quotient. A NaN or negative quotient (spacing <= 0)
            // only reaches slots no first pass writes.
            const double quotient = cum / spacing;
            std::int64_t F = -2;
            if (quotient > l)
                F = l;
            else if (quotient > -2)
                F = static_cast<std::int64_t>(std::trunc(quotient));
            const double A = turnAt(F + 2);
            const double B = turnAt(F + 3);

            // Accumulated, not multiplied: the gaps differ point by point.
            return (target + spacing) + bendAdjustment(h, A, B, spacing);
        },
        &last);
    if (completed) finishAtLastVertex(eqPtX, eqPtY, nEqPt, last);
}

}  // namespace glyphline
