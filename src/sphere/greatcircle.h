// Great-circle course and destination on a sphere.
#pragma once

#include <cstdint>

namespace glyphline {

// Initial course from (lon1, lat1) to (lon2, lat2), degrees in and out,
// longitudes positive eastward; result in [0, 360], -0 included (see the
// public header for the cases that give exactly 360 and -0).
double sphGetbrg(double lon1, double lat1, double lon2, double lat2);

// Destination after the central angle dist along the initial course, all in
// radians, longitudes positive WESTWARD. Writes *outLat, then *outLon, the
// latter in [-pi', pi'). Always returns 1.
std::int32_t sphGetpt(double lon1, double lat1, double dist, double course, double *outLon,
                      double *outLat);

}  // namespace glyphline
