// Bernstein basis of the Bezier sampler.
#pragma once

#include <cstdint>

namespace glyphline {

// n! as a double: 1 for n <= 1, the product 2*3*...*n rounded at every step
// for n up to 170, and exactly 1e20 from 171 on (not infinity: 170! is the
// largest factorial a double holds, and the cap is what callers get).
double bezFactorial(std::int32_t n);

// n! / ((n-k)! * k!), the denominator's product formed first. No range
// check: arguments outside 0 <= k <= n go through the factorial's cases.
double bezBinomial(std::int32_t n, std::int32_t k);

// Weight of control point i of a degree-n curve at parameter t:
//  - exactly 1 for i = 0 and 0 for every other i at t = 0;
//  - 0 for every i but n while 0.9999 < t < 1.0001 (bounds excluded), so a
//    sample there is the last control point scaled by t^n;
//  - otherwise pow(t, i) * C(n, i), then times pow(1 - t, n - i).
double bezBasis(std::int32_t i, std::int32_t n, double t);

// bezBasis with the weight c = bezBinomial(n, i) supplied by the caller, for
// samplers that form the weights of a curve once. Same result, bit for bit.
double bezBasisWeighted(std::int32_t i, std::int32_t n, double t, double c);

}  // namespace glyphline
