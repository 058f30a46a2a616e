// Direction angles of plane vectors: getang and getang1 are declared in
// glyphline/plane.hpp.
#pragma once

#include <cstdint>

#include <glyphline/plane.hpp>

namespace glyphline {

// The library's degree factor: a ten-digit decimal slightly above pi/180.
// Radians become degrees by dividing by it. Callers rely on the exact
// results it gives (the bearing of (1, 1) is 45.00000000015), so it must not
// be replaced by a more precise value.
inline constexpr double DEG2RAD = 0.01745329252;

// 1 for v > 0, -1 for v < 0, 0 otherwise (both zeros and NaN).
std::int32_t sgn(double v);

}  // namespace glyphline
