// The package's units for great-circle destinations, shared by the module's
// entry points and the native program its results are compared with.
#pragma once

#include <numbers>
#include <utility>

#include <glyphline/great_circle.hpp>

namespace glyphline::js {

inline constexpr double kDegree = std::numbers::pi / 180;

// (lon, lat) in degrees, east positive, reached from (lon, lat) after
// `distance` along the initial `course` (degrees clockwise from north) on a
// sphere of `radius`, distance and radius in one unit. sphGetpt takes the
// central angle in radians, so distance / radius goes in as it is.
inline std::pair<double, double> destination(double lon, double lat, double course, double distance, double radius)
{
    double outLon = 0, outLat = 0;
    sphGetpt(-lon * kDegree, lat * kDegree, distance / radius, course * kDegree, &outLon, &outLat);
    // (+ 0.0 turns a longitude of -0 into 0.)
    return {-outLon / kDegree + 0.0, outLat / kDegree};
}

}  // namespace glyphline::js
