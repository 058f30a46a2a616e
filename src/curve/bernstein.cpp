#include "curve/bernstein.h"

#include <array>
#include <cmath>

namespace glyphline {

namespace {

constexpr std::int32_t kMaxExactFactorial = 170;

// The factorials 0! .. 170!, multiplied out at compile time in the same
// order as the running product (2, then 2*3, then that times 4, ...), each
// product rounded to double as it is formed, so every entry is bit for bit
// the product computed at run time.
constexpr std::array<double, kMaxExactFactorial + 1> makeFactorials()
{
    std::array<double, kMaxExactFactorial + 1> f{};
    f[0] = 1.0;
    f[1] = 1.0;
    for (std::size_t n = 2; n < f.size(); ++n) f[n] = f[n - 1] * static_cast<double>(n);
    return f;
}

constexpr auto kFactorials = makeFactorials();

// Takes a 64-bit argument so that differences of two 32-bit values (n - k in
// the binomial) cannot overflow.
double factorial64(std::int64_t n)
{
    if (n <= 1) return 1.0;
    if (n <= kMaxExactFactorial) return kFactorials[static_cast<std::size_t>(n)];
    return 1e20;
}

}  // namespace

double bezFactorial(std::int32_t n)
{
    return factorial64(n);
}

double bezBinomial(std::int32_t n, std::int32_t k)
{
    const double fn = factorial64(n);
    const double fk = factorial64(k);
    const double fnk = factorial64(static_cast<std::int64_t>(n) - k);
    return fn / (fnk * fk);
}

double bezBasis(std::int32_t i, std::int32_t n, double t)
{
    return bezBasisWeighted(i, n, t, bezBinomial(n, i));
}

double bezBasisWeighted(std::int32_t i, std::int32_t n, double t, double c)
{
    if (i == 0 && t == 0.0) return 1.0;
    if (t == 0.0) return 0.0;
    // Near the end of the curve every weight but the last is forced to 0.
    if (i != n && 0.9999 < t && t < 1.0001) return 0.0;
    const double a = std::pow(t, static_cast<double>(i)) * c;
    // n - i as an integer (64 bits, so no argument pair can overflow it).
    return std::pow(1 - t, static_cast<double>(static_cast<std::int64_t>(n) - i)) * a;
}

}  // namespace glyphline
