#include "plane/rotate.h"

#include <cmath>

#include "plane/angle.h"

namespace glyphline {

std::int32_t RotateNode(double *x, double *y, double len, double dang)
{
    // Counter-clockwise angle from +x, in [0, 360).
    double a = 90 - getang(*x, *y);
    if (a < 0) a = a + 360;

    // Reduced once only: a large dang leaves c above 360 and a negative one
    // leaves it negative; the quadrant rows below still place both.
    double c = a + dang;
    if (c > 360) c = c - 360;

    // Each quadrant passes its own complementary angle to sin or cos. The
    // results agree with len*cos(c), len*sin(c) only up to the last digits,
    // and callers see exactly these digits, so the rows stay as they are.
    double nx;
    double ny;
    if (c < 90) {
        nx = std::cos(c * DEG2RAD) * len;
        ny = std::sin(c * DEG2RAD) * len;
    } else if (c < 180) {
        nx = std::cos((180 - c) * DEG2RAD) * (-len);
        ny = std::sin((180 - c) * DEG2RAD) * len;
    } else if (c < 270) {
        nx = std::sin((270 - c) * DEG2RAD) * (-len);
        ny = std::cos((270 - c) * DEG2RAD) * (-len);
    } else {
        nx = std::cos((360 - c) * DEG2RAD) * len;
        ny = std::sin((360 - c) * DEG2RAD) * (-len);
    }
    *x = nx;
    *y = ny;
    return 1;
}

double GetSegLen(double acc, double x1, double y1, double x2, double y2)
{
    const double dx = x1 - x2;
    const double dy = y1 - y2;
    const double d = std::sqrt(dx * dx + dy * dy);
    return d * 100000 + acc;
}

}  // namespace glyphline
