// The tool on real-looking data, run as a user runs it: contours smoothed in
// pieces, and a coastline in longitude and latitude spaced and chained in
// metres. Distances come from GEOS and GeographicLib, projections done by
// hand through OGR.
#include <gtest/gtest.h>

#include <GeographicLib/Geodesic.hpp>
#include <geos/geom/Geometry.h>
#include <geos/geom/GeometryFactory.h>
#include <geos/io/WKTReader.h>
#include <ogr_geometry.h>
#include <ogr_spatialref.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "run_tool.h"

namespace {

const std::string kData = TOOL_DATA;

std::vector<std::unique_ptr<geos::geom::Geometry>> readWkt(const std::vector<std::string> &text)
{
    geos::io::WKTReader reader;
    std::vector<std::unique_ptr<geos::geom::Geometry>> out;
    for (const auto &t : text)
        if (!t.empty() && t[0] != '#') out.push_back(reader.read(t));
    return out;
}

std::vector<std::string> fileLines(const std::string &path)
{
    std::ifstream in(path);
    std::vector<std::string> out;
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

// glyphline smooth over the example contours with its defaults: one curve
// per contour, in order, each closed where the contour is, and every point
// within the distance of its contour that `smooth --help` states in grid
// steps (the contours are traced from a 20 m grid). The figure stated is the
// one measured here (with GEOS: 8.14 m, 0.407 grid steps), rounded up to two
// digits, so that the help neither promises more nor says less.
TEST(ToolSmooth, ExampleContoursStayWithinWhatTheHelpStates)
{
    const std::string help = tooltest::run("smooth --help");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(help, m, std::regex(R"(within\s+([0-9.]+)\s+of\s+a\s+grid\s+step)"))) << help;
    const double stated = std::stod(m[1].str());
    const double gridStep = 20;

    const auto input = readWkt(fileLines(GLYPHLINE_SOURCE_DIR "/examples/contours.wkt"));
    const auto output = readWkt(tooltest::lines(tooltest::run("smooth " GLYPHLINE_SOURCE_DIR "/examples/contours.wkt")));
    ASSERT_EQ(input.size(), 26u);
    ASSERT_EQ(output.size(), input.size());
    double worstOfAll = 0;
    for (std::size_t i = 0; i < input.size(); ++i) {
        SCOPED_TRACE(i + 1);
        auto in = input[i]->getCoordinates(), out = output[i]->getCoordinates();
        double worst = 0;
        for (std::size_t k = 0; k < out->size(); ++k) {
            const std::unique_ptr<geos::geom::Point> p(
                geos::geom::GeometryFactory::getDefaultInstance()->createPoint(out->getAt(k)));
            worst = std::max(worst, p->distance(input[i].get()));
        }
        EXPECT_LE(worst / gridStep, stated);
        worstOfAll = std::max(worstOfAll, worst);
        EXPECT_TRUE(out->front().equals2D(in->front()));
        EXPECT_TRUE(out->back().equals2D(in->back()));
        EXPECT_GT(out->size(), in->size());
    }
    EXPECT_GT(worstOfAll / gridStep, stated - 0.01) << "the help understates how close the curves stay";
}

// A lon/lat coastline near 60 N: points every 1000 m along it, computed in a
// local projection. No two consecutive points lie more than 1000 m apart on
// the ellipsoid (GeographicLib), and their number is the coast's length in
// kilometres plus its ends; the same line projected by hand to UTM 32,
// spaced there and brought back gives the same points as --crs EPSG:32632.
TEST(ToolUnits, CoastlineSpacedInMetres)
{
    const std::string coast = kData + "/coast.geojson";
    auto pts = readWkt(tooltest::lines(tooltest::run("space -d 1000 " + coast)));
    ASSERT_EQ(pts.size(), 1u);
    auto c = pts[0]->getCoordinates();
    const auto &geod = GeographicLib::Geodesic::WGS84();
    // No two consecutive points are farther apart than the spacing on the
    // ellipsoid (closer only where the line bends between them) ...
    for (std::size_t i = 1; i < c->size(); ++i) {
        double s12 = 0;
        geod.Inverse(c->getAt(i - 1).y, c->getAt(i - 1).x, c->getAt(i).y, c->getAt(i).x, s12);
        EXPECT_LE(s12, 1000.5) << i;
    }
    // ... and there is one every 1000 m of the coast's length on the
    // ellipsoid, plus its two ends.
    auto line = readWkt(tooltest::lines(tooltest::run("convert " + coast)));
    auto lc = line[0]->getCoordinates();
    double length = 0;
    for (std::size_t i = 1; i < lc->size(); ++i) {
        double s12 = 0;
        geod.Inverse(lc->getAt(i - 1).y, lc->getAt(i - 1).x, lc->getAt(i).y, lc->getAt(i).x, s12);
        length += s12;
    }
    EXPECT_NEAR(static_cast<double>(c->size()), std::floor(length / 1000) + 2, 1.0) << length;
    // The ends are the line's own vertices, not their way to metres and back.
    EXPECT_TRUE(c->front().equals2D(lc->front())) << c->front().toString();
    EXPECT_TRUE(c->back().equals2D(lc->back())) << c->back().toString();

    // By hand: project with OGR, space the planar line, project back.
    OGRSpatialReference wgs, utm;
    wgs.importFromEPSG(4326);
    utm.importFromEPSG(32632);
    wgs.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    utm.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    std::unique_ptr<OGRCoordinateTransformation> fwd(OGRCreateCoordinateTransformation(&wgs, &utm)),
        back(OGRCreateCoordinateTransformation(&utm, &wgs));
    std::string wkt = "LINESTRING (";
    for (std::size_t i = 0; i < lc->size(); ++i) {
        double x = lc->getAt(i).x, y = lc->getAt(i).y;
        fwd->Transform(1, &x, &y);
        char buf[80];
        std::snprintf(buf, sizeof buf, "%s%.17g %.17g", i ? ", " : "", x, y);
        wkt += buf;
    }
    wkt += ")";
    const std::string projected = std::string(TOOL_WORKDIR) + "/coast_utm.wkt";
    std::ofstream(projected) << wkt << "\n";
    auto planar = readWkt(tooltest::lines(tooltest::run("space -d 1000 " + projected)))[0]->getCoordinates();
    auto named = readWkt(tooltest::lines(tooltest::run("space -d 1000 --crs EPSG:32632 " + coast)))[0]->getCoordinates();
    ASSERT_EQ(planar->size(), named->size());
    for (std::size_t i = 0; i < planar->size(); ++i) {
        double x = planar->getAt(i).x, y = planar->getAt(i).y;
        back->Transform(1, &x, &y);
        EXPECT_NEAR(named->getAt(i).x, x, 1e-9) << i;
        EXPECT_NEAR(named->getAt(i).y, y, 1e-9) << i;
    }
}

// The coastline cut into its 100 segments, shuffled and half of them
// reversed: chained in metres (ends within 1 mm coincide) they come back as
// one line through the coast's 101 vertices, from one end to the other,
// each the very coordinates of the input (not their way to metres and back).
TEST(ToolUnits, CoastlineChainedInMetres)
{
    const auto coast = readWkt(tooltest::lines(tooltest::run("convert " + kData + "/coast.geojson")));
    const auto chain = readWkt(tooltest::lines(tooltest::run("chain " + kData + "/coast_segments.geojson")));
    ASSERT_EQ(chain.size(), 1u);
    auto want = coast[0]->getCoordinates(), got = chain[0]->getCoordinates();
    ASSERT_EQ(got->size(), 101u);
    const bool forward = std::fabs(got->getAt(0).x - want->getAt(0).x) < 1e-9;
    for (std::size_t i = 0; i < 101; ++i) {
        const auto &w = want->getAt(forward ? i : 100 - i);
        EXPECT_EQ(got->getAt(i).x, w.x) << i;
        EXPECT_EQ(got->getAt(i).y, w.y) << i;
    }
}

}  // namespace
