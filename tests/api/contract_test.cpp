// The edges and ranges the public header promises, through the exports as a
// host calls them. Each case says which sentence of the header it holds.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "glyphline.h"
#include "support/bits.h"

namespace {

constexpr double kUntouched = -777.25;

bool isNegativeZero(double v) { return v == 0 && std::signbit(v); }

// ---- point lists -------------------------------------------------------------

struct ListCase {
    const char *what;
    std::vector<PtXY> line;
    std::int32_t nLine;
    double spacing;
    std::int32_t count;           // *nEqPt on return
    std::vector<PtXY> head;       // the first points stored
    std::size_t untouchedFrom;    // slots from here on keep their old value (0: not checked)
};

class PointListContract : public ::testing::TestWithParam<ListCase> {};

TEST_P(PointListContract, CountsAndSlotsAreAsDocumented)
{
    const ListCase &c = GetParam();
    std::vector<double> xs(GLYPHLINE_MAX_LIST_POINTS + 1, kUntouched), ys(GLYPHLINE_MAX_LIST_POINTS + 1, kUntouched);
    std::int32_t n = -5;
    ::BuildEqPtListc(c.line.data(), c.nLine, xs.data(), ys.data(), c.spacing, &n);
    EXPECT_EQ(n, c.count);
    ASSERT_FALSE(c.head.empty());
    EXPECT_EQ(xs[0], c.line[0].x) << "slot 0 is the first vertex";
    EXPECT_EQ(ys[0], c.line[0].y) << "slot 0 is the first vertex";
    for (std::size_t i = 1; i < c.head.size(); ++i) {
        EXPECT_NEAR(xs[i], c.head[i].x, 1e-12) << "slot " << i;
        EXPECT_NEAR(ys[i], c.head[i].y, 1e-12) << "slot " << i;
    }
    if (c.untouchedFrom) {
        for (std::size_t i = c.untouchedFrom; i < xs.size(); ++i)
            ASSERT_TRUE(xs[i] == kUntouched && ys[i] == kUntouched) << "slot " << i << " was written";
    }
}

const PtXY kLine[] = {{0, 0}, {6, 8}};

INSTANTIATE_TEST_SUITE_P(
    Header, PointListContract,
    ::testing::Values(
        ListCase{"slot 0 is the first vertex, the last vertex is appended", {{0, 0}, {6, 8}}, 2, 2.5, 5,
                 {{0, 0}, {1.5, 2}, {3, 4}, {4.5, 6}, {6, 8}}, 5},
        ListCase{"no vertices: count 2, one point", {{4, 5}, {6, 8}}, 0, 2.5, 2, {{4, 5}}, 1},
        ListCase{"negative count: count 2, one point", {{4, 5}}, -3, 2.5, 2, {{4, 5}}, 1},
        ListCase{"one vertex: count 1", {{4, 5}}, 1, 2.5, 1, {{4, 5}}, 1},
        ListCase{"line shorter than the spacing: both ends", {{0, 0}, {1, 1}}, 2, 5, 2, {{0, 0}, {1, 1}}, 2},
        ListCase{"a line ending where it starts, shorter than the spacing: count 1", {{0, 0}, {1, 0}, {0, 0}}, 3, 5,
                 1, {{0, 0}}, 1},
        ListCase{"all vertices equal: count 1", {{2, 2}, {2, 2}}, 2, 1, 1, {{2, 2}}, 1},
        ListCase{"NaN spacing: both ends", {{0, 0}, {6, 8}}, 2, kNaN, 2, {{0, 0}, {6, 8}}, 2},
        ListCase{"infinite spacing: both ends", {{0, 0}, {6, 8}}, 2, kInf, 2, {{0, 0}, {6, 8}}, 2},
        ListCase{"zero spacing piles up at the first segment's start until the cap", {{0, 0}, {6, 8}}, 2, 0.0,
                 GLYPHLINE_MAX_LIST_POINTS + 1, {{0, 0}, {0, 0}, {0, 0}}, GLYPHLINE_MAX_LIST_POINTS},
        ListCase{"zero spacing starts at the first segment of positive length", {{1, 1}, {1, 1}, {4, 5}}, 3, 0.0,
                 GLYPHLINE_MAX_LIST_POINTS + 1, {{1, 1}, {1, 1}}, GLYPHLINE_MAX_LIST_POINTS},
        ListCase{"negative spacing runs backwards from the first vertex", {{0, 0}, {6, 8}}, 2, -1.0,
                 GLYPHLINE_MAX_LIST_POINTS + 1, {{0, 0}, {-0.6, -0.8}, {-1.2, -1.6}}, GLYPHLINE_MAX_LIST_POINTS},
        ListCase{"minus infinity acts as a negative spacing", {{0, 0}, {6, 8}}, 2, -kInf, GLYPHLINE_MAX_LIST_POINTS + 1,
                 {{0, 0}}, GLYPHLINE_MAX_LIST_POINTS},
        // 1 / 0.0004 = 2500 spacings on a line of length 10 would need 25000
        // points: the cap stops at 20000 and the last vertex is not appended.
        ListCase{"a long line stops at the cap", {{0, 0}, {6, 8}}, 2, 0.0004, GLYPHLINE_MAX_LIST_POINTS + 1, {{0, 0}},
                 GLYPHLINE_MAX_LIST_POINTS}),
    [](const ::testing::TestParamInfo<ListCase> &i) { return "case" + std::to_string(i.index); });

// The end step compares exactly, and a NaN never equals itself: a single
// vertex with a NaN coordinate is stored again in slot 1.
TEST(PointListContract, OneVertexWithNaNIsStoredTwice)
{
    const PtXY line[] = {{kNaN, 3}};
    std::vector<double> xs(GLYPHLINE_MAX_LIST_POINTS, kUntouched), ys(GLYPHLINE_MAX_LIST_POINTS, kUntouched);
    std::int32_t n = -5;
    ::BuildEqPtListc(line, 1, xs.data(), ys.data(), 1, &n);
    EXPECT_EQ(n, 2);
    EXPECT_TRUE(std::isnan(xs[0]) && std::isnan(xs[1]));
    EXPECT_EQ(ys[0], 3.0);
    EXPECT_EQ(ys[1], 3.0);
    EXPECT_EQ(xs[2], kUntouched);
}

// Rounding can leave the last spacing point a hair short of the end: on
// (0,0)-(0.9,0) with spacing 0.3 the third point lies at 3 * 0.3 =
// 0.8999999999999999, below the length 0.9, so it is stored, and the last
// vertex 1.1e-16 beyond it as well.
TEST(PointListContract, SpacingThatDividesTheLengthCanStoreTwoPointsAHairApart)
{
    const PtXY line[] = {{0, 0}, {0.9, 0}};
    std::vector<double> xs(GLYPHLINE_MAX_LIST_POINTS), ys(GLYPHLINE_MAX_LIST_POINTS);
    std::int32_t n = 0;
    ::BuildEqPtListc(line, 2, xs.data(), ys.data(), 0.3, &n);
    ASSERT_EQ(n, 5);
    EXPECT_EQ(xs[3], std::nextafter(0.9, 0.0));
    EXPECT_EQ(xs[4], 0.9);
    EXPECT_NEAR(xs[1], 0.3, 1e-15);
    EXPECT_NEAR(xs[2], 0.6, 1e-15);
}

// The bend-adjusted list with a NaN factor: no adjustment. On a straight
// line of three segments whose first-pass points fall on the inner vertices
// (so that turns are recorded and factor 1 moves the points to (2.55, 3.4),
// (3.6, 4.8), ...), the points stay exactly 2.5 apart.
TEST(PointListContract, NaNFactorGivesNoAdjustment)
{
    const PtXY line[] = {{0, 0}, {3, 4}, {6, 8}, {9, 12}};
    std::vector<double> xs(GLYPHLINE_MAX_LIST_POINTS), ys(GLYPHLINE_MAX_LIST_POINTS);
    std::int32_t n = 0;
    ::BuildEqPtListv(line, 4, xs.data(), ys.data(), 2.5, &n, kNaN, 1);
    const PtXY want[] = {{0, 0}, {1.5, 2}, {3, 4}, {4.5, 6}, {6, 8}, {7.5, 10}, {9, 12}};
    ASSERT_EQ(n, 7);
    for (int i = 0; i < 7; ++i) {
        EXPECT_NEAR(xs[i], want[i].x, 1e-12) << i;
        EXPECT_NEAR(ys[i], want[i].y, 1e-12) << i;
    }
    ::BuildEqPtListv(line, 4, xs.data(), ys.data(), 2.5, &n, 1.0, 1);
    EXPECT_NEAR(xs[2], 2.55, 1e-9) << "factor 1 moves the points";
    EXPECT_NEAR(ys[2], 3.4, 1e-9) << "factor 1 moves the points";
}

// ---- direction angles --------------------------------------------------------

struct AngleEdge {
    const char *what;
    double dx, dy;
    double getang, getang1;  // bit for bit; NaN means NaN
};

class AngleContract : public ::testing::TestWithParam<AngleEdge> {};

// The documented value to the bit; a NaN expected is met by any NaN.
bool documented(double a, double b)
{
    if (std::isnan(b)) return std::isnan(a);
    return sameBits(a, b);
}

TEST_P(AngleContract, EdgeGivesTheDocumentedValue)
{
    const AngleEdge &c = GetParam();
    SCOPED_TRACE(c.what);
    const double b = ::getang(c.dx, c.dy), f = ::getang1(c.dx, c.dy);
    EXPECT_TRUE(documented(b, c.getang)) << b;
    EXPECT_TRUE(documented(f, c.getang1)) << f;
}

INSTANTIATE_TEST_SUITE_P(
    Header, AngleContract,
    ::testing::Values(AngleEdge{"zero vector reads as east", 0, 0, 90, 90},
                      AngleEdge{"both zeros negative", -0.0, -0.0, 90, 90},
                      AngleEdge{"north is +0, not -0", -0.0, 1, 0, 0},
                      AngleEdge{"snapped near north is +0", 1e-300, 1, 0, 0},
                      AngleEdge{"downward vertical is 180, not folded", 0, -1, 180, 180},
                      AngleEdge{"NaN with zero dy takes the westward branch", kNaN, 0, 270, 90},
                      AngleEdge{"NaN dy", 1, kNaN, kNaN, kNaN}),
    [](const ::testing::TestParamInfo<AngleEdge> &i) { return "case" + std::to_string(i.index); });

// Over random vectors of every scale: 0 <= getang <= 360.0000000003, with
// values above 360 only just west of north; 0 <= getang1 <= 180; never -0.
TEST(AngleContract, RangesHoldOverAllScales)
{
    std::mt19937_64 rng(17);
    std::uniform_real_distribution<double> mant(-1, 1);
    std::uniform_int_distribution<int> expo(-300, 300);
    for (int i = 0; i < 50000; ++i) {
        const double dx = std::ldexp(mant(rng), expo(rng)), dy = std::ldexp(mant(rng), expo(rng));
        const double b = ::getang(dx, dy), f = ::getang1(dx, dy);
        ASSERT_TRUE(b >= 0 && b <= 360.0000000003) << dx << "," << dy << " -> " << b;
        if (b > 360) {
            ASSERT_TRUE(dx < 0 && dy > 0 && -dx < dy * 1e-8) << dx << "," << dy;
        }
        ASSERT_TRUE(f >= 0 && f <= 180) << dx << "," << dy << " -> " << f;
        ASSERT_FALSE(isNegativeZero(b) || isNegativeZero(f)) << dx << "," << dy;
    }
}

// ---- line intersection ---------------------------------------------------------

struct IntersEdge {
    const char *what;
    double x1, y1, x2, y2, x3, y3, x4, y4;
    std::int32_t mode, code;
    bool written;
};

class IntersContract : public ::testing::TestWithParam<IntersEdge> {};

TEST_P(IntersContract, CodeAndOutputsAreAsDocumented)
{
    const IntersEdge &c = GetParam();
    SCOPED_TRACE(c.what);
    double ox = kUntouched, oy = kUntouched;
    EXPECT_EQ(::LineInters(c.x1, c.y1, c.x2, c.y2, c.x3, c.y3, c.x4, c.y4, c.mode, &ox, &oy), c.code);
    EXPECT_EQ(ox != kUntouched || oy != kUntouched, c.written);
    EXPECT_EQ(ox != kUntouched, oy != kUntouched) << "both or neither";
}

INSTANTIATE_TEST_SUITE_P(
    Header, IntersContract,
    ::testing::Values(
        // Euclidean length 0.99e-4, taxicab 1.4e-4: a segment.
        IntersEdge{"lengths are taxicab: a short diagonal is a segment", 0, 0, 0.00007, 0.00007, 0.00002, -1,
                   0.00002, 1, 1, 1, true},
        IntersEdge{"taxicab length below 0.0001 is refused", 0, 0, 0.00004, 0.00005, 0, 1, 1, 0, 1, 1000, false},
        IntersEdge{"mode 0, parallel: 1 and nothing written", 0, 0, 1, 0, 0, 1, 1, 1, 0, 1, false},
        // Same directions, ten times longer: the cross product is 5e-7
        // (parallel) for the short pair and 5e-5 (crossing) for the long one.
        IntersEdge{"parallel tolerance is an area: short pair", 0, 0, 1, 0, 0, 1, 1, 1.0000005, 1, 1001, false},
        IntersEdge{"parallel tolerance is an area: long pair", 0, 0, 10, 0, 0, 1, 10, 1.000005, 1, 1000, true},
        IntersEdge{"mode 2 widens it to 1e-4", 0, 0, 10, 0, 0, 1, 10, 1.000005, 2, 1001, false},
        // (0,0)-(1,1) has taxicab length 2, so ends snap within 0.00005 of it
        // in t: a crossing at t = 1.00004 counts, one at t = 1.00006 does not
        // (a Euclidean length would snap both, within 0.0000707).
        IntersEdge{"snap is measured in taxicab terms: inside", 0, 0, 1, 1, 1.00004, 0, 1.00004, 5, 1, 1, true},
        IntersEdge{"snap is measured in taxicab terms: outside", 0, 0, 1, 1, 1.00006, 0, 1.00006, 5, 1, 1000, true},
        IntersEdge{"negative mode acts as 1", 0, 0, 1, 0, 2, -1, 2, 1, -7, 1000, true},
        IntersEdge{"collinear, second within first", 0, 0, 1, 0, 0.2, 0, 0.8, 0, 1, 1002, false},
        IntersEdge{"collinear, first within second", 0, 0, 1, 0, -1, 0, 2, 0, 1, 1003, false},
        IntersEdge{"collinear, partial overlap", 0, 0, 1, 0, 0.5, 0, 1.5, 0, 1, 1004, false},
        IntersEdge{"collinear, disjoint", 0, 0, 1, 0, 2, 0, 3, 0, 1, 1001, false}),
    [](const ::testing::TestParamInfo<IntersEdge> &i) { return "case" + std::to_string(i.index); });

// Collinear segments that meet at an end give that end of the first segment,
// exactly, even when the second segment's end is only within 0.0001 of it.
TEST(IntersContract, TouchingEndIsTakenFromTheFirstSegment)
{
    double ox = kUntouched, oy = kUntouched;
    EXPECT_EQ(::LineInters(0, 0, 1, 0, 1.00003, 0, 2, 0, 1, &ox, &oy), 1);
    EXPECT_EQ(ox, 1.0);
    EXPECT_EQ(oy, 0.0);
}

// ---- great circle ---------------------------------------------------------------

// sphGetbrg: 0 <= course <= 360, both ends reached, and -0.
TEST(GreatCircleContract, CourseEdges)
{
    // A course 1e-14 degrees west of north: -1.4e-14 plus 360 rounds to 360.
    EXPECT_EQ(::sphGetbrg(0, 0, -1e-14, 45), 360.0);
    // Due north to a longitude of -0: the angle is atan2(-0, x > 0) = -0.
    EXPECT_TRUE(isNegativeZero(::sphGetbrg(0, 0, -0.0, 1)));
    EXPECT_TRUE(isNegativeZero(::sphGetbrg(10, 0, 10, 100)));  // cos of a latitude beyond 90 is negative
    const double same = ::sphGetbrg(10, 20, 10, 20);
    EXPECT_EQ(same, 0.0);
    EXPECT_FALSE(std::signbit(same));
    // Due south from the equator: atan2 gives +pi or -pi exactly, and the
    // course is pi times 57.29577951308238, or 360 less that.
    EXPECT_EQ(::sphGetbrg(0, 0, 0, -1), 180.00000000000017);
    EXPECT_EQ(::sphGetbrg(0, 0, -0.0, -1), 179.99999999999983);
    EXPECT_TRUE(std::isnan(::sphGetbrg(0, kNaN, 1, 1)));
    EXPECT_TRUE(std::isnan(::sphGetbrg(0, 0, kInf, 1)));

    std::mt19937_64 rng(360);
    std::uniform_real_distribution<double> lon(-540, 540), lat(-90, 90);
    for (int i = 0; i < 20000; ++i) {
        const double c = ::sphGetbrg(lon(rng), lat(rng), lon(rng), lat(rng));
        ASSERT_TRUE(c >= 0 && c <= 360) << c;
    }
}

// sphGetpt: -pi' <= longitude < pi', latitude within [-pi/2, pi/2]; the
// latitude is stored first, so one variable for both ends up holding the
// longitude.
TEST(GreatCircleContract, DestinationRangesAndStoreOrder)
{
    const double piPrime = 3.14159265358979;
    std::mt19937_64 rng(314);
    std::uniform_real_distribution<double> any(-50, 50), ang(-7, 7);
    for (int i = 0; i < 20000; ++i) {
        double lon = kUntouched, lat = kUntouched;
        ASSERT_EQ(::sphGetpt(any(rng), ang(rng), ang(rng), ang(rng), &lon, &lat), 1);
        ASSERT_TRUE(lon >= -piPrime && lon < piPrime) << lon;
        ASSERT_TRUE(lat >= -1.5707963267948966 && lat <= 1.5707963267948966) << lat;
    }
    // Lowest and highest longitudes: the wrap lands on -pi' itself, and a
    // start one step below -pi' lands just below +pi', not on it.
    double lon = 0, lat = 0;
    ::sphGetpt(-piPrime, 0, 0, 0, &lon, &lat);
    EXPECT_EQ(lon, -piPrime);
    ::sphGetpt(std::nextafter(-piPrime, -4.0), 0, 0, 0, &lon, &lat);
    EXPECT_LT(lon, piPrime);
    EXPECT_GT(lon, piPrime - 1e-14);

    double both = kUntouched, lonOnly = kUntouched, latOnly = kUntouched;
    ::sphGetpt(0.5, 0.2, 0.3, 1, &lonOnly, &latOnly);
    ASSERT_NE(lonOnly, latOnly);
    ::sphGetpt(0.5, 0.2, 0.3, 1, &both, &both);
    EXPECT_EQ(both, lonOnly);
}

}  // namespace
