#include <gtest/gtest.h>

#include <GeographicLib/Geodesic.hpp>
#include <ogr_spatialref.h>

#include <cmath>
#include <string>
#include <vector>

#include "localproj.h"

namespace {

using gltool::LocalProjection;

OGRSpatialReference wgs84Crs()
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

TEST(LocalProjection, BackUndoesForward)
{
    LocalProjection proj(wgs84Crs(), "EPSG:32632");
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
    LocalProjection proj(wgs84Crs(), "EPSG:32633");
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
            LocalProjection proj(wgs84Crs(), c.named);
            ADD_FAILURE() << c.named << " was accepted";
        } catch (const gltool::ProjectionError &e) {
            EXPECT_NE(std::string(e.what()).find(c.named), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
    OGRSpatialReference utm;
    utm.importFromEPSG(32633);
    EXPECT_THROW(LocalProjection(utm, "EPSG:32633"), gltool::ProjectionError);
}

// Planar data stays as it is; longitude and latitude go to the ground, or
// to the projected CRS the user names.
TEST(PlanarFrame, OnlyGeographicDataLeavesItsCoordinates)
{
    OGRSpatialReference utm;
    utm.importFromEPSG(32633);
    const OGRSpatialReference geo = wgs84Crs();
    const gltool::PlanarFrame none(nullptr), planar(&utm), degrees(&geo), named(&geo, "EPSG:32632");
    EXPECT_FALSE(none.projected() || none.geodetic());
    EXPECT_FALSE(planar.projected() || planar.geodetic());
    EXPECT_TRUE(degrees.geodetic() && !degrees.projected());
    EXPECT_TRUE(named.projected() && !named.geodetic());
    EXPECT_EQ(none.units(), "coordinate units");
    EXPECT_EQ(degrees.units(), "metres on the ground");
    EXPECT_NE(named.units().find("metres in +proj=utm"), std::string::npos);

    std::vector<PtXY> line{{10, 59}, {11, 60}};
    auto same = line;
    planar.toPlane(same);
    EXPECT_EQ(same[1].x, 11);
    auto projected = line;
    named.toPlane(projected);
    // 59 N to 60 N along the line is some 125 km.
    EXPECT_GT(std::hypot(projected[1].x - projected[0].x, projected[1].y - projected[0].y), 120000);
    named.fromPlane(projected);
    EXPECT_NEAR(projected[1].x, 11, 1e-9);

    EXPECT_THROW(gltool::PlanarFrame(nullptr, "EPSG:32633"), gltool::ProjectionError);
    EXPECT_THROW(gltool::PlanarFrame(&utm, "EPSG:32633"), gltool::ProjectionError);
}

}  // namespace
