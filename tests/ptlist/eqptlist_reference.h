// The two point lists transcribed step by step: one loop per pass, the
// counter in *nEqPt, every target formed where the definition forms it. The
// library's BuildEqPtListc and BuildEqPtListv must give exactly these
// results; the tests compare against them.
//
// Changed from the steps as first defined, as the library changes them:
// a lookup of a turn slot that this call's first pass did not write (or one
// outside 0 .. 20001) reads 0.0, and the whole-degree size of a turn that
// does not fit an integer (NaN, huge) is taken in floating point.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "glyphline.h"
#include "module_state.h"
#include "plane/angle.h"

namespace reference {

inline void BuildEqPtListc(const PtXY *line, std::int32_t nLine, double *eqPtX, double *eqPtY, double spacing,
                           std::int32_t *nEqPt)
{
    PtXY S = line[0];
    eqPtX[0] = S.x;
    eqPtY[0] = S.y;
    double cum = 0;
    *nEqPt = 2;
    if (nLine <= 0) return;
    for (std::int32_t i = 1; i <= nLine - 1; ++i) {
        const PtXY E = line[i];
        const double segLen = std::sqrt((E.x - S.x) * (E.x - S.x) + (E.y - S.y) * (E.y - S.y));
        cum = cum + segLen;
        double target = static_cast<double>(*nEqPt - 1) * spacing;
        while (cum > target) {
            const double t = (cum - target) / segLen;
            eqPtX[*nEqPt - 1] = E.x - (E.x - S.x) * t;
            eqPtY[*nEqPt - 1] = E.y - (E.y - S.y) * t;
            *nEqPt = *nEqPt + 1;
            target = static_cast<double>(*nEqPt - 1) * spacing;
            if (*nEqPt > 20000) return;
        }
        S = E;
    }
    if (eqPtX[*nEqPt - 2] == S.x && eqPtY[*nEqPt - 2] == S.y) {
        *nEqPt = *nEqPt - 1;
    } else {
        eqPtX[*nEqPt - 1] = S.x;
        eqPtY[*nEqPt - 1] = S.y;
    }
}

// |trunc(v)| as an integer converted to double; in floating point where the
// integer would not exist.
inline double wholeDegrees(double v)
{
    if (std::isfinite(v) && std::fabs(v) < 2147483647.0) {
        const std::int32_t k = static_cast<std::int32_t>(v);
        return static_cast<double>(k < 0 ? -k : k);
    }
    return std::fabs(std::trunc(v));
}

inline void BuildEqPtListv(glyphline::ModuleState &st, const PtXY *line, std::int32_t nLine, double *eqPtX,
                           double *eqPtY, double spacing, std::int32_t *nEqPt, double factor, std::int32_t side)
{
    using glyphline::getang;
    using glyphline::sgn;
    double f = factor;
    if (factor < 0.1 || factor > 10.0) f = 1.0;
    const std::int32_t K = side != 0 ? 1 : 0;
    PtXY S = line[0];
    double cum = 0;
    *nEqPt = 2;
    double total = 0;
    if (nLine <= 0) return;

    // Which slots this call's first pass wrote.
    std::vector<bool> written(glyphline::kTurnAngSlots, false);

    // First pass.
    bool firstPassDone = false;
    double ref = 0;
    for (std::int32_t i = 1; i <= nLine - 1 && !firstPassDone; ++i) {
        const PtXY E = line[i];
        const double segLen = std::sqrt((E.x - S.x) * (E.x - S.x) + (E.y - S.y) * (E.y - S.y));
        cum = cum + segLen;
        double target = static_cast<double>(*nEqPt - 1) * spacing;
        PtXY R = S;
        while (cum > target) {
            const double t = (cum - target) / segLen;
            PtXY Q;
            Q.x = E.x - (E.x - S.x) * t;
            Q.y = E.y - (E.y - S.y) * t;
            double a = getang(Q.x - R.x, Q.y - R.y);
            if (S.x < E.x) a = -a;
            if (K == 0) a = -a;
            if (*nEqPt == 2)
                ref = a;
            else if (sgn(ref) != sgn(a))
                ref = a;
            const double d = a - ref;
            st.TurnAngBuf[*nEqPt + 1] = d;
            written[static_cast<std::size_t>(*nEqPt + 1)] = true;
            total = wholeDegrees(d) + total;
            *nEqPt = *nEqPt + 1;
            target = static_cast<double>(*nEqPt - 1) * spacing;
            if (*nEqPt > 20000) {
                firstPassDone = true;
                break;
            }
            R = Q;
            ref = a;
        }
        S = E;
    }

    // Gain.
    double h;
    if (total > 0 && f > 0)
        h = ((total / 20) * spacing / total) / f;
    else
        h = 0;

    auto slot = [&](double F, int offset) {
        // F is a whole number here (or l); slots outside the buffer or not
        // written by this call read 0.
        const double at = F + offset;
        if (!(at >= 0 && at < glyphline::kTurnAngSlots)) return 0.0;
        const auto k = static_cast<std::size_t>(at);
        return written[k] ? st.TurnAngBuf[k] : 0.0;
    };

    // Second pass.
    const std::int32_t l = *nEqPt;
    S = line[0];
    eqPtX[0] = S.x;
    eqPtY[0] = S.y;
    cum = 0;
    *nEqPt = 2;
    double target = spacing;
    for (std::int32_t i = 1; i <= nLine - 1; ++i) {
        const PtXY E = line[i];
        const double segLen = std::sqrt((E.x - S.x) * (E.x - S.x) + (E.y - S.y) * (E.y - S.y));
        cum = cum + segLen;
        while (cum > target) {
            const double t = (cum - target) / segLen;
            eqPtX[*nEqPt - 1] = E.x - (E.x - S.x) * t;
            eqPtY[*nEqPt - 1] = E.y - (E.y - S.y) * t;
            // F = trunc(cum / spacing), limited to l on the full quotient.
            double F = std::trunc(cum / spacing);
            if (F > l) F = l;
            const double A = slot(F, 2);
            const double B = slot(F, 3);
            double adj = h * A;
            if (wholeDegrees(B) > wholeDegrees(A) && sgn(B) == sgn(A)) adj = h * B;
            if (adj < -0.3 * spacing)
                adj = -0.3 * spacing;
            else if (adj > 0.3 * spacing)
                adj = 0.3 * spacing;
            *nEqPt = *nEqPt + 1;
            target = (target + spacing) + adj;
            if (*nEqPt > 20000) return;
        }
        S = E;
    }
    if (eqPtX[*nEqPt - 2] == S.x && eqPtY[*nEqPt - 2] == S.y) {
        *nEqPt = *nEqPt - 1;
    } else {
        eqPtX[*nEqPt - 1] = S.x;
        eqPtY[*nEqPt - 1] = S.y;
    }
}

}  // namespace reference
