/*
 * Converts distances to and from degrees of arc, measures the arc between two positions, and lays
 * out points along a great circle. trackAlong works in degrees of arc throughout, so other units
 * go through ArcUnits::toArc first.
 */
#include "track.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "batch.h"
#include "io/errors.h"

namespace gltool {

double ArcUnits::toArc(double distance) const
{
    if (unit == "deg") return distance;
    // Any unit other than deg and km counts as metres. With the default radius, 111.195 km is
    // about 1 degree.
    const double radius = unit == "km" ? radiusMetres / 1000 : radiusMetres;
    return distance / radius * (180 / std::numbers::pi);
}

double ArcUnits::fromArc(double degrees) const
{
    if (unit == "deg") return degrees;
    const double radius = unit == "km" ? radiusMetres / 1000 : radiusMetres;
    return degrees * (std::numbers::pi / 180) * radius;
}

double arcBetween(double lon1, double lat1, double lon2, double lat2)
{
    const double r = std::numbers::pi / 180;
    const double s1 = std::sin((lat2 - lat1) * r / 2), s2 = std::sin((lon2 - lon1) * r / 2);
    // The haversine formula, which stays accurate for small distances. Near antipodes rounding can
    // push h just above 1, where asin would give NaN, hence the min.
    const double h = s1 * s1 + std::cos(lat1 * r) * std::cos(lat2 * r) * s2 * s2;
    return 2 * std::asin(std::sqrt(std::min(1.0, h))) / r;
}

Line trackAlong(double lon, double lat, double distance, double course, double spacing, std::size_t maxPoints,
                const std::string &where)
{
    // Distance 10 with spacing 3 gives 4 steps: points at 0, 3, 6 and 9, then the end at 10.
    double steps = std::ceil(std::fabs(distance) / spacing);
    // A distance that is a whole number of spacings up to a rounding ends
    // on its last spacing, not a rounding past it.
    if (steps > 1 && (steps - 1) * spacing >= std::fabs(distance) * (1 - 1e-9)) steps -= 1;
    // Written as a negation so that NaN, as from 0 / 0, is refused too, before the conversion to
    // an integer. A track has steps + 1 points.
    if (!(steps < static_cast<double>(maxPoints)))
        throw InputError(where + ": the track would get more than " + std::to_string(maxPoints) +
                         " points; use a larger spacing");
    const auto n = static_cast<std::size_t>(steps);
    Line line{PtXY{lon, lat}};
    const double sign = distance < 0 ? -1 : 1;
    for (std::size_t k = 1; k < n; ++k) {
        const auto [x, y] = destinationDegrees(lon, lat, sign * spacing * static_cast<double>(k), course);
        line.push_back(PtXY{x, y});
    }
    if (n > 0) {
        // The end is computed from the distance itself, not from a multiple of the spacing, so it
        // carries no error from the steps.
        const auto [x, y] = destinationDegrees(lon, lat, distance, course);
        line.push_back(PtXY{x, y});
    }
    // A zero distance repeats the start, so the line still has two points.
    if (line.size() == 1) line.push_back(line.front());
    return line;
}

}  // namespace gltool
