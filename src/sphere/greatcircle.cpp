#include "sphere/greatcircle.h"

#include <cmath>

namespace glyphline {

namespace {

// The library's own values of pi, 2 pi and 180/pi. Results are defined with
// these fifteen-digit constants (due east comes out as 90.00000000000009),
// so they are not to be replaced by full-precision ones.
constexpr double kPi = 3.14159265358979;
constexpr double kTwoPi = 6.28318530717958;
constexpr double kRadToDeg = 57.29577951308238;

// fmod(x, kTwoPi). fmod is exact, and for |x| below the divisor its result is
// x itself (zeros keep their sign), so the call is made only when it can
// change something: the result is the same double either way.
double remainderTwoPi(double x)
{
    if (std::fabs(x) < kTwoPi) return x;
    return std::fmod(x, kTwoPi);
}

}  // namespace

double sphGetbrg(double lon1, double lat1, double lon2, double lat2)
{
    // Longitudes are negated (the formulas below work westward-positive),
    // then multiplied by pi' and divided by 180, in that order.
    const double lam1 = ((-1 * lon1) * kPi) / 180;
    const double phi1 = (lat1 * kPi) / 180;
    const double lam2 = ((-1 * lon2) * kPi) / 180;
    const double phi2 = (lat2 * kPi) / 180;

    // Each sine and cosine is taken once and reused: the same call gives the
    // same value, so this changes nothing in the result.
    const double cosPhi2 = std::cos(phi2);
    const double a = std::sin(phi2) * std::cos(phi1);
    const double b = cosPhi2 * std::sin(phi1);
    const double x = a - std::cos(lam1 - lam2) * b;
    const double y = cosPhi2 * std::sin(lam1 - lam2);
    // The angle is then reduced modulo 2 pi' and turned into degrees. atan2
    // returns at most pi in magnitude, below 2 pi', and fmod of a dividend
    // smaller than its divisor is that dividend itself (zeros keep their
    // sign, NaN stays NaN): the reduction never changes a bit here, so it
    // is not taken.
    const double theta = std::atan2(y, x);
    double c = theta * kRadToDeg;
    if (c < 0) c = c + 360;
    return c;
}

std::int32_t sphGetpt(double lon1, double lat1, double dist, double course, double *outLon,
                      double *outLat)
{
    // Each sine and cosine is taken once and reused (same value each time).
    const double cosDist = std::cos(dist);
    const double sinDist = std::sin(dist);
    const double sinLat1 = std::sin(lat1);
    const double cosLat1 = std::cos(lat1);
    const double a = cosDist * sinLat1;
    const double b = sinDist * cosLat1;
    const double phi = std::asin(std::cos(course) * b + a);
    *outLat = phi;

    const double x = cosDist - std::sin(phi) * sinLat1;
    const double y = cosLat1 * (sinDist * std::sin(course));
    const double delta = std::atan2(y, x);

    // fmod keeps the dividend's sign; lift negatives into [0, 2 pi').
    double w = remainderTwoPi((lon1 - delta) + kPi);
    if (w < 0) w = w + kTwoPi;
    *outLon = w - kPi;
    return 1;
}

}  // namespace glyphline
