#include <gtest/gtest.h>

#include <GeographicLib/Geodesic.hpp>
#include <ogr_spatialref.h>

#include <cmath>
#include <string>
#include <vector>

#include "localproj.h"

namespace {

using gltool::LocalProjection;
using gltool::LonLatExtent;

OGRSpatialReference wgs84()
{
    OGRSpatialReference s;
    s.importFromEPSG(4326);
    return s;
}

// A stretch of coastline-like line around 10.5 E, 59.5 N, 110 km across.
std::vector<PtXY> coast()
{
    std::vector<PtXY> l;
    for (int i = 0; i <= 100; ++i) {
        const double t = i / 100.0;
        l.push_back(PtXY{10 + t, 59 + t + 0.05 * std::sin(40 * t)});
    }
    return l;
}

// Distances in the local projection are ground distances: each segment of
// the coastline, projected, has the length GeographicLib's geodesic gives it
// on the WGS84 ellipsoid, to within 3e-4 of its length (the scale error of a
// transverse Mercator projection 30 km from its central meridian is 1e-5;
// the bound leaves room for the latitude spread).
TEST(LocalProjection, ProjectedDistancesAreGroundDistances)
{
    const auto line = coast();
    LocalProjection proj(wgs84(), LonLatExtent{10, 59, 11, 60});
    auto xy = line;
    proj.forward(xy);
    const auto &geod = GeographicLib::Geodesic::WGS84();
    double worst = 0;
    for (std::size_t i = 1; i < line.size(); ++i) {
        double s12 = 0;
        geod.Inverse(line[i - 1].y, line[i - 1].x, line[i].y, line[i].x, s12);
        const double d = std::hypot(xy[i].x - xy[i - 1].x, xy[i].y - xy[i - 1].y);
        worst = std::max(worst, std::fabs(d - s12) / s12);
    }
    EXPECT_LT(worst, 3e-4);
    // The middle of the extent is the projection's origin.
    const PtXY centre = proj.forward(PtXY{10.5, 59.5});
    EXPECT_NEAR(centre.x, 0, 1e-6);
    EXPECT_NEAR(centre.y, 0, 1e-6);
}

TEST(LocalProjection, BackUndoesForward)
{
    LocalProjection proj(wgs84(), LonLatExtent{10, 59, 11, 60});
    auto line = coast();
    auto there = line;
    proj.forward(there);
    proj.back(there);
    for (std::size_t i = 0; i < line.size(); ++i) {
        EXPECT_NEAR(there[i].x, line[i].x, 1e-9);
        EXPECT_NEAR(there[i].y, line[i].y, 1e-9);
    }
}

// A CRS the user names: UTM zone 33 north puts its central meridian, 15 E,
// at x = 500000 m, and the equator at y = 0.
TEST(LocalProjection, NamedCrsIsUsed)
{
    LocalProjection proj(wgs84(), LonLatExtent{14, 0, 16, 1}, "EPSG:32633");
    const PtXY p = proj.forward(PtXY{15, 0});
    EXPECT_NEAR(p.x, 500000, 1e-6);
    EXPECT_NEAR(p.y, 0, 1e-6);
    EXPECT_NE(proj.describe().find("+proj=utm"), std::string::npos);
}

TEST(LocalProjection, UnusableCrsIsRefusedWithItsName)
{
    struct Case {
        const char *named;
        const char *message;
    };
    const Case cases[] = {
        {"EPSG:4326", "not a projected CRS"},
        {"no such thing", "not a CRS that GDAL knows"},
        {"EPSG:2227", "not the metre"},  // California zone 3, US survey feet
    };
    for (const Case &c : cases) {
        try {
            LocalProjection proj(wgs84(), LonLatExtent{10, 59, 11, 60}, c.named);
            ADD_FAILURE() << c.named << " was accepted";
        } catch (const gltool::ProjectionError &e) {
            EXPECT_NE(std::string(e.what()).find(c.named), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
    OGRSpatialReference utm;
    utm.importFromEPSG(32633);
    EXPECT_THROW(LocalProjection(utm, LonLatExtent{10, 59, 11, 60}), gltool::ProjectionError);
    EXPECT_THROW(LocalProjection(wgs84(), LonLatExtent{NAN, 59, 11, 60}), gltool::ProjectionError);
}

// Planar data stays as it is; only longitude and latitude are projected.
TEST(PlanarFrame, ProjectsOnlyGeographicData)
{
    OGRSpatialReference utm;
    utm.importFromEPSG(32633);
    const OGRSpatialReference geo = wgs84();
    const LonLatExtent extent{10, 59, 11, 60};
    const gltool::PlanarFrame none(nullptr, extent), planar(&utm, extent), degrees(&geo, extent);
    EXPECT_FALSE(none.projected());
    EXPECT_FALSE(planar.projected());
    EXPECT_TRUE(degrees.projected());
    EXPECT_EQ(none.units(), "coordinate units");
    EXPECT_NE(degrees.units().find("metres in +proj=tmerc"), std::string::npos);

    std::vector<PtXY> line{{10, 59}, {11, 60}};
    auto same = line;
    planar.toPlane(same);
    EXPECT_EQ(same[1].x, 11);
    auto projected = line;
    degrees.toPlane(projected);
    // 59 N to 60 N along the line is some 125 km.
    EXPECT_GT(std::hypot(projected[1].x - projected[0].x, projected[1].y - projected[0].y), 120000);
    degrees.fromPlane(projected);
    EXPECT_NEAR(projected[1].x, 11, 1e-9);

    EXPECT_THROW(gltool::PlanarFrame(nullptr, extent, "EPSG:32633"), gltool::ProjectionError);
    EXPECT_THROW(gltool::PlanarFrame(&utm, extent, "EPSG:32633"), gltool::ProjectionError);
}

}  // namespace
