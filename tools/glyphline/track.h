// Great-circle distances and tracks on the sphere, in the units a user
// gives: degrees of arc (the library's own), or metres and kilometres on a
// sphere of a given radius.
#pragma once

#include <string>

#include "io/shape.h"

namespace gltool {

// The mean radius of the Earth, in metres (IUGG's R1).
inline constexpr double kEarthRadiusMetres = 6371008.8;

struct ArcUnits {
    std::string unit = "deg";  // deg, m or km
    double radiusMetres = kEarthRadiusMetres;

    // A distance in these units as degrees of arc, and back.
    double toArc(double distance) const;
    double fromArc(double degrees) const;
};

// The central angle between two positions (degrees, longitude east
// positive), in degrees of arc.
double arcBetween(double lon1, double lat1, double lon2, double lat2);

// The great circle from (lon, lat) along the initial course `course` for
// `distance` degrees of arc, as points every `spacing` degrees of arc (each
// one the library's destination at that distance) and the end point.
// An InputError naming `where` when that would be more than `maxPoints`.
Line trackAlong(double lon, double lat, double distance, double course, double spacing, std::size_t maxPoints,
                const std::string &where);

}  // namespace gltool
