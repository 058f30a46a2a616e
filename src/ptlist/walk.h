// The walk along a polyline that every point list shares: the exports'
// 20000-point lists (eqptlist.cpp) and the uncapped ones (point_lists.cpp).
// Internal to src/ptlist.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>

#include "glyphline.h"
#include "plane/angle.h"
#include "ptlist/eqptlist.h"

namespace glyphline::ptwalk {

// Where the walk is when it places a point: on segment `segment` (from
// vertex S = line[segment] to E = line[segment + 1]) at Q = E - (E - S) * t,
// with cum the length up to E and target the distance the point was due at.
struct WalkStep {
    std::size_t segment;
    PtXY s, e, q;
    double t, cum, target;
};

// The walk all the builders share. It goes along the line from vertex 0, with
// a 1-based point counter in *counter, and places a point wherever the
// length up to the current segment's end, cum, exceeds the target distance
// (strictly: a point exactly on an inner vertex is placed on the next
// segment of positive length, with t = 1). Each point is computed back from
// the segment's end vertex E:  Q = E - (E - S) * t,  t = (cum - target) / segLen.
//
// How the target moves is the builders' own affair:
//   atSegment(target)  -> the target on entering a segment;
//   atPoint(step)      -> handles the point (the counter is then raised
//                         here) and returns the next target.
// Returns false when the counter passed `cap` and the walk stopped at once;
// otherwise true, with *last set to the line's last vertex. The exports
// count in 32 bits up to their 20000; the vector builders in std::size_t.
template <class Counter, class AtSegment, class AtPoint>
bool walkLine(const PtXY *line, Counter nLine, Counter *counter, Counter cap, double target, AtSegment atSegment,
              AtPoint atPoint, PtXY *last)
{
    PtXY s = line[0];
    double cum = 0;
    for (Counter i = 1; i < nLine; ++i) {
        const PtXY e = line[i];
        const double segLen = std::sqrt((e.x - s.x) * (e.x - s.x) + (e.y - s.y) * (e.y - s.y));
        cum = cum + segLen;
        target = atSegment(target);
        while (cum > target) {
            const double t = (cum - target) / segLen;
            const PtXY q{e.x - (e.x - s.x) * t, e.y - (e.y - s.y) * t};
            target = atPoint(WalkStep{static_cast<std::size_t>(i - 1), s, e, q, t, cum, target});
            ++*counter;
            if (*counter > cap) return false;
        }
        s = e;
    }
    *last = s;
    return true;
}

// The k-th point lies k * spacing along the line: the distance is formed
// afresh from the counter, never by adding up spacings. (Exact for every
// counter below 2^53, so 32- and 64-bit counters give the same distances.)
template <class Counter>
double multipleOfSpacing(Counter counter, double spacing)
{
    return static_cast<double>(counter - 1) * spacing;
}

// The builders below write through an output `out` (the exports' arrays, a
// vector, a mere count): out.put(slot, q, segment, t) stores a point at a
// 0-based slot, always the next one, with its place on the line;
// out.equals(slot, p) compares a stored point with p. They keep their turns
// in a store `turns`: turns.set(slot, d) for the first pass's slots 3, 4, ...
// in turn, turns.get(slot) for a slot the pass wrote.

// The end step: the last vertex is added unless the last point stored
// already equals it exactly in both coordinates.
template <class Counter, class Out>
void finishAtLastVertex(Out &out, Counter *nEqPt, const PtXY &last, std::size_t lastSegment)
{
    if (out.equals(*nEqPt - 2, last))
        --*nEqPt;
    else
        out.put(*nEqPt - 1, last, lastSegment, 0.0);
}

// The segment the last vertex ends (0 for a line of one vertex).
template <class Counter>
std::size_t lastSegmentOf(Counter nLine)
{
    return nLine >= 2 ? static_cast<std::size_t>(nLine - 2) : 0;
}

// |trunc(v)|, the whole-degree size of a turn, kept in double arithmetic: for
// every turn a line can produce (|v| < 2^31) this is exactly the magnitude
// of the truncated integer, and it stays defined for NaN and huge values
// that a caller may have left in the turn buffer.
inline double wholeDegrees(double v)
{
    return std::fabs(std::trunc(v));
}

// The equally spaced list; *nEqPt as BuildEqPtListc leaves it. Returns
// false when the cap ended the list.
template <class Counter, class Out>
bool buildEqual(const PtXY *line, Counter nLine, double spacing, Counter cap, Out &out, Counter *nEqPt)
{
    out.put(Counter{0}, line[0], 0, 1.0);
    *nEqPt = 2;
    if (nLine < 1) return true;

    PtXY last{};
    const bool completed = walkLine(
        line, nLine, nEqPt, cap, 0.0, [&](double) { return multipleOfSpacing(*nEqPt, spacing); },
        [&](const WalkStep &w) {
            out.put(*nEqPt - 1, w.q, w.segment, w.t);
            return multipleOfSpacing(*nEqPt + 1, spacing);
        },
        &last);
    if (completed) finishAtLastVertex(out, nEqPt, last, lastSegmentOf(nLine));
    return completed;
}

// The bend-adjusted list; *nEqPt as BuildEqPtListv leaves it (nothing is
// stored when nLine < 1). firstPassCapped() is called when the first pass
// hit the cap (the export goes on with the turns it has). Returns false
// when the cap ended the second pass.
template <class Counter, class Turns, class Out, class FirstPassCapped>
bool buildBend(const PtXY *line, Counter nLine, double spacing, double factor, bool sideK, Counter cap,
               Turns &turns, Out &out, Counter *nEqPt, FirstPassCapped firstPassCapped)
{
    // A NaN factor passes both tests and stays; the gain then comes out 0.
    double f = factor;
    if (factor < 0.1 || factor > 10.0) f = 1.0;
    *nEqPt = 2;
    if (nLine < 1) return true;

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
    const bool firstCompleted = walkLine(
        line, nLine, nEqPt, cap, 0.0,
        [&](double) {
            onSegment = false;
            return multipleOfSpacing(*nEqPt, spacing);
        },
        [&](const WalkStep &w) {
            const PtXY r = onSegment ? previous : w.s;
            double a = getang(w.q.x - r.x, w.q.y - r.y);
            // The sign says which way the segment runs: negated toward larger
            // x, and negated again on side 0.
            if (w.s.x < w.e.x) a = -a;
            if (!sideK) a = -a;
            if (*nEqPt == 2 || sgn(ref) != sgn(a)) ref = a;
            const double d = a - ref;
            turns.set(*nEqPt + 1, d);
            total = wholeDegrees(d) + total;
            previous = w.q;
            onSegment = true;
            ref = a;
            return multipleOfSpacing(*nEqPt + 1, spacing);
        },
        &last);
    if (!firstCompleted) firstPassCapped();

    // ---- gain: adjustment per degree of turn ----
    // In exact arithmetic spacing / (20 f); total only decides whether it is
    // 0 (every turn under one degree). The order of operations is kept.
    double h = 0;
    if (total > 0 && f > 0) h = ((total / 20) * spacing / total) / f;

    // Slots 3 .. l hold this call's turns; anything else reads as no turn,
    // so that the result never depends on what an earlier call left behind.
    const Counter l = *nEqPt;
    const auto lSlot = static_cast<std::int64_t>(l);
    auto turnAt = [&](std::int64_t slot) { return slot >= 3 && slot <= lSlot ? turns.get(slot) : 0.0; };

    // ---- second pass: place the points ----
    out.put(Counter{0}, line[0], 0, 1.0);
    *nEqPt = 2;
    const bool completed = walkLine(
        line, nLine, nEqPt, cap, spacing,
        // Unlike the first pass, the target carries on from the last point.
        [](double target) { return target; },
        [&](const WalkStep &w) {
            out.put(*nEqPt - 1, w.q, w.segment, w.t);

            // F: whole spacings up to the segment's END vertex, capped at l on
            // the full quotient. A NaN or negative quotient (spacing <= 0)
            // only reaches slots no first pass writes.
            const double quotient = w.cum / spacing;
            std::int64_t F = -2;
            if (quotient > static_cast<double>(l))
                F = lSlot;
            else if (quotient > -2)
                F = static_cast<std::int64_t>(std::trunc(quotient));
            const double A = turnAt(F + 2);
            const double B = turnAt(F + 3);

            // Accumulated, not multiplied: the gaps differ point by point.
            return (w.target + spacing) + bendAdjustment(h, A, B, spacing);
        },
        &last);
    if (completed) finishAtLastVertex(out, nEqPt, last, lastSegmentOf(nLine));
    return completed;
}

}  // namespace glyphline::ptwalk
