#include "plane/intersect.h"

#include <cmath>

namespace glyphline {

namespace {

// Snaps positions within eps of a segment end onto it. The order is part of
// the result: with eps above 0.5 (a taxicab length under 0.0002) a position
// near both ends goes to 0, and at eps = 1 one snapped to 0 goes on to 1.
void snapToEnds(double &t, double &u, double eps1, double eps2)
{
    if (std::fabs(t) <= eps1) t = 0;
    if (std::fabs(u) <= eps2) u = 0;
    if (std::fabs(t - 1) <= eps1) t = 1;
    if (std::fabs(u - 1) <= eps2) u = 1;
}

}  // namespace

std::int32_t LineInters(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                        double y4, std::int32_t mode, double *outX, double *outY)
{
    const double tol = mode >= 2 ? 0.0001 : 0.000001;

    const double dx1 = x2 - x1;
    const double dy1 = y2 - y1;
    const double len1 = std::fabs(dx1) + std::fabs(dy1);
    const double dx2 = x4 - x3;
    const double dy2 = y4 - y3;
    const double len2 = std::fabs(dx2) + std::fabs(dy2);

    // Strict: a taxicab length of exactly 0.0001 is a segment.
    if (len1 < 0.0001) return kInterNone;
    if (len2 < 0.0001) return kInterNone;

    const double eps1 = 0.0001 / len1;
    const double eps2 = 0.0001 / len2;
    const double ex = x3 - x1;
    const double ey = y3 - y1;
    const double det = dx2 * dy1 - dy2 * dx1;

    if (std::fabs(det) > tol) {
        const double r = 1 / det;
        double t = (dx2 * ey - dy2 * ex) * r;
        double u = (dx1 * ey - dy1 * ex) * r;
        // The crossing is written from t before snapping, and also when it
        // then turns out to lie off a segment (code 1000).
        *outX = dx1 * t + x1;
        *outY = dy1 * t + y1;
        if (mode == 0) return kInterCross;
        snapToEnds(t, u, eps1, eps2);
        if (t < 0 || t > 1 || u < 0 || u > 1) return kInterNone;
        return kInterCross;
    }

    // Parallel lines: in mode 0 there is nothing to compute.
    if (mode == 0) return kInterCross;

    // Positions of P3 (t) and P4 (u) along the first segment, measured on its
    // dominant coordinate (x on a tie); L1 >= 0.0001 keeps the divisor non-zero.
    double t;
    double u;
    if (std::fabs(dy1) > std::fabs(dx1)) {
        t = (y3 - y1) / dy1;
        u = (y4 - y1) / dy1;
    } else {
        t = (x3 - x1) / dx1;
        u = (x4 - x1) / dx1;
    }

    // Offset between the two lines: their x for a vertical first segment,
    // otherwise where lines of the first segment's slope through P1 and P3
    // meet the y axis.
    double c1;
    double c2;
    if (dx1 == 0) {
        c1 = x1;
        c2 = x3;
    } else {
        const double s = dy1 / dx1;
        c1 = y1 - s * x1;
        c2 = y3 - s * x3;
    }
    if (std::fabs(c1 - c2) > 0.0001) return kInterDisjoint;

    // u is a position along the first segment, yet it is snapped with the
    // second segment's eps2: hosts see the touching test depend on the order
    // of the second segment's ends, e.g. (0,0)-(1,0) against
    // (101.00005,0)-(1.00005,0) is disjoint but reversed it touches at (1,0).
    snapToEnds(t, u, eps1, eps2);
    if (t < 0 && u < 0) return kInterDisjoint;
    if (t > 1 && u > 1) return kInterDisjoint;

    // 0.5 exactly: at an end of the first segment; below: inside; above: outside.
    const double dT = std::fabs(t - 0.5);
    const double dU = std::fabs(u - 0.5);

    bool touching = false;
    double p = 0;  // position of the touching end
    double o = 0;  // position of the other end
    if (dT == 0.5) {
        touching = true;
        p = t;
        o = u;
    }
    if (dU == 0.5) {  // P4 wins when both ends touch
        touching = true;
        p = u;
        o = t;
    }

    if (!touching) {
        if (dT < 0.5 && dU < 0.5) return kInterSecondInFirst;
        if (dT > 0.5 && dU > 0.5) return kInterFirstInSecond;
        return kInterOverlap;
    }
    // The second segment runs from the shared end into the first one.
    if ((p == 0 && o > 0) || (p == 1 && o < 1)) {
        return (dT > 0.5 || dU > 0.5) ? kInterFirstInSecond : kInterSecondInFirst;
    }
    // They meet at that end only; the point comes from the first segment.
    *outX = (1 - p) * x1 + x2 * p;
    *outY = (1 - p) * y1 + y2 * p;
    return kInterCross;
}

}  // namespace glyphline
