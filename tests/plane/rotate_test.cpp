#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "glyphline.h"
#include "golden/golden.h"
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

// Each quadrant row feeds its own complementary angle to sin/cos; the results
// are those digits, not len*cos(c), len*sin(c) recomputed.
TEST(RotateNode, QuadrantRowsKeepTheirOwnRounding)
{
    double x = 1, y = 0;
    glyphline::RotateNode(&x, &y, 1, 120);
    EXPECT_EQ(x, std::cos((180 - 120.0) * 0.01745329252) * (-1.0));
    EXPECT_EQ(y, std::sin((180 - 120.0) * 0.01745329252) * 1.0);

    x = 1, y = 0;
    glyphline::RotateNode(&x, &y, 3, 200);
    EXPECT_EQ(x, std::sin((270 - 200.0) * 0.01745329252) * (-3.0));
    EXPECT_EQ(y, std::cos((270 - 200.0) * 0.01745329252) * (-3.0));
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

TEST(RotateNode, HugeAngleIsReducedOnlyOnceAndStillFinite)
{
    double x = 1, y = 0;
    glyphline::RotateNode(&x, &y, 1, 1e6);
    EXPECT_EQ(x, std::cos((360 - (1e6 - 360)) * 0.01745329252) * 1.0);
    EXPECT_EQ(y, std::sin((360 - (1e6 - 360)) * 0.01745329252) * (-1.0));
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

}  // namespace
