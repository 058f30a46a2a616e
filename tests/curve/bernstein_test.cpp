#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "curve/bernstein.h"
#include "curve/bezier_reference.h"

namespace {

using glyphline::bezBasis;
using glyphline::bezBinomial;
using glyphline::bezFactorial;

// The factorials come from a table built at compile time; each entry must be
// the running product formed at run time, bit for bit.
TEST(BezFactorial, TableEqualsTheRunningProduct)
{
    double product = 1.0;
    for (std::int32_t n = 2; n <= 170; ++n) {
        product = product * static_cast<double>(n);
        ASSERT_EQ(bezFactorial(n), product) << n;
        ASSERT_EQ(bezFactorial(n), reference::bezFactorial(n)) << n;
    }
}

TEST(BezFactorial, WorkedValues)
{
    EXPECT_EQ(bezFactorial(0), 1.0);
    EXPECT_EQ(bezFactorial(-3), 1.0);
    EXPECT_EQ(bezFactorial(INT_MIN), 1.0);
    EXPECT_EQ(bezFactorial(1), 1.0);
    EXPECT_EQ(bezFactorial(5), 120.0);
    EXPECT_EQ(bezFactorial(170), 7.257415615307994e306);
    // Above 170 the factorial is capped at 1e20, not infinity.
    EXPECT_EQ(bezFactorial(171), 1e20);
    EXPECT_EQ(bezFactorial(1000), 1e20);
    EXPECT_EQ(bezFactorial(INT_MAX), 1e20);
}

TEST(BezBinomial, WorkedValues)
{
    EXPECT_EQ(bezBinomial(5, 2), 10.0);
    EXPECT_EQ(bezBinomial(10, 3), 120.0);
    EXPECT_NEAR(bezBinomial(171, 1), 1.378e-287, 0.001e-287);
    EXPECT_EQ(bezBinomial(171, 1), 1e20 / (bezFactorial(170) * 1.0));
    // Out-of-range arguments go through the factorial's cases: no overflow
    // of n - k.
    EXPECT_EQ(bezBinomial(INT_MIN, 1), 1.0);
    EXPECT_EQ(bezBinomial(3, INT_MIN), 6.0 / (1e20 * 1.0));
}

struct BasisCase {
    const char *what;
    std::int32_t i, n;
    double t;
    double expected;
    double tol;  // 0: exact
};

void PrintTo(const BasisCase &c, std::ostream *os) { *os << c.what; }

const BasisCase kBasisCases[] = {
    {"first weight at t = 0 is exactly 1", 0, 3, 0.0, 1.0, 0},
    {"other weights at t = 0 are exactly 0", 2, 3, 0.0, 0.0, 0},
    {"last weight at t = 0 is exactly 0", 3, 3, 0.0, 0.0, 0},
    {"inside the end window every weight but the last is 0", 0, 3, 1.0, 0.0, 0},
    {"last weight at t = 1 is 1", 3, 3, 1.0, 1.0, 0},
    {"inside the window, not the last", 2, 3, 0.99995, 0.0, 0},
    {"inside the window the last weight is t^n", 3, 3, 0.99995, 0.9998500075, 1e-10},
    {"the window's lower bound is excluded", 2, 3, 0.9999, 2.9994e-4, 1e-8},
    {"the window's upper bound is excluded", 2, 3, 1.0001, -3.0006e-4, 1e-8},
    {"quadratic middle weight", 1, 2, 0.5, 0.5, 0},
    {"cubic weight", 1, 3, 0.5, 0.375, 0},
};

class BezBasisWorked : public ::testing::TestWithParam<BasisCase> {};

TEST_P(BezBasisWorked, GivesTheWorkedValue)
{
    const BasisCase &c = GetParam();
    const double got = bezBasis(c.i, c.n, c.t);
    if (c.tol == 0)
        EXPECT_EQ(got, c.expected);
    else
        EXPECT_NEAR(got, c.expected, c.tol);
    EXPECT_EQ(got, reference::bezBasis(c.i, c.n, c.t));
}

INSTANTIATE_TEST_SUITE_P(WorkedValues, BezBasisWorked, ::testing::ValuesIn(kBasisCases));

// Over a grid of degrees and parameters, the table-driven basis and the
// one with a supplied weight equal the step-by-step one exactly.
TEST(BezBasis, EqualsTheStepByStepWeightsEverywhere)
{
    for (std::int32_t n : {1, 2, 5, 17, 100, 169, 170, 171, 250}) {
        for (std::int32_t i = 0; i <= n; ++i) {
            for (double t : {0.0, 1e-9, 0.1, 0.3333333333333333, 0.5, 0.77, 0.9999, 0.99995, 1.0, 1.0001}) {
                const double expected = reference::bezBasis(i, n, t);
                ASSERT_EQ(bezBasis(i, n, t), expected) << i << " " << n << " " << t;
                ASSERT_EQ(glyphline::bezBasisWeighted(i, n, t, bezBinomial(n, i)), expected);
            }
        }
    }
}

}  // namespace
