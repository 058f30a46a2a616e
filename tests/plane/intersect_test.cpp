#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>
#include <random>

#include "glyphline.h"
#include "golden/golden.h"
#include "golden/scalar_derived.h"
#include "plane/intersect.h"
#include "support/describe.h"

namespace {

// Outputs are seeded with a value no case produces, so an untouched output
// is told apart from a written one.
constexpr double kSentinel = -12345.678;

class LineIntersGolden : public ::testing::TestWithParam<golden::LineIntersCase> {};

void checkCase(const golden::LineIntersCase &c, double outX, double outY, std::int32_t code)
{
    EXPECT_EQ(code, c.code);
    if (c.written) {
        EXPECT_GOLDEN(outX, c.outX);
        EXPECT_GOLDEN(outY, c.outY);
    } else {
        EXPECT_EQ(outX, kSentinel) << "outX must be left alone";
        EXPECT_EQ(outY, kSentinel) << "outY must be left alone";
    }
}

TEST_P(LineIntersGolden, LibraryAndExportGiveTheWorkedResult)
{
    const golden::LineIntersCase &c = GetParam();
    SCOPED_TRACE(c.what);
    double ox = kSentinel, oy = kSentinel;
    std::int32_t code = glyphline::LineInters(c.x1, c.y1, c.x2, c.y2, c.x3, c.y3, c.x4, c.y4, c.mode, &ox, &oy);
    checkCase(c, ox, oy, code);
    ox = kSentinel, oy = kSentinel;
    code = ::LineInters(c.x1, c.y1, c.x2, c.y2, c.x3, c.y3, c.x4, c.y4, c.mode, &ox, &oy);
    checkCase(c, ox, oy, code);
}

INSTANTIATE_TEST_SUITE_P(WorkedValues, LineIntersGolden, ::testing::ValuesIn(golden::kLineInters));

std::int32_t inters(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4,
                    std::int32_t mode, double *ox = nullptr, double *oy = nullptr)
{
    double sx = kSentinel, sy = kSentinel;
    const std::int32_t code = glyphline::LineInters(x1, y1, x2, y2, x3, y3, x4, y4, mode, &sx, &sy);
    if (ox) *ox = sx;
    if (oy) *oy = sy;
    return code;
}

// Taxicab length exactly 0.0001 passes the length test; there eps is 1, so a
// crossing position within 1 of 0 is snapped to 0 and then on to 1.
TEST(LineInters, TaxicabLengthOfExactlyTheLimitIsASegment)
{
    double ox = 0, oy = 0;
    EXPECT_EQ(inters(0, 0, 0.0001, 0, -0.00005, -1, -0.00005, 1, 1, &ox, &oy), 1);  // t = -0.5
    EXPECT_EQ(ox, -0.00005);
    EXPECT_EQ(inters(0, 0, 0.0001, 0, -0.00015, -1, -0.00015, 1, 1), 1000);  // t = -1.5
    // Just below the limit the segment is refused.
    EXPECT_EQ(inters(0, 0, 0.0000999, 0, 0, -1, 0, 1, 0), 1000);
}

// The crossing point comes from t before snapping: an end snapped onto the
// other segment still reports the unsnapped crossing.
TEST(LineInters, WrittenCrossingIsNotSnapped)
{
    double ox = 0, oy = 0;
    EXPECT_EQ(inters(0, 0, 1, 0, -0.00003, -1, -0.00003, 1, 1, &ox, &oy), 1);
    EXPECT_EQ(ox, -0.00003);
    EXPECT_EQ(oy, 0.0);
    // Just beyond eps it is off the segment: 1000, and still written.
    EXPECT_EQ(inters(0, 0, 1, 0, -0.00011, -1, -0.00011, 1, 1, &ox, &oy), 1000);
    EXPECT_NEAR(ox, -0.00011, 1e-18);
}

// When both ends of the second segment touch (a segment of the same span),
// P4 is taken, and the segments overlap entirely.
TEST(LineInters, BothEndsTouchingTakesTheSecondEnd)
{
    EXPECT_EQ(inters(0, 0, 1, 0, 1, 0, 0, 0, 2), 1002);
    // Touching at P1 from outside: P4 at t = 0, P3 before it.
    double ox = 0, oy = 0;
    EXPECT_EQ(inters(0, 0, 1, 0, -1, 0, 0, 0, 1, &ox, &oy), 1);
    EXPECT_EQ(ox, 0.0);
    EXPECT_EQ(oy, 0.0);
}

// The parallel tolerance differs by mode: 1e-6 for modes below 2, 1e-4 from 2.
TEST(LineInters, ParallelToleranceDependsOnMode)
{
    // det = 0.00001: crossing in mode 1, parallel in mode 2 and above.
    EXPECT_EQ(inters(0, 0, 1, 0, 0, 1, 1, 1.00001, 1), 1000);
    EXPECT_EQ(inters(0, 0, 1, 0, 0, 1, 1, 1.00001, 2), 1001);
    EXPECT_EQ(inters(0, 0, 1, 0, 0, 1, 1, 1.00001, 7), 1001);
    EXPECT_EQ(inters(0, 0, 1, 0, 0, 1, 1, 1.00001, std::numeric_limits<std::int32_t>::min()), 1000);
}

// Collinear with a steep first segment: positions come from y.
TEST(LineInters, SteepCollinearUsesYPositions)
{
    EXPECT_EQ(inters(0, 0, 1, 3, 2, 6, 3, 9, 1), 1001);
    EXPECT_EQ(inters(0, 0, 1, 3, 0.5, 1.5, 2, 6, 1), 1004);
    double ox = 0, oy = 0;
    EXPECT_EQ(inters(0, 0, 1, 3, 1, 3, 2, 6, 1, &ox, &oy), 1);
    EXPECT_EQ(ox, 1.0);
    EXPECT_EQ(oy, 3.0);
}

// Crossing segments on random data agree with an independent test of which
// side each end lies on (cases near the tolerances are skipped).
TEST(LineInters, CrossingCodeAgreesWithOrientationTests)
{
    std::mt19937_64 rng(77);
    std::uniform_real_distribution<double> c(-10, 10);
    auto orient = [](double ax, double ay, double bx, double by, double px, double py) {
        return (bx - ax) * (py - ay) - (by - ay) * (px - ax);
    };
    int checked = 0;
    for (int i = 0; i < 20000; ++i) {
        const double x1 = c(rng), y1 = c(rng), x2 = c(rng), y2 = c(rng);
        const double x3 = c(rng), y3 = c(rng), x4 = c(rng), y4 = c(rng);
        const double o1 = orient(x1, y1, x2, y2, x3, y3), o2 = orient(x1, y1, x2, y2, x4, y4);
        const double o3 = orient(x3, y3, x4, y4, x1, y1), o4 = orient(x3, y3, x4, y4, x2, y2);
        if (std::fabs(o1) < 0.01 || std::fabs(o2) < 0.01 || std::fabs(o3) < 0.01 || std::fabs(o4) < 0.01) continue;
        const bool crosses = (o1 > 0) != (o2 > 0) && (o3 > 0) != (o4 > 0);
        double ox = 0, oy = 0;
        const std::int32_t code = inters(x1, y1, x2, y2, x3, y3, x4, y4, 1, &ox, &oy);
        ASSERT_EQ(code, crosses ? 1 : 1000) << i;
        // The written point lies on both lines.
        ASSERT_NEAR(orient(x1, y1, x2, y2, ox, oy), 0, 1e-9);
        ASSERT_NEAR(orient(x3, y3, x4, y4, ox, oy), 0, 1e-9);
        ++checked;
    }
    EXPECT_GT(checked, 10000);
}

TEST(LineInters, NonFiniteInputGivesACodeAndNoTrap)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    double ox = kSentinel, oy = kSentinel;
    // NaN lengths pass the strict length test, then every comparison fails:
    // the parallel branch ends in 1004 without writing.
    EXPECT_EQ(glyphline::LineInters(nan, 0, 1, 0, 0, 1, 1, 1, 1, &ox, &oy), 1004);
    EXPECT_EQ(ox, kSentinel);
    EXPECT_EQ(glyphline::LineInters(0, 0, 1, 0, 0, 1, 1, nan, 0, &ox, &oy), 1);
    EXPECT_EQ(ox, kSentinel);
    // An infinite first segment against (0,-1)-(0,1): det = 0*0 - 2*inf = -inf,
    // so 1/det = -0 and t = (0*(-1) - 2*0) * -0 = +0, snapped to 0; u is
    // (inf*(-1) - 0*0) * -0 = NaN, which fails every range test. Result 1,
    // with x = inf * 0 = NaN and y = 0 * 0 + 0 = 0 written.
    ox = kSentinel, oy = kSentinel;
    EXPECT_EQ(glyphline::LineInters(0, 0, inf, 0, 0, -1, 0, 1, 1, &ox, &oy), 1);
    EXPECT_TRUE(std::isnan(ox));
    EXPECT_EQ(oy, 0.0);
}

// Against the definition worked in high precision (see
// golden/derive_scalar.py): the code, whether the point was written, and
// where. Segments anywhere, on a coarse grid (parallel, collinear, touching,
// contained), nearly parallel, on one line with ends near each other's, and
// around the length limit, in every mode.
TEST(LineInters, MatchesItsDerivedValues)
{
    for (std::size_t i = 0; i < std::size(golden::derived::kIntersection); ++i) {
        const auto &c = golden::derived::kIntersection[i];
        const double *p = c.p;
        SCOPED_TRACE(testing::Message() << "row " << i << ", mode " << c.mode);
        double x = kSentinel, y = kSentinel;
        EXPECT_EQ(::LineInters(p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], c.mode, &x, &y), c.code);
        if (c.written) {
            EXPECT_GOLDEN(x, c.x);
            EXPECT_GOLDEN(y, c.y);
        } else {
            EXPECT_TRUE(golden::matches(x, golden::bits(kSentinel)) && golden::matches(y, golden::bits(kSentinel)))
                << "written: " << x << ", " << y;
        }
    }
}

}  // namespace
