#include "numbers.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace gltool {

std::string formatNumber(double v, int precision)
{
    char buf[64];
    if (precision <= 0) {
        // to_chars without a precision gives the shortest digits that read
        // back to v; plain decimals over the range people read them in
        // (500000, not 5e+05), exponents beyond it.
        const double a = std::fabs(v);
        const bool plain = a == 0 || (a >= 1e-6 && a < 1e21) || !std::isfinite(v);
        char wide[400];
        const auto r = std::to_chars(wide, wide + sizeof wide, v,
                                     plain ? std::chars_format::fixed : std::chars_format::scientific);
        return std::string(wide, r.ptr);
    }
    std::snprintf(buf, sizeof buf, "%.*g", precision, v);
    return buf;
}

}  // namespace gltool
