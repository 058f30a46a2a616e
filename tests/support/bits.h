// Bit-level comparisons and the special values the tests feed the library.
#pragma once

#include <cstring>
#include <limits>

inline constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
inline constexpr double kInf = std::numeric_limits<double>::infinity();

// The same double to the bit: tells -0 from +0 and one NaN from another.
inline bool sameBits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}
