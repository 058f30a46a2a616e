// The Bezier sampler transcribed step by step: every weight recomputes three
// factorials and two powers. The library's doBezier must give exactly these
// results; the tests and the benchmark compare against it.
#pragma once

#include <cmath>
#include <cstdint>

#include <glyphline.h>
#include <glyphline/module_state.hpp>
#include <glyphline/plane.hpp>

namespace reference {

// 1 for v > 0, -1 for v < 0, 0 otherwise (both zeros and NaN).
inline std::int32_t sgn(double v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

inline double bezFactorial(std::int32_t n)
{
    if (n == 1 || n <= 0) return 1.0;
    if (n <= 170) return bezFactorial(n - 1) * static_cast<double>(n);
    return 1e20;
}

// The factorial is a parameter only so that a caller that evaluates many
// weights (the fuzz harness) can hand in one that looks up values formed
// once by bezFactorial itself; every other operation stays as written here.
using Factorial = double (*)(std::int32_t);

template <Factorial Fact>
inline double bezBinomialWith(std::int32_t n, std::int32_t k)
{
    const double fn = Fact(n);
    const double fk = Fact(k);
    const double fnk = Fact(n - k);
    return fn / (fnk * fk);
}

template <Factorial Fact>
inline double bezBasisWith(std::int32_t i, std::int32_t n, double t)
{
    if (i == 0 && t == 0.0) return 1.0;
    if (t == 0.0) return 0.0;
    if (i != n && 0.9999 < t && t < 1.0001) return 0.0;
    const double c = bezBinomialWith<Fact>(n, i);
    const double a = std::pow(t, static_cast<double>(i)) * c;
    return std::pow(1 - t, static_cast<double>(n - i)) * a;
}

inline double bezBinomial(std::int32_t n, std::int32_t k) { return bezBinomialWith<bezFactorial>(n, k); }

inline double bezBasis(std::int32_t i, std::int32_t n, double t) { return bezBasisWith<bezFactorial>(i, n, t); }

// For inputs the library accepts (ncp >= 2, wpt >= 1, 0 <= wpt + cpinit,
// *bspsz >= 0); stores to the turn buffer stop at its last slot.
template <Factorial Fact>
inline void doBezierWith(glyphline::ModuleState &st, std::int32_t wpt, std::int32_t *bspsz, PtXY *bsp,
                         std::int32_t ncp, const PtXY *cp, double *maxTurn, double *minDir, double *maxDir,
                         double *runBend, std::int32_t *status)
{
    using glyphline::getang1;
    const std::int32_t n = ncp - 1;
    if (n < 1 || wpt < 1) {
        *status = 101;
        return;
    }
    const double du = 1.0 / static_cast<double>(wpt + st.cpinit);
    double u = 0.0;
    std::int32_t written = 0;
    *maxTurn = 0.0;
    double dirCur = 0.0, dirPrev = 0.0;
    *runBend = 0.0;
    double diffPrev = 0.0;
    std::int32_t runCount = 0;
    double runMax = 0.0;
    double chord = 0.0;
    bool chordSet = false;
    if (*bspsz == 0)
        for (int i = 0; i < 100; ++i) bsp[i].x = 0, bsp[i].y = 0;

    while (u <= 1.0) {
        double x = 0.0, y = 0.0;
        for (std::int32_t j = 0; j <= n; ++j) {
            const double w = bezBasisWith<Fact>(j, n, u);
            x = w * cp[j].x + x;
            y = w * cp[j].y + y;
        }
        if (written == 0) {
            bsp[*bspsz].x = x;
            bsp[*bspsz].y = y;
            *bspsz += 1;
            written += 1;
            u = u + du;
            continue;
        }
        const PtXY P = bsp[*bspsz - 1];
        if (x - 0.0001 < P.x && x + 0.0001 > P.x && y - 0.0001 < P.y && y + 0.0001 > P.y) {
            u = u + du;
            continue;
        }
        if (!chordSet) {
            const double dx = x - bsp[0].x, dy = y - bsp[0].y;
            chord = std::sqrt(dx * dx + dy * dy);
            chordSet = true;
        }
        const std::int32_t k = *bspsz;
        bsp[k].x = x;
        bsp[k].y = y;
        dirPrev = dirCur;
        dirCur = std::fabs(getang1(x - P.x, y - P.y));
        const double turn = std::fabs(dirCur - dirPrev);
        if (k > 1 && k <= 20001) st.TurnAngBuf[k] = turn;
        if (dirPrev != 0 && turn > *maxTurn) *maxTurn = turn;
        if (dirCur < *minDir) *minDir = dirCur;
        if (dirCur > *maxDir) *maxDir = dirCur;
        if (k > 1 && dirPrev != 0 && sgn(diffPrev) == sgn(dirCur - dirPrev)) {
            *runBend = turn + *runBend;
            runCount = runCount + 1;
        } else if (runCount > 0) {
            if (runMax < *runBend) runMax = *runBend;
            *runBend = 0.0;
        }
        diffPrev = dirCur - dirPrev;
        *bspsz += 1;
        written += 1;
        u = u + du;
    }
    if (*runBend > 0 && runMax < *runBend) runMax = *runBend;
    if (runCount == 0)
        *runBend = 0.0;
    else
        *runBend = runMax / runCount;
    if (*runBend < 0.0001) *runBend = 0.0;

    const PtXY E = cp[n];
    const PtXY P = bsp[*bspsz - 1];
    const double dx = E.x - P.x, dy = E.y - P.y;
    const double gap = std::sqrt(dx * dx + dy * dy);
    if (gap > chord * 0.67) {
        bsp[*bspsz] = E;
        *bspsz += 1;
    }
}

inline void doBezier(glyphline::ModuleState &st, std::int32_t wpt, std::int32_t *bspsz, PtXY *bsp, std::int32_t ncp,
                     const PtXY *cp, double *maxTurn, double *minDir, double *maxDir, double *runBend,
                     std::int32_t *status)
{
    doBezierWith<bezFactorial>(st, wpt, bspsz, bsp, ncp, cp, maxTurn, minDir, maxDir, runBend, status);
}

}  // namespace reference
