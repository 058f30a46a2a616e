// Great-circle course and destination on a sphere.
//
// sphGetbrg and sphGetpt compute, bit for bit, what the C exports of the same
// names compute (glyphline.h gives their special cases); courseDegrees and
// destinationDegrees are the same two operations in the units map data comes
// in: degrees throughout, longitudes positive eastward, distances as degrees
// of arc (the central angle; multiply by the sphere's radius times pi / 180
// for a length). None of these functions allocates, throws or keeps state,
// and none validates its numbers: latitudes beyond +-90 and non-finite
// values give whatever the arithmetic gives.
#pragma once

#include <cstdint>
#include <utility>

#include <glyphline/export.hpp>

namespace glyphline {

// Initial course from (lon1, lat1) to (lon2, lat2), degrees in and out,
// longitudes positive eastward; result in [0, 360], -0 included (see
// sphGetbrg in glyphline.h for the cases that give exactly 360 and -0).
GLYPHLINE_CXX_API double sphGetbrg(double lon1, double lat1, double lon2, double lat2);

// Destination after the central angle dist along the initial course, all in
// RADIANS, longitudes positive WESTWARD. Writes *outLat, then *outLon, the
// latter in [-pi', pi'). Always returns 1.
GLYPHLINE_CXX_API std::int32_t sphGetpt(double lon1, double lat1, double dist, double course, double *outLon,
                                        double *outLat);

// Initial course from (lon1, lat1) to (lon2, lat2), in degrees clockwise from
// north; longitudes east positive. The same value as sphGetbrg.
GLYPHLINE_CXX_API double courseDegrees(double lon1, double lat1, double lon2, double lat2);

// The point reached from (lon, lat) after `distance` degrees of arc along the
// initial course `course` (degrees clockwise from north), as (longitude,
// latitude) in degrees, longitude east positive, within -180 .. 180 up to
// the rounding of the conversion (a longitude of -0 comes back as 0). Computed by
// sphGetpt, with the conversions to and from radians and westward longitudes
// done here.
GLYPHLINE_CXX_API std::pair<double, double> destinationDegrees(double lon, double lat, double distance,
                                                               double course);

}  // namespace glyphline
