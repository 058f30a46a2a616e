#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

#include "glyphline.h"
#include "golden/golden.h"
#include "sphere/greatcircle.h"
#include "support/describe.h"
#include "support/scalar_reference.h"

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
    double lon = -99, lat = -99;
    EXPECT_EQ(glyphline::sphGetpt(c.lon1, c.lat1, c.dist, c.course, &lon, &lat), 1);
    EXPECT_GOLDEN(lon, c.outLon);
    EXPECT_GOLDEN(lat, c.outLat);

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
    std::uniform_real_distribution<double> lon(-3, 3), lat(-1.2, 1.2), dist(0.01, 1.0), course(0.05, 6.2);
    const double toDeg = 180 / 3.14159265358979;
    for (int i = 0; i < 2000; ++i) {
        const double lo = lon(rng), la = lat(rng), d = dist(rng), c = course(rng);
        double outLon = 0, outLat = 0;
        glyphline::sphGetpt(lo, la, d, c, &outLon, &outLat);
        ASSERT_GE(outLon, -3.14159265358979);
        ASSERT_LT(outLon, 3.14159265358979);
        const double brg = glyphline::sphGetbrg(-lo * toDeg, la * toDeg, -outLon * toDeg, outLat * toDeg);
        double diff = std::fabs(brg - c * toDeg);
        diff = std::min(diff, 360 - diff);
        ASSERT_LT(diff, 1e-6) << lo << " " << la << " " << d << " " << c;
    }
}

TEST(SphGetpt, WritesLatitudeAndLongitudeEvenForNaN)
{
    double lon = 1, lat = 1;
    EXPECT_EQ(glyphline::sphGetpt(NAN, 0, 1, 1, &lon, &lat), 1);
    EXPECT_TRUE(std::isnan(lon));
    EXPECT_FALSE(std::isnan(lat));
}

TEST(SphGetbrg, InfiniteInputGivesNaNNotATrap)
{
    EXPECT_TRUE(std::isnan(glyphline::sphGetbrg(INFINITY, 0, 0, 0)));
}

// Identical bits, or NaN both.
bool sameBits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0 || (std::isnan(a) && std::isnan(b));
}

// Both against their step-by-step forms (the remainder taken with fmod each
// time), bit for bit, on positions in range, beyond it, and special values.
TEST(GreatCircle, BothFollowTheirStepsToTheBit)
{
    reference::HostileDoubles any(14);
    for (int k = 0; k < 200000; ++k) {
        const double s = k % 4 == 0 ? 1e4 : 200;
        const double lon1 = any(s), lat1 = any(s / 2), lon2 = any(s), lat2 = any(s / 2);
        ASSERT_TRUE(sameBits(::sphGetbrg(lon1, lat1, lon2, lat2), reference::sphGetbrg(lon1, lat1, lon2, lat2)))
            << k;
        const double r = k % 4 == 0 ? 100 : 4;
        const double lon = any(r), lat = any(r / 2), dist = any(r), course = any(r * 2);
        double ax = 7, ay = 7, bx = 7, by = 7;
        ASSERT_EQ(::sphGetpt(lon, lat, dist, course, &ax, &ay), 1);
        reference::sphGetpt(lon, lat, dist, course, &bx, &by);
        ASSERT_TRUE(sameBits(ax, bx) && sameBits(ay, by)) << k;
    }
}

}  // namespace
