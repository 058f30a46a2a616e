// Bezier sampling of a polyline with bend statistics: doBezier and
// kBezierRefused are declared in glyphline/smooth.hpp.
#pragma once

#include <cstdint>

#include <glyphline/smooth.hpp>

#include "module_state.h"

namespace glyphline {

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

}  // namespace glyphline
