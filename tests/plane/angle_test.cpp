#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "glyphline.h"
#include "golden/golden.h"
#include "golden/scalar_derived.h"
#include "plane/angle.h"
#include "support/describe.h"

namespace {

using golden::AngleCase;

// One worked value of one of the two angles, through the library's function
// and through the export a host calls.
struct AngleRow {
    const char *angle;
    double (*library)(double, double);
    double (*exported)(double, double);
    AngleCase c;
};

std::vector<AngleRow> angleRows()
{
    std::vector<AngleRow> rows;
    for (const AngleCase &c : golden::kGetang)
        rows.push_back({"getang", glyphline::getang, [](double dx, double dy) { return ::getang(dx, dy); }, c});
    for (const AngleCase &c : golden::kGetang1)
        rows.push_back({"getang1", glyphline::getang1, [](double dx, double dy) { return ::getang1(dx, dy); }, c});
    return rows;
}

class AngleGolden : public ::testing::TestWithParam<AngleRow> {};

TEST_P(AngleGolden, LibraryAndExportGiveTheWorkedValue)
{
    const AngleRow &r = GetParam();
    SCOPED_TRACE(std::string(r.angle) + ": " + r.c.what);
    EXPECT_GOLDEN(r.library(r.c.dx, r.c.dy), r.c.expected);
    EXPECT_GOLDEN(r.exported(r.c.dx, r.c.dy), r.c.expected);
}

INSTANTIATE_TEST_SUITE_P(WorkedValues, AngleGolden, ::testing::ValuesIn(angleRows()),
                         [](const ::testing::TestParamInfo<AngleRow> &row) {
                             return std::string(row.param.angle) + "_" + std::to_string(row.index);
                         });

TEST(Sgn, ZerosAndNaNAreZero)
{
    EXPECT_EQ(glyphline::sgn(0.0), 0);
    EXPECT_EQ(glyphline::sgn(-0.0), 0);
    EXPECT_EQ(glyphline::sgn(std::numeric_limits<double>::quiet_NaN()), 0);
    EXPECT_EQ(glyphline::sgn(1e-300), 1);
    EXPECT_EQ(glyphline::sgn(std::numeric_limits<double>::denorm_min()), 1);
    EXPECT_EQ(glyphline::sgn(-5), -1);
    EXPECT_EQ(glyphline::sgn(-std::numeric_limits<double>::infinity()), -1);
}

// The degree factor is a ten-digit decimal, slightly above pi/180, so every
// arc-tangent angle comes out short by the ratio k = (pi/180) / 0.01745329252
// (1 - 3.25e-12). The bearing of (1, 1) is thus 90 - 45 k, not 45: worked out
// here in long double from the true pi, it is 45.000000000146; a factor of
// pi/180 would give 45 within 1e-14. (Results, not the constant's spelling,
// are checked: a factor typed or rounded otherwise fails here.)
TEST(Getang, UsesTheLibrarysDegreeFactorNotPi)
{
    const long double pi = 3.141592653589793238462643383279503L;
    const long double k = (pi / 180) / 0.01745329252L;
    struct Case {
        double dx, dy;
        long double trueBearing;  // degrees, from the geometry of the vector
    };
    const Case cases[] = {
        {1, 1, 45},                          // 90 - 45 k
        {1, -1, 135},                        // 90 + 45 k
        {-1, -1, 225},                       // 90 + 135 k
        {-1, 1, 315},                        // 450 - 135 k
        {3, 4, 36.869897645844021297L},      // atan(3/4) in degrees
    };
    for (const Case &c : cases) {
        // The arc tangent counts counter-clockwise from east, in (-180, 180].
        long double fromEast = 90 - c.trueBearing;
        if (fromEast <= -180) fromEast += 360;
        const long double expected = (c.dx < 0 && c.dy > 0 ? 450 : 90) - fromEast * k;
        const double got = glyphline::getang(c.dx, c.dy);
        EXPECT_NEAR(got, static_cast<double>(expected), 4e-14) << c.dx << "," << c.dy;
        EXPECT_GT(std::fabs(got - static_cast<double>(c.trueBearing)), 1e-11) << c.dx << "," << c.dy;
    }
}

// Over many random vectors: getang stays in [0, 360.0000000003], getang1 in
// [0, 180], and a vector and its reverse fold to nearly the same angle.
TEST(Getang, RangesAndReversalOnRandomVectors)
{
    std::mt19937_64 rng(20261216);
    std::uniform_real_distribution<double> coord(-1000, 1000);
    for (int i = 0; i < 20000; ++i) {
        const double dx = coord(rng);
        const double dy = coord(rng);
        const double b = glyphline::getang(dx, dy);
        ASSERT_GE(b, 0.0) << dx << "," << dy;
        ASSERT_LE(b, 360.0000000003) << dx << "," << dy;
        const double f = glyphline::getang1(dx, dy);
        const double fr = glyphline::getang1(-dx, -dy);
        ASSERT_GE(f, 0.0);
        ASSERT_LE(f, 180.0);
        // Near the vertical one side folds to ~0 and the other to ~180.
        const double diff = std::fabs(f - fr);
        ASSERT_TRUE(diff < 1e-9 || std::fabs(diff - 180) < 1e-9) << dx << "," << dy << " " << f << " " << fr;
    }
}

TEST(Getang, ReverseVectorsDifferOnlyInTheLastDigits)
{
    const double a = glyphline::getang1(1, 1);
    const double b = glyphline::getang1(-1, -1);
    EXPECT_NE(a, b);
    EXPECT_NEAR(a, b, 6e-10);
}

// Infinite components follow the arithmetic: atan2 of an infinity is finite,
// so the results are ordinary bearings.
TEST(Getang, InfiniteComponentsGiveAxisBearings)
{
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(glyphline::getang(inf, 1), 90.0);
    EXPECT_EQ(glyphline::getang(1, inf), 0.0);  // about 3e-10, snapped
    EXPECT_NEAR(glyphline::getang(-inf, -1), 270.0, 1e-9);
    EXPECT_NEAR(glyphline::getang1(-inf, 1), 90.0, 1e-9);
    EXPECT_EQ(glyphline::getang(1e308, -1e308), glyphline::getang(1, -1));
}

TEST(Getang, NaNDoesNotTrap)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_TRUE(std::isnan(glyphline::getang(nan, 1)));
    EXPECT_TRUE(std::isnan(glyphline::getang1(1, nan)));
    // A NaN dx beside a zero dy takes the westward branch.
    EXPECT_EQ(glyphline::getang(nan, 0), 270.0);
    EXPECT_EQ(::getang1(nan, 0), 90.0);
    // A zero dx takes the vertical branch, where a NaN dy has sign 0: east.
    EXPECT_EQ(::getang(0, nan), 90.0);
    EXPECT_EQ(::getang(-0.0, nan), 90.0);
    EXPECT_EQ(::getang1(0, nan), 90.0);
}

// Both angles against their definitions worked in high precision (see
// golden/derive_scalar.py): vectors of every scale, on a coarse grid, around
// the snap and a hair either side of the vertical.
TEST(Getang, BothAnglesMatchTheirDerivedValues)
{
    for (std::size_t i = 0; i < std::size(golden::derived::kAngles); ++i) {
        const auto &c = golden::derived::kAngles[i];
        SCOPED_TRACE(testing::Message() << "row " << i << ": " << c.dx << ", " << c.dy);
        EXPECT_GOLDEN(::getang(c.dx, c.dy), c.getang);
        EXPECT_GOLDEN(::getang1(c.dx, c.dy), c.getang1);
    }
}

}  // namespace
