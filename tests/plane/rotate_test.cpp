#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>

#include "glyphline.h"
#include "golden/golden.h"
#include "golden/scalar_derived.h"
#include "plane/rotate.h"
#include "support/describe.h"

namespace {

using golden::RotateCase;

class RotateNodeGolden : public ::testing::TestWithParam<RotateCase> {};

TEST_P(RotateNodeGolden, LibraryAndExportGiveTheWorkedValue)
{
    const RotateCase &c = GetParam();
    SCOPED_TRACE(c.what);
    double x = c.x, y = c.y;
    EXPECT_EQ(glyphline::RotateNode(&x, &y, c.len, c.dang), 1);
    EXPECT_GOLDEN(x, c.outX);
    EXPECT_GOLDEN(y, c.outY);

    double ex = c.x, ey = c.y;
    EXPECT_EQ(::RotateNode(&ex, &ey, c.len, c.dang), 1);
    EXPECT_GOLDEN(ex, c.outX);
    EXPECT_GOLDEN(ey, c.outY);
}

INSTANTIATE_TEST_SUITE_P(WorkedValues, RotateNodeGolden, ::testing::ValuesIn(golden::kRotateNode));

// Whatever row the turned angle c falls in, the result is the vector of
// length len at c degrees counter-clockwise from east. The ten-digit degree
// factor moves it by up to about 5e-11 * len (the worked values pin those
// digits); a row with a wrong sign, swapped sin and cos or a wrong
// complementary angle is off by far more than the 1e-10 * len allowed.
TEST(RotateNode, EveryRowGivesTheTurnedVector)
{
    struct Case {
        double x, y, len, dang;
        double c;  // the turned angle in degrees: bearing 90 (east) is angle 0
    };
    const Case cases[] = {
        {1, 0, 1, 30, 30},      {1, 0, 1, 120, 120},   {1, 0, 3, 200, 200},   {1, 0, 2.5, 300, 300},
        {0, 1, 1, 100, 190},    {-1, 0, 1, 45, 225},   {0, -1, 1, -100, 170}, {1, 0, 1, -200, -200},
        {1, 0, -2, 120, 120},   {1, 0, 1, 700, 340},
    };
    const long double pi = 3.141592653589793238462643383279503L;
    for (const Case &c : cases) {
        double x = c.x, y = c.y;
        ASSERT_EQ(glyphline::RotateNode(&x, &y, c.len, c.dang), 1);
        const long double rad = c.c * pi / 180;
        const double tol = 1e-10 * std::fabs(c.len);
        EXPECT_NEAR(x, static_cast<double>(c.len * std::cos(rad)), tol) << c.x << "," << c.y << " by " << c.dang;
        EXPECT_NEAR(y, static_cast<double>(c.len * std::sin(rad)), tol) << c.x << "," << c.y << " by " << c.dang;
    }
}

// A vector within 0.001 degrees clockwise of north is snapped to north by the
// bearing, so it rotates exactly as (0, 1) does.
TEST(RotateNode, NearNorthSnapsToNorth)
{
    double x1 = 1e-6, y1 = 1, x2 = 0, y2 = 1;
    glyphline::RotateNode(&x1, &y1, 1, 10);
    glyphline::RotateNode(&x2, &y2, 1, 10);
    EXPECT_EQ(x1, x2);
    EXPECT_EQ(y1, y2);
}

TEST(RotateNode, NaNAngleStillWritesBothAndReturnsOne)
{
    double x = 1, y = 0;
    EXPECT_EQ(glyphline::RotateNode(&x, &y, 1, std::numeric_limits<double>::quiet_NaN()), 1);
    EXPECT_TRUE(std::isnan(x));
    EXPECT_TRUE(std::isnan(y));
}

// 1e6 degrees is reduced by 360 once only, to 999640, and taken as it is. A
// turn of 360 with the degree factor D is 360 D radians, 2 pi plus 2.04e-11,
// so the 2776 turns of 360 that separate 999640 from 280 leave the result
// turned by 2776 * 360 * (D - pi/180) = 5.66e-8 radians against a turn to
// 280; a full reduction would leave none.
TEST(RotateNode, HugeAngleIsReducedOnlyOnce)
{
    double x = 1, y = 0, x280 = 1, y280 = 0;
    ASSERT_EQ(glyphline::RotateNode(&x, &y, 1, 1e6), 1);
    ASSERT_EQ(glyphline::RotateNode(&x280, &y280, 1, 280), 1);
    const long double pi = 3.141592653589793238462643383279503L;
    const long double drift = 2776.0L * 360 * (0.01745329252L - pi / 180);
    const long double between = std::atan2(static_cast<long double>(x280) * y - static_cast<long double>(y280) * x,
                                           static_cast<long double>(x280) * x + static_cast<long double>(y280) * y);
    EXPECT_NEAR(static_cast<double>(between), static_cast<double>(drift), 1e-10);
    EXPECT_NEAR(std::hypot(x, y), 1.0, 1e-15);
}

class GetSegLenGolden : public ::testing::TestWithParam<golden::SegLenCase> {};

TEST_P(GetSegLenGolden, LibraryAndExportGiveTheWorkedValue)
{
    const golden::SegLenCase &c = GetParam();
    SCOPED_TRACE(c.what);
    EXPECT_GOLDEN(glyphline::GetSegLen(c.acc, c.x1, c.y1, c.x2, c.y2), c.expected);
    EXPECT_GOLDEN(::GetSegLen(c.acc, c.x1, c.y1, c.x2, c.y2), c.expected);
}

INSTANTIATE_TEST_SUITE_P(WorkedValues, GetSegLenGolden, ::testing::ValuesIn(golden::kGetSegLen));

TEST(GetSegLen, AccumulatesAlongAPolyline)
{
    const double pts[][2] = {{0, 0}, {3, 4}, {3, 10}, {0, 6}};
    double acc = 0;
    for (int i = 1; i < 4; ++i) acc = glyphline::GetSegLen(acc, pts[i - 1][0], pts[i - 1][1], pts[i][0], pts[i][1]);
    EXPECT_EQ(acc, 1600000.0);
}

TEST(GetSegLen, OverflowGivesInfinityNotATrap)
{
    EXPECT_EQ(glyphline::GetSegLen(0, -1e200, 0, 1e200, 0), std::numeric_limits<double>::infinity());
}

// Rotation and segment length against their definitions worked in high
// precision (see golden/derive_scalar.py): vectors of every scale, whole
// quarter turns, turns beyond a full one and negative ones, lengths of
// either sign, vectors about to snap to north.
TEST(RotateNode, MatchesItsDerivedValues)
{
    for (std::size_t i = 0; i < std::size(golden::derived::kRotation); ++i) {
        const auto &c = golden::derived::kRotation[i];
        SCOPED_TRACE(testing::Message() << "row " << i << ": " << c.x << ", " << c.y << ", " << c.len << ", "
                                        << c.dang);
        double x = c.x, y = c.y;
        ASSERT_EQ(::RotateNode(&x, &y, c.len, c.dang), 1);
        EXPECT_GOLDEN(x, c.nx);
        EXPECT_GOLDEN(y, c.ny);
    }
}

TEST(GetSegLen, MatchesItsDerivedValues)
{
    for (std::size_t i = 0; i < std::size(golden::derived::kSegLen); ++i) {
        const auto &c = golden::derived::kSegLen[i];
        SCOPED_TRACE(testing::Message() << "row " << i);
        EXPECT_GOLDEN(::GetSegLen(c.acc, c.x1, c.y1, c.x2, c.y2), c.total);
    }
}

}  // namespace
