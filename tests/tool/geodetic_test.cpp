// Ground measures for longitude and latitude, judged by GeographicLib's own
// geodesics: the unrolled line, points along it, projection windows, ends
// made one across the antimeridian and at the pole, and lines cut at ±180.
#include <gtest/gtest.h>

#include <GeographicLib/Geodesic.hpp>
#include <GeographicLib/TransverseMercator.hpp>

#include <cmath>
#include <vector>

#include "geodesic_distance.h"
#include "geodetic.h"

namespace {

using gltool::Geodetic;
using gltool::Line;

const Geodetic &wgs84()
{
    static const Geodetic g(GeographicLib::Constants::WGS84_a(), GeographicLib::Constants::WGS84_f());
    return g;
}

struct CutCase {
    const char *name;
    Line in;
    std::vector<Line> want;
};

TEST(CutAtAntimeridian, TableOfLines)
{
    const std::vector<CutCase> cases = {
        {"no crossing", {{10, 0}, {20, 0}}, {{{10, 0}, {20, 0}}}},
        {"through a vertex on 180",
         {{179.5, -16.5}, {180, -16.6}, {-179.5, -16.7}},
         {{{179.5, -16.5}, {180, -16.6}}, {{-180, -16.6}, {-179.5, -16.7}}}},
        {"eastward mid-segment", {{179, 0}, {-179, 2}}, {{{179, 0}, {180, 1}}, {{-180, 1}, {-179, 2}}}},
        {"westward mid-segment", {{-179, 2}, {179, 0}}, {{{-179, 2}, {-180, 1}}, {{180, 1}, {179, 0}}}},
        {"starting on -180, going east", {{-180, 5}, {-179, 5}}, {{{-180, 5}, {-179, 5}}}},
        {"starting on 180, going east", {{180, 5}, {-179, 5}}, {{{-180, 5}, {-179, 5}}}},
        {"there and back",
         {{179, 0}, {-179, 0}, {179, 1}},
         {{{179, 0}, {180, 0}}, {{-180, 0}, {-179, 0}, {-180, 0.5}}, {{180, 0.5}, {179, 1}}}},
        // A ring that crosses twice is two parts, each from ±180 to ±180: its
        // first and last pieces are one.
        {"ring across",
         {{179, 0}, {-179, 0}, {-179, 1}, {179, 1}, {179, 0}},
         {{{180, 1}, {179, 1}, {179, 0}, {180, 0}}, {{-180, 0}, {-179, 0}, {-179, 1}, {-180, 1}}}},
        // A segment is the geodesic between its ends: the short way, across.
        {"twenty degrees across, not 340 round", {{-170, 0}, {170, 0}}, {{{-170, 0}, {-180, 0}}, {{180, 0}, {170, 0}}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto got = gltool::cutAtAntimeridian(c.in);
        ASSERT_EQ(got.size(), c.want.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            ASSERT_EQ(got[i].size(), c.want[i].size()) << "part " << i;
            for (std::size_t k = 0; k < got[i].size(); ++k) {
                EXPECT_EQ(got[i][k].x, c.want[i][k].x) << "part " << i << " point " << k;
                EXPECT_EQ(got[i][k].y, c.want[i][k].y) << "part " << i << " point " << k;
            }
        }
    }
}

// A line "there and back" is cut, never drawn across the map: no part of
// any result jumps by more than 180 degrees of longitude.
TEST(CutAtAntimeridian, NoPartJumpsAcrossTheMap)
{
    Line zigzag;
    for (int i = 0; i < 40; ++i) zigzag.push_back(PtXY{i % 2 ? -179.25 : 179.5, -20.0 + i * 0.5});
    for (const Line &part : gltool::cutAtAntimeridian(zigzag))
        for (std::size_t k = 1; k < part.size(); ++k) EXPECT_LE(std::fabs(part[k].x - part[k - 1].x), 180);
}

// The unrolled line keeps every segment's geodesic length and every turn:
// east along the equator, then north, is a quarter turn in the plane too.
TEST(Geodetic, UnrolledLineKeepsLengthsAndTurns)
{
    const Line line{{-1, 0}, {1, 0}, {1, 2}, {1, 2}, {3, 4}};
    const auto u = wgs84().unroll(line);
    ASSERT_EQ(u.plane.size(), line.size());
    for (std::size_t i = 0; i + 1 < line.size(); ++i) {
        const double planar = std::hypot(u.plane[i + 1].x - u.plane[i].x, u.plane[i + 1].y - u.plane[i].y);
        EXPECT_NEAR(planar, geodesicDistance(line[i], line[i + 1]), 1e-6) << i;
        EXPECT_NEAR(u.length[i], geodesicDistance(line[i], line[i + 1]), 1e-9) << i;
    }
    // Heading east, then north: the planar direction turns left by 90 degrees.
    const double a0 = std::atan2(u.plane[1].y - u.plane[0].y, u.plane[1].x - u.plane[0].x);
    const double a1 = std::atan2(u.plane[2].y - u.plane[1].y, u.plane[2].x - u.plane[1].x);
    EXPECT_NEAR((a1 - a0) * 180 / M_PI, 90, 1e-9);
    EXPECT_NEAR(wgs84().length(line), u.length[0] + u.length[1] + u.length[2] + u.length[3], 1e-6);
}

// A point placed a fraction along a planar segment lies that fraction along
// the geodesic between the input's vertices; the ends are the vertices
// themselves, bit for bit.
TEST(Geodetic, PointsAlongFollowTheGeodesic)
{
    const Line line{{170, 60}, {-170, 62}, {-160, -10}};
    const auto u = wgs84().unroll(line);
    for (std::size_t seg = 0; seg < 2; ++seg)
        for (double t : {0.9, 0.5, 0.25}) {
            const PtXY p = wgs84().along(line, u, seg, t);
            const double d1 = geodesicDistance(line[seg], p), d2 = geodesicDistance(p, line[seg + 1]);
            EXPECT_NEAR(d1, (1 - t) * u.length[seg], 1e-6) << seg << " " << t;
            EXPECT_NEAR(d1 + d2, u.length[seg], 1e-6) << seg << " " << t;
        }
    EXPECT_EQ(wgs84().along(line, u, 0, 1).x, 170);
    EXPECT_EQ(wgs84().along(line, u, 1, 0).y, -10);
}

// Windows cover the line, share their end vertices, and keep every vertex
// within the half width of their central meridian, on a line around the
// world at 60 N and one along a meridian from pole to pole.
TEST(Geodetic, WindowsStayNearTheirMeridian)
{
    const GeographicLib::TransverseMercator tm(GeographicLib::Constants::WGS84_a(), GeographicLib::Constants::WGS84_f(),
                                               1);
    Line parallel, meridian;
    for (int lon = -180; lon <= 180; ++lon) parallel.push_back(PtXY{static_cast<double>(lon), 60});
    for (int lat = -90; lat <= 90; ++lat) meridian.push_back(PtXY{30, static_cast<double>(lat)});
    for (const Line *line : {&parallel, &meridian}) {
        const auto w = wgs84().windows(*line);
        ASSERT_FALSE(w.empty());
        EXPECT_EQ(w.front().first, 0u);
        EXPECT_EQ(w.back().second, line->size() - 1);
        for (std::size_t k = 0; k < w.size(); ++k) {
            if (k) {
                EXPECT_EQ(w[k].first, w[k - 1].second);
            }
            for (std::size_t i = w[k].first; i <= w[k].second; ++i) {
                double x = 0, y = 0;
                tm.Forward((*line)[w[k].first].x, (*line)[i].y, (*line)[i].x, x, y);
                EXPECT_LE(std::fabs(x), Geodetic::kWindowHalfWidth) << k << " " << i;
            }
        }
    }
    EXPECT_EQ(wgs84().windows(meridian).size(), 1u);
    EXPECT_GT(wgs84().windows(parallel).size(), 20u);
}

// Ends within the tolerance east and north become one point: on either side
// of the antimeridian, at the pole whatever the longitude, and half a
// tolerance apart; ends two tolerances apart stay apart.
TEST(Geodetic, SnapsEndsOnTheGround)
{
    const double mm = 0.001;
    const double deg = 1 / 111319.49;  // a metre of longitude at the equator, in degrees
    std::vector<SegXY> segs = {
        {179.5, -16.5, 180, -16.6},   {-180, -16.6, -179.5, -16.7},       // across the antimeridian
        {0, 90, 0, 80},               {135, 90, 135, 80},                 // the pole, two longitudes
        {10, 0, 11, 0},               {11 + 0.5 * mm * deg, 0, 12, 0},    // half a millimetre apart
        {20, 0, 21, 0},               {21 + 2 * mm * deg, 0, 22, 0},      // two millimetres apart
    };
    wgs84().snapEnds(segs, mm);
    EXPECT_EQ(segs[1].x1, 180);
    EXPECT_EQ(segs[1].y1, -16.6);
    EXPECT_EQ(segs[3].x1, 0);
    EXPECT_EQ(segs[3].y1, 90);
    EXPECT_EQ(segs[5].x1, 11);
    EXPECT_EQ(segs[7].x1, 21 + 2 * mm * deg);
    // Ends that touch nothing keep their coordinates.
    EXPECT_EQ(segs[0].x1, 179.5);
    EXPECT_EQ(segs[6].x2, 21);
}

}  // namespace
