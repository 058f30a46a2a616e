// Draws the arguments of one fuzz case: numbers that include the values
// that break numeric code (zeros of both signs, NaN, infinities, subnormals,
// extremes, the library's own tolerances) as well as ordinary ones.
#pragma once

#include <fuzzer/FuzzedDataProvider.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "glyphline.h"

namespace fuzzinput {

inline double anyDouble(FuzzedDataProvider &in)
{
    static const double kSpecial[] = {0.0,
                                      -0.0,
                                      1.0,
                                      -1.0,
                                      0.5,
                                      2.0,
                                      0.0001,
                                      -0.0001,
                                      0.00005,
                                      0.001,
                                      0.9999,
                                      1.0001,
                                      0.1,
                                      10.0,
                                      180.0,
                                      360.0,
                                      std::numeric_limits<double>::quiet_NaN(),
                                      std::numeric_limits<double>::infinity(),
                                      -std::numeric_limits<double>::infinity(),
                                      std::numeric_limits<double>::denorm_min(),
                                      -std::numeric_limits<double>::denorm_min(),
                                      DBL_MIN,
                                      DBL_MAX,
                                      -DBL_MAX,
                                      1e300,
                                      -1e300,
                                      1e-300,
                                      281474976710656.0};
    switch (in.ConsumeIntegralInRange<int>(0, 3)) {
    case 0:
        return kSpecial[in.ConsumeIntegralInRange<std::size_t>(0, sizeof kSpecial / sizeof kSpecial[0] - 1)];
    case 1: {
        const std::uint64_t bits = in.ConsumeIntegral<std::uint64_t>();
        double d;
        std::memcpy(&d, &bits, sizeof d);
        return d;
    }
    case 2:
        // Small integers and halves: exact coincidences and vertical lines.
        return in.ConsumeIntegralInRange<int>(-8, 8) * 0.5;
    default:
        return in.ConsumeFloatingPointInRange<double>(-1000.0, 1000.0);
    }
}

inline std::int32_t anyInt(FuzzedDataProvider &in, std::int32_t lo, std::int32_t hi)
{
    static const std::int32_t kSpecial[] = {0, 1, -1, 2, -2, 100, INT_MIN, INT_MAX, INT_MIN + 1, INT_MAX - 1};
    if (in.ConsumeBool()) return kSpecial[in.ConsumeIntegralInRange<std::size_t>(0, 9)];
    return in.ConsumeIntegralInRange<std::int32_t>(lo, hi);
}

// Equal bit for bit, or both NaN: which NaN an operation hands on (its sign
// and payload) depends on the order in which the compiler puts the operands
// of a commutative operation, which the language leaves open.
inline bool sameValue(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0 || (std::isnan(a) && std::isnan(b));
}

inline bool samePoints(const PtXY *a, const PtXY *b, std::size_t n)
{
    for (std::size_t i = 0; i < n; ++i)
        if (!sameValue(a[i].x, b[i].x) || !sameValue(a[i].y, b[i].y)) return false;
    return true;
}

inline PtXY anyPoint(FuzzedDataProvider &in)
{
    return PtXY{anyDouble(in), anyDouble(in)};
}

}  // namespace fuzzinput
