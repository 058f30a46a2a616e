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

}  // namespace

double sphGetbrg(double lon1, double lat1, double lon2, double lat2)
{
    // Longitudes are negated (the formulas below work westward-positive),
    // then multiplied by pi' and divided by 180, in that order.
    const double lam1 = ((-1 * lon1) * kPi) / 180;
    const double phi1 = (lat1 * kPi) / 180;
    const double lam2 = ((-1 * lon2) * kPi) / 180;
    const double phi2 = (lat2 * kPi) / 180;

    const double a = std::sin(phi2) * std::cos(phi1);
    const double b = std::cos(phi2) * std::sin(phi1);
    const double x = a - std::cos(lam1 - lam2) * b;
    const double y = std::cos(phi2) * std::sin(lam1 - lam2);
    const double theta = std::atan2(y, x);
    double c = std::fmod(theta, kTwoPi) * kRadToDeg;
    if (c < 0) c = c + 360;
    return c;
}

std::int32_t sphGetpt(double lon1, double lat1, double dist, double course, double *outLon,
                      double *outLat)
{
    const double a = std::cos(dist) * std::sin(lat1);
    const double b = std::sin(dist) * std::cos(lat1);
    const double phi = std::asin(std::cos(course) * b + a);
    *outLat = phi;

    const double x = std::cos(dist) - std::sin(phi) * std::sin(lat1);
    const double y = std::cos(lat1) * (std::sin(dist) * std::sin(course));
    const double delta = std::atan2(y, x);

    // fmod keeps the dividend's sign; lift negatives into [0, 2 pi').
    double w = std::fmod((lon1 - delta) + kPi, kTwoPi);
    if (w < 0) w = w + kTwoPi;
    *outLon = w - kPi;
    return 1;
}

}  // namespace glyphline
