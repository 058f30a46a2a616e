// The exports without arrays transcribed step by step, each operation and
// comparison as defined, with the library's constants: direction angles,
// rotation, segment length, line intersection and the great-circle pair.
// The exports must give exactly these results (the same C library
// underneath); the tests compare them on seeded inputs. Nothing here calls
// the library.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>

namespace reference {

// Recomputes planar and great-circle results in plain doubles, sharing no state but the rounded
// constants. RotateNode starts from getang; the other calculations stand on their own. Because
// results are compared exactly, regrouping a product or using more digits of pi would move the
// last bits. HostileDoubles supplies inputs that depend on its seed and the order of draws.
inline constexpr double kDeg2Rad = 0.01745329252;

inline std::int32_t sgn(double v)
{
    if (v > 0) return 1;
    if (v < 0) return -1;
    return 0;
}

// Bearing in degrees clockwise from +y. atan2 counts anticlockwise from +x, hence 90 - t, or 450 -
// t in the upper left quarter to avoid a negative: (-1, 1) has t = 135 and gives 315. A zero
// vector gives 90.
inline double getang(double dx, double dy)
{
    double r;
    if (dx == 0) {
        const std::int32_t s = sgn(dy);
        r = static_cast<double>((1 - s) * 90);
    } else if (dy != 0) {
        const double t = std::atan2(dy, dx) / kDeg2Rad;
        if (dx > 0 || dy < 0)
            r = 90 - t;
        else
            r = 450 - t;
    } else if (dx > 0) {
        r = 90;
    } else {
        r = 270;
    }
    if (std::fabs(r) < 0.001) r = 0;
    return r;
}

// Direction of a line whichever way it is walked: (1, 1) gives 45, and (-1, -1) gives 270 + 135 =
// 405, less 2 * 180, also 45. Straight down stays 180, since only larger values are reduced, while
// straight up is 0.
inline double getang1(double dx, double dy)
{
    double r;
    if (dx == 0) {
        const std::int32_t s = sgn(dy);
        r = static_cast<double>((1 - s) * 90);
    } else if (dy != 0) {
        const double t = std::atan2(dy, dx) / kDeg2Rad;
        if (dx > 0)
            r = 90 - t;
        else
            r = 270 - t;
    } else if (dx > 0) {
        r = 90;
    } else {
        r = 270;
    }
    if (r > 180) {
        const std::int32_t k = static_cast<std::int32_t>(r / 180);
        r = r - static_cast<double>(k) * 180;
    }
    if (std::fabs(r) < 0.001) r = 0;
    return r;
}

inline std::int32_t RotateNode(double *x, double *y, double len, double dang)
{
    const double b = getang(*x, *y);
    double a = 90 - b;
    if (a < 0) a = a + 360;
    double c = a + dang;
    // Exactly 360 is kept and lands in the last branch, where 360 - c is 0.
    if (c > 360) c = c - 360;
    double nx, ny;
    if (c < 90) {
        nx = std::cos(c * kDeg2Rad) * len;
        ny = std::sin(c * kDeg2Rad) * len;
    } else if (90 <= c && c < 180) {
        nx = std::cos((180 - c) * kDeg2Rad) * (-len);
        ny = std::sin((180 - c) * kDeg2Rad) * len;
    } else if (180 <= c && c < 270) {
        nx = std::sin((270 - c) * kDeg2Rad) * (-len);
        ny = std::cos((270 - c) * kDeg2Rad) * (-len);
    } else {
        // c >= 270, and a NaN c, for which no row's condition holds; every
        // row gives NaN for it.
        nx = std::cos((360 - c) * kDeg2Rad) * len;
        ny = std::sin((360 - c) * kDeg2Rad) * (-len);
    }
    *x = nx;
    *y = ny;
    return 1;
}

inline double GetSegLen(double acc, double x1, double y1, double x2, double y2)
{
    const double dx = x1 - x2;
    const double dy = y1 - y2;
    const double d = std::sqrt(dx * dx + dy * dy);
    // acc is added after scaling: (0, 0) to (3, 4) with acc 2 gives 500002.
    return d * 100000 + acc;
}

// Returns 1 for a single point, 1000 for a too-short segment or no crossing within both, 1001 for
// parallel segments that do not meet, and 1002 to 1004 for overlaps.
inline std::int32_t LineInters(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                               double y4, std::int32_t mode, double *outX, double *outY)
{
    std::int32_t code = 1000;
    const double tol = mode >= 2 ? 0.0001 : 0.000001;
    const double dx1 = x2 - x1, dy1 = y2 - y1, L1 = std::fabs(dx1) + std::fabs(dy1);
    const double dx2 = x4 - x3, dy2 = y4 - y3, L2 = std::fabs(dx2) + std::fabs(dy2);
    if (L1 < 0.0001) return code;
    if (L2 < 0.0001) return code;
    // Turns 0.0001 in coordinates into a fraction of each segment: with L1 = 10, a t within
    // 0.00001 of 0 or 1 snaps to that end.
    const double eps1 = 0.0001 / L1, eps2 = 0.0001 / L2;
    const double ex = x3 - x1, ey = y3 - y1;
    const double p1 = dx2 * dy1, p2 = dy2 * dx1;
    const double det = p1 - p2;
    code = 1;
    auto snap = [&](double &t, double &u) {
        if (std::fabs(t) <= eps1) t = 0;
        if (std::fabs(u) <= eps2) u = 0;
        if (std::fabs(t - 1) <= eps1) t = 1;
        if (std::fabs(u - 1) <= eps2) u = 1;
    };
    if (std::fabs(det) > tol) {
        const double r = 1 / det;
        // t and u are the crossing's positions along the first and second segment. The point uses
        // t before snapping and is written even if 1000 follows.
        double t = (dx2 * ey - dy2 * ex) * r;
        double u = (dx1 * ey - dy1 * ex) * r;
        *outX = dx1 * t + x1;
        *outY = dy1 * t + y1;
        if (mode == 0) return code;
        snap(t, u);
        if (t < 0 || t > 1 || u < 0 || u > 1) return 1000;
        return code;
    }
    if (mode == 0) return code;
    double t, u;
    // From here t and u place P3 and P4 along the first segment. Dividing by its larger component
    // keeps the divisor away from zero.
    if (std::fabs(dy1) > std::fabs(dx1)) {
        t = (y3 - y1) / dy1;
        u = (y4 - y1) / dy1;
    } else {
        t = (x3 - x1) / dx1;
        u = (x4 - x1) / dx1;
    }
    double c1, c2;
    if (dx1 == 0) {
        c1 = x1;
        c2 = x3;
    } else {
        const double s = dy1 / dx1;
        c1 = y1 - s * x1;
        c2 = y3 - s * x3;
    }
    if (std::fabs(c1 - c2) > 0.0001) return 1001;
    snap(t, u);
    if (t < 0 && u < 0) return 1001;
    if (t > 1 && u > 1) return 1001;
    // Distance from the first segment's middle: below 0.5 is inside, above is outside. The exact
    // tests for 0.5 rely on snap having set ends to 0 or 1.
    const double dT = std::fabs(t - 0.5), dU = std::fabs(u - 0.5);
    int touching = 0;  // 0 none, 3 P3, 4 P4
    double p = 0, o = 0;
    if (dT == 0.5) touching = 3, p = t, o = u;
    if (dU == 0.5) touching = 4, p = u, o = t;
    if (touching == 0) {
        if (dT < 0.5 && dU < 0.5) return 1002;
        if (dT > 0.5 && dU > 0.5) return 1003;
        return 1004;
    }
    // With p = 0, o = 0.6 overlaps inside and gives 1002, o = 2 passes the far end and gives 1003,
    // and o = -1 shares just the point.
    if ((p == 0 && o > 0) || (p == 1 && o < 1)) {
        if (dT > 0.5 || dU > 0.5) return 1003;
        return 1002;
    }
    *outX = (1 - p) * x1 + x2 * p;
    *outY = (1 - p) * y1 + y2 * p;
    return 1;
}

inline constexpr double kPi = 3.14159265358979;
inline constexpr double kTwoPi = 6.28318530717958;

inline double sphGetbrg(double lon1, double lat1, double lon2, double lat2)
{
    const double l1 = ((-1 * lon1) * kPi) / 180;
    const double p1 = (lat1 * kPi) / 180;
    const double l2 = ((-1 * lon2) * kPi) / 180;
    const double p2 = (lat2 * kPi) / 180;
    const double A = std::sin(p2) * std::cos(p1);
    const double B = std::cos(p2) * std::sin(p1);
    const double x = A - std::cos(l1 - l2) * B;
    const double y = std::cos(p2) * std::sin(l1 - l2);
    const double theta = std::atan2(y, x);
    const double r = std::fmod(theta, kTwoPi);
    double c = r * 57.29577951308238;
    if (c < 0) c = c + 360;
    return c;
}

// Angles and dist are in radians, and longitude falls towards course pi/2: from (0, 0) with dist
// 0.1, outLon is about -0.1.
inline std::int32_t sphGetpt(double lon1, double lat1, double dist, double course, double *outLon, double *outLat)
{
    const double A = std::cos(dist) * std::sin(lat1);
    const double B = std::sin(dist) * std::cos(lat1);
    const double phi = std::asin(std::cos(course) * B + A);
    *outLat = phi;
    const double x = std::cos(dist) - std::sin(phi) * std::sin(lat1);
    const double y = std::cos(lat1) * (std::sin(dist) * std::sin(course));
    const double delta = std::atan2(y, x);
    // fmod keeps the sign of its dividend, so negatives are lifted before pi is taken off again:
    // lon1 = 3 with delta = -0.3 wraps to about -2.983.
    double w = std::fmod((lon1 - delta) + kPi, kTwoPi);
    if (w < 0) w = w + kTwoPi;
    *outLon = w - kPi;
    return 1;
}

// Numbers as hosts hand them in, and now and then one no host should send:
// map coordinates, a coarse grid (exact ties and zeros), tiny, huge,
// subnormal, signed zeros, infinities and NaN.
struct HostileDoubles {
    std::mt19937_64 rng;
    explicit HostileDoubles(std::uint64_t seed) : rng(seed) {}
    double unit() { return std::uniform_real_distribution<double>(0, 1)(rng); }
    double in(double lo, double hi) { return lo + (hi - lo) * unit(); }
    double operator()(double scale)
    {
        // Five of the 24 outcomes are special and the rest are ordinary. Adding a draw to a case
        // shifts every later value for the same seed.
        switch (rng() % 24) {
        case 0: return static_cast<double>(static_cast<int>(rng() % 9) - 4);
        case 1: return (rng() & 1) ? 0.0 : -0.0;
        case 2: return in(-1e-9, 1e-9);
        case 3: return in(-1e300, 1e300);
        case 4: {
            const double v[] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                                -std::numeric_limits<double>::infinity(), std::numeric_limits<double>::max(),
                                -std::numeric_limits<double>::denorm_min(), 1e-310, 1e-4, 0.0001 + 1e-19};
            return v[rng() % 8];
        }
        default: return in(-scale, scale);
        }
    }
};

}  // namespace reference
