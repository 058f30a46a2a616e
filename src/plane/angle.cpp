#include "plane/angle.h"

#include <cmath>

namespace glyphline {

std::int32_t sgn(double v)
{
    if (v > 0) return 1;
    if (v < 0) return -1;
    return 0;
}

namespace {

// Bearing of a vertical (or zero) vector: 0 up, 180 down, 90 for (0, 0).
// The bracket is integer arithmetic, converted once at the end.
double verticalBearing(double dy)
{
    return static_cast<double>((1 - sgn(dy)) * 90);
}

// Arc-tangent angle in the library's degrees (divided by DEG2RAD, which makes
// it slightly short of the true angle).
double atanDegrees(double dx, double dy)
{
    return std::atan2(dy, dx) / DEG2RAD;
}

double snapNearZero(double r)
{
    return std::fabs(r) < 0.001 ? 0.0 : r;
}

}  // namespace

double getang(double dx, double dy)
{
    double r;
    if (dx == 0) {
        r = verticalBearing(dy);
    } else if (dy != 0) {
        const double t = atanDegrees(dx, dy);
        // North-west quadrant is measured from 450 so it lands in 270..360;
        // a hair west of north that gives slightly above 360, kept as is.
        r = (dx > 0 || dy < 0) ? 90 - t : 450 - t;
    } else {
        r = dx > 0 ? 90 : 270;
    }
    return snapNearZero(r);
}

double getang1(double dx, double dy)
{
    double r;
    if (dx == 0) {
        r = verticalBearing(dy);
    } else if (dy != 0) {
        const double t = atanDegrees(dx, dy);
        r = dx > 0 ? 90 - t : 270 - t;
    } else {
        r = dx > 0 ? 90 : 270;
    }
    // Fold by value: values in (180, 360) lose 180, values from 360 lose 360.
    // Exactly 180 (straight down) stays. r never exceeds about 450, so the
    // quotient fits an int; NaN fails the test and passes through.
    if (r > 180) {
        const int k = static_cast<int>(r / 180);
        r = r - static_cast<double>(k) * 180;
    }
    return snapNearZero(r);
}

}  // namespace glyphline
