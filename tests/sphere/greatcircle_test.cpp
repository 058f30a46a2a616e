/*
 * Checks great-circle course and destination calculations through both the glyphline functions and
 * the global exports of the same names. Table-driven suites compare each result with a golden
 * value, and a randomised round trip feeds a computed destination back into the bearing function
 * to recover the course. The remaining tests pin down NaN and infinite input, and high-precision
 * derived rows run against the exports alone.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <iterator>
#include <random>

#include "glyphline.h"
#include "golden/golden.h"
#include "golden/scalar_derived.h"
#include "sphere/greatcircle.h"
#include "support/describe.h"

namespace {

class SphGetbrgGolden : public ::testing::TestWithParam<golden::BearingCase> {};

TEST_P(SphGetbrgGolden, LibraryAndExportGiveTheWorkedValue)
{
    const golden::BearingCase &c = GetParam();
    SCOPED_TRACE(c.what);
    EXPECT_GOLDEN(glyphline::sphGetbrg(c.lon1, c.lat1, c.lon2, c.lat2), c.expected);
    EXPECT_GOLDEN(::sphGetbrg(c.lon1, c.lat1, c.lon2, c.lat2), c.expected);
}

INSTANTIATE_TEST_SUITE_P(WorkedValues, SphGetbrgGolden, ::testing::ValuesIn(golden::kSphGetbrg));

class SphGetptGolden : public ::testing::TestWithParam<golden::DestinationCase> {};

TEST_P(SphGetptGolden, LibraryAndExportGiveTheWorkedValue)
{
    const golden::DestinationCase &c = GetParam();
    SCOPED_TRACE(c.what);
    // The return value alone does not prove the outputs were written, so both start at -99, far
    // outside any angle in radians expected here.
    double lon = -99, lat = -99;
    EXPECT_EQ(glyphline::sphGetpt(c.lon1, c.lat1, c.dist, c.course, &lon, &lat), 1);
    EXPECT_GOLDEN(lon, c.outLon);
    EXPECT_GOLDEN(lat, c.outLat);

    // Fresh variables keep the export from passing on results left by the library call above.
    double elon = -99, elat = -99;
    EXPECT_EQ(::sphGetpt(c.lon1, c.lat1, c.dist, c.course, &elon, &elat), 1);
    EXPECT_GOLDEN(elon, c.outLon);
    EXPECT_GOLDEN(elat, c.outLat);
}

INSTANTIATE_TEST_SUITE_P(WorkedValues, SphGetptGolden, ::testing::ValuesIn(golden::kSphGetpt));

// Travel out and the course back agree with the forward problem: sphGetpt
// works westward-positive in radians, sphGetbrg eastward-positive in degrees.
TEST(GreatCircle, DestinationLiesOnTheRequestedCourse)
{
    std::mt19937_64 rng(5150);
    // Latitudes stop at 1.2 rad, about 69 degrees, because course degenerates at a pole, and
    // distances start at 0.01 because coincident points have no bearing.
    std::uniform_real_distribution<double> lon(-3, 3), lat(-1.2, 1.2), dist(0.01, 1.0), course(0.05, 6.2);
    const double toDeg = 180 / 3.14159265358979;
    for (int i = 0; i < 2000; ++i) {
        const double lo = lon(rng), la = lat(rng), d = dist(rng), c = course(rng);
        double outLon = 0, outLat = 0;
        glyphline::sphGetpt(lo, la, d, c, &outLon, &outLat);
        ASSERT_GE(outLon, -3.14159265358979);
        ASSERT_LT(outLon, 3.14159265358979);
        // Negating longitude switches the sign convention: lo = 0.5 becomes about -28.65 degrees.
        const double brg = glyphline::sphGetbrg(-lo * toDeg, la * toDeg, -outLon * toDeg, outLat * toDeg);
        double diff = std::fabs(brg - c * toDeg);
        // Courses wrap at 360, so 359 against 1 gives 358, which folds to 2.
        diff = std::min(diff, 360 - diff);
        ASSERT_LT(diff, 1e-6) << lo << " " << la << " " << d << " " << c;
    }
}

TEST(SphGetpt, WritesLatitudeAndLongitudeEvenForNaN)
{
    // Only the start longitude is NaN, so it must spread to the longitude result without reaching
    // the latitude.
    double lon = 1, lat = 1;
    EXPECT_EQ(glyphline::sphGetpt(NAN, 0, 1, 1, &lon, &lat), 1);
    EXPECT_TRUE(std::isnan(lon));
    EXPECT_FALSE(std::isnan(lat));
}

TEST(SphGetbrg, InfiniteInputGivesNaNNotATrap)
{
    EXPECT_TRUE(std::isnan(glyphline::sphGetbrg(INFINITY, 0, 0, 0)));
}

// Both against their definitions worked in high precision (see
// golden/derive_scalar.py), on positions in range and far beyond it.
TEST(GreatCircle, BothMatchTheirDerivedValues)
{
    for (std::size_t i = 0; i < std::size(golden::derived::kCourse); ++i) {
        const auto &c = golden::derived::kCourse[i];
        SCOPED_TRACE(testing::Message() << "course row " << i);
        EXPECT_GOLDEN(::sphGetbrg(c.lon1, c.lat1, c.lon2, c.lat2), c.course);
    }
    for (std::size_t i = 0; i < std::size(golden::derived::kDestination); ++i) {
        const auto &c = golden::derived::kDestination[i];
        SCOPED_TRACE(testing::Message() << "destination row " << i);
        // 7 lies outside the [-pi, pi) longitude range, so an unwritten longitude shows up as a
        // mismatch.
        double lon = 7, lat = 7;
        ASSERT_EQ(::sphGetpt(c.lon, c.lat, c.dist, c.course, &lon, &lat), 1);
        EXPECT_GOLDEN(lon, c.outLon);
        EXPECT_GOLDEN(lat, c.outLat);
    }
}

}  // namespace
