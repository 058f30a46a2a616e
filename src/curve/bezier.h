// Bezier sampling of a polyline with bend statistics.
#pragma once

#include <cstdint>

#include "glyphline.h"
#include "module_state.h"

namespace glyphline {

inline constexpr std::int32_t kBezierRefused = 101;

// The parameter a curve is sampled at: 0, then 1/N added again and again
// while it stays at or below 1, and never more than N + 1 values. The sum's
// rounding errors land its last value off 1 (N = 10 gives 11 values, N = 9
// only 9); from N of about 1.9e8 they add up to a step or more, and the sum
// would stay at or below 1 beyond its (N + 1)-th value (N = 272430872: for
// N + 3 values), where the values stop.
class BezierParameter {
public:
    // steps >= 0; 0 gives the single value 0.
    explicit BezierParameter(std::int64_t steps) : du_(1.0 / static_cast<double>(steps)), left_(steps + 1) {}

    bool more() const { return u_ <= 1.0 && left_ > 0; }
    double value() const { return u_; }
    void advance()
    {
        u_ = u_ + du_;
        --left_;
    }

private:
    double du_;
    double u_ = 0.0;
    std::int64_t left_;
};

// Samples the Bezier curve whose control points are cp[0 .. ncp-1] at the
// values of BezierParameter(N) (N = wpt + state.cpinit), appends the
// samples that do not repeat the array's last point to bsp from slot *bspsz
// on, and reports the bend statistics through maxTurn, minDir, maxDir and
// runBend. The turn at each appended point (from the call's second one on,
// at slots 2 .. 20001) goes to state.TurnAngBuf. The last control point is
// appended when the samples stopped short of it by more than 0.67 of the
// first chord.
//
// Refused with *status = 101, and nothing else written, when ncp < 2,
// wpt < 1, N is negative or beyond 32 bits, *bspsz is negative, or the
// count would overflow. *status is not written otherwise.
void doBezier(ModuleState &state, std::int32_t wpt, std::int32_t *bspsz, PtXY *bsp, std::int32_t ncp,
              const PtXY *cp, double *maxTurn, double *minDir, double *maxDir, double *runBend,
              std::int32_t *status);

}  // namespace glyphline
