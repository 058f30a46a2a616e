// Great-circle course and destination in degrees, longitudes east positive.
#include <numbers>

#include <glyphline/great_circle.hpp>

namespace glyphline {

namespace {
constexpr double kDegree = std::numbers::pi / 180;
}

double courseDegrees(double lon1, double lat1, double lon2, double lat2)
{
    return sphGetbrg(lon1, lat1, lon2, lat2);
}

std::pair<double, double> destinationDegrees(double lon, double lat, double distance, double course)
{
    // sphGetpt works in radians with longitudes positive westward.
    double outLon = 0, outLat = 0;
    sphGetpt(-lon * kDegree, lat * kDegree, distance * kDegree, course * kDegree, &outLon, &outLat);
    // (+ 0.0 turns a longitude of -0 into 0.)
    return {-outLon / kDegree + 0.0, outLat / kDegree};
}

}  // namespace glyphline
