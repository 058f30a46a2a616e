// The tool on longitude and latitude anywhere on Earth, run as a user runs
// it: a world-sized layer (an equatorial belt, a high-latitude coast across
// the antimeridian, a ring round the pole, a meridian from pole to pole, a
// wide island country, a line across ±180) spaced on the ground, chained,
// smoothed and measured. GeographicLib's geodesics are the judge.
#include <gtest/gtest.h>

#include <GeographicLib/Geodesic.hpp>
#include <ogr_geometry.h>

#include <algorithm>
#include <cstdio>
#include <cmath>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "geodesic_distance.h"
#include "glyphline.h"
#include "run_tool.h"

namespace {

using Line = std::vector<PtXY>;

const std::string kWork = TOOL_WORKDIR;

double groundLength(const Line &l)
{
    double total = 0;
    for (std::size_t i = 1; i < l.size(); ++i) total += geodesicDistance(l[i - 1], l[i]);
    return total;
}

struct Feature {
    const char *name;
    Line line;
};

// Lines a world layer holds, each with vertices a few degrees apart.
std::vector<Feature> worldLines()
{
    std::vector<Feature> f;
    Line belt, coast, polar, meridian, island, across;
    for (int lon = -179; lon <= 179; lon += 2) belt.push_back(PtXY{double(lon), 3 * std::sin(lon * 0.1)});
    // From 150 E eastward over the antimeridian to 150 W, then on to 30 W.
    for (int k = 0; k <= 180; ++k) {
        double lon = 150 + k;
        if (lon > 180) lon -= 360;
        coast.push_back(PtXY{lon, 71 + 4 * std::sin(k * 0.3)});
    }
    for (int lon = 0; lon <= 360; lon += 5) polar.push_back(PtXY{lon == 360 ? -180.0 : lon - 180.0, 85});
    for (int lat = -89; lat <= 89; lat += 2) meridian.push_back(PtXY{30, double(lat)});
    // An outline as wide as Indonesia's: 95 E to 141 E, closed.
    for (int lon = 95; lon <= 141; ++lon) island.push_back(PtXY{double(lon), -6 + 4 * std::sin(lon * 0.5)});
    for (int lon = 141; lon >= 95; --lon) island.push_back(PtXY{double(lon), -9 + 2 * std::cos(lon * 0.7)});
    island.push_back(island.front());
    across = {{175, -20}, {178, -19}, {-179, -17}, {-175, -15}, {-170, -10}};
    f.push_back({"belt", belt});
    f.push_back({"coast", coast});
    f.push_back({"polar", polar});
    f.push_back({"meridian", meridian});
    f.push_back({"island", island});
    f.push_back({"across", across});
    return f;
}

std::string num(double v)
{
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.17g", v);
    return buf;
}

// A GeoJSON file (longitude and latitude by definition) of the lines.
std::string writeLayer(const std::string &name, const std::vector<Feature> &features)
{
    const std::string path = kWork + "/" + name + ".geojson";
    std::ofstream out(path);
    out << "{\"type\": \"FeatureCollection\", \"features\": [";
    for (std::size_t i = 0; i < features.size(); ++i) {
        out << (i ? "," : "") << "{\"type\": \"Feature\", \"properties\": {\"name\": \"" << features[i].name
            << "\"}, \"geometry\": {\"type\": \"LineString\", \"coordinates\": [";
        for (std::size_t k = 0; k < features[i].line.size(); ++k)
            out << (k ? "," : "") << "[" << num(features[i].line[k].x) << "," << num(features[i].line[k].y) << "]";
        out << "]}}";
    }
    out << "]}\n";
    return path;
}

// Every geometry of WKT output, one per line, as its parts' points.
std::vector<std::vector<Line>> readWkt(const std::string &text)
{
    std::vector<std::vector<Line>> out;
    for (const std::string &t : tooltest::lines(text)) {
        OGRGeometry *g = nullptr;
        EXPECT_EQ(OGRGeometryFactory::createFromWkt(t.c_str(), nullptr, &g), OGRERR_NONE) << t;
        std::unique_ptr<OGRGeometry> owned(g);
        std::vector<Line> parts;
        const OGRwkbGeometryType type = wkbFlatten(g->getGeometryType());
        if (type == wkbMultiPoint) {
            Line pts;
            for (const OGRGeometry *p : *g->toMultiPoint()) pts.push_back(PtXY{p->toPoint()->getX(), p->toPoint()->getY()});
            parts.push_back(pts);
        } else if (type == wkbMultiLineString || type == wkbLineString) {
            auto add = [&](const OGRLineString *ls) {
                Line l;
                for (const auto &p : *ls) l.push_back(PtXY{p.getX(), p.getY()});
                parts.push_back(l);
            };
            if (type == wkbLineString)
                add(g->toLineString());
            else
                for (const OGRLineString *ls : *g->toMultiLineString()) add(ls);
        }
        out.push_back(parts);
    }
    return out;
}

// Each point's distance along the line on the ground: found segment by
// segment, a point lying on the geodesic between two vertices when its
// distances to them add up to the segment's length.
std::vector<double> positions(const Line &line, const Line &points)
{
    std::vector<double> pos;
    std::size_t seg = 0;
    double before = 0;  // the ground length up to vertex seg
    for (const PtXY &p : points) {
        for (; seg + 1 < line.size(); ++seg) {
            const double s = geodesicDistance(line[seg], line[seg + 1]);
            const double d1 = geodesicDistance(line[seg], p);
            if (std::fabs(d1 + geodesicDistance(p, line[seg + 1]) - s) < 1e-3 && (pos.empty() || before + d1 >= pos.back() - 1e-3))
                break;
            before += s;
        }
        if (seg + 1 >= line.size()) {
            ADD_FAILURE() << "point " << num(p.x) << " " << num(p.y) << " is not on the line";
            return pos;
        }
        pos.push_back(before + geodesicDistance(line[seg], p));
    }
    return pos;
}

// Points every 100 km and every 10 km along every line of the world layer:
// consecutive points are the spacing apart along the line on the ground
// within 0.1 % (the last gap no more than the spacing), every point is
// finite, and each line ends at its own last vertex.
TEST(ToolOnTheGround, WorldLayerSpacedWithinATenthOfAPercent)
{
    const auto features = worldLines();
    const std::string layer = writeLayer("world", features);
    for (double spacing : {100000.0, 10000.0}) {
        SCOPED_TRACE(spacing);
        const auto out = readWkt(tooltest::run("space -d " + num(spacing) + " " + layer));
        ASSERT_EQ(out.size(), features.size());
        for (std::size_t i = 0; i < features.size(); ++i) {
            SCOPED_TRACE(features[i].name);
            const Line &line = features[i].line;
            const Line &pts = out[i].at(0);
            for (const PtXY &p : pts) ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
            EXPECT_EQ(pts.front().x, line.front().x);
            EXPECT_EQ(pts.back().x, line.back().x);
            EXPECT_EQ(pts.back().y, line.back().y);
            const std::vector<double> pos = positions(line, pts);
            ASSERT_EQ(pos.size(), pts.size());
            const double length = groundLength(line);
            EXPECT_EQ(pts.size(), static_cast<std::size_t>(std::floor(length / spacing)) + 2) << length;
            for (std::size_t k = 1; k + 1 < pos.size(); ++k)
                EXPECT_NEAR(pos[k] - pos[k - 1], spacing, spacing * 0.001) << k;
            EXPECT_LE(pos.back() - pos[pos.size() - 2], spacing * 1.001);
        }
    }
}

// vspace on the ground: gaps within 30 % of the spacing either way, the
// line's ends kept.
TEST(ToolOnTheGround, BendAdjustedGapsStayWithinTheirBounds)
{
    const auto features = worldLines();
    const std::string layer = writeLayer("world_v", features);
    const auto out = readWkt(tooltest::run("vspace -d 50000 " + layer));
    ASSERT_EQ(out.size(), features.size());
    for (std::size_t i = 0; i < features.size(); ++i) {
        SCOPED_TRACE(features[i].name);
        const Line &pts = out[i].at(0);
        EXPECT_EQ(pts.back().x, features[i].line.back().x);
        const std::vector<double> pos = positions(features[i].line, pts);
        ASSERT_EQ(pos.size(), pts.size());
        for (std::size_t k = 1; k + 1 < pos.size(); ++k) {
            EXPECT_GE(pos[k] - pos[k - 1], 0.7 * 50000 * 0.999) << k;
            EXPECT_LE(pos[k] - pos[k - 1], 1.3 * 50000 * 1.001) << k;
        }
    }
}

// length_m is the geodesic length on the ellipsoid, for lines of any extent.
TEST(ToolOnTheGround, LengthsAreGroundMetres)
{
    const auto features = worldLines();
    const std::string layer = writeLayer("world_len", features);
    const auto text = tooltest::lines(tooltest::run("length " + layer));
    ASSERT_EQ(text.size(), features.size());
    for (std::size_t i = 0; i < features.size(); ++i)
        EXPECT_NEAR(std::stod(text[i]), groundLength(features[i].line), 1e-6 * groundLength(features[i].line))
            << features[i].name;
    const std::string csv = kWork + "/world_len.csv";
    tooltest::run("length " + layer + " -o " + csv);
    std::ifstream in(csv);
    std::string header;
    std::getline(in, header);
    EXPECT_NE(header.find("length_m"), std::string::npos) << header;
}

// A ring round an island on the antimeridian, given as loose segments in any
// order: one ring, written in two parts that meet at ±180, none jumping
// across the map.
TEST(ToolOnTheGround, RingAcrossTheAntimeridianChainsAndIsCut)
{
    const std::string wkt = "MULTILINESTRING ((-179.5 -16.7, -179.5 -17.5), (179.5 -16.5, 180 -16.6), "
                            "(179.5 -17.5, 179.5 -16.5), (-180 -16.6, -179.5 -16.7), (-179.5 -17.5, 179.5 -17.5))";
    const std::string path = kWork + "/fiji.geojson";
    const std::string made = kWork + "/fiji_made.wkt";
    std::ofstream(made) << wkt << "\n";
    tooltest::run("convert -a_srs EPSG:4326 " + made + " -o " + path);
    const auto r = tooltest::runAny("chain -v " + path);
    ASSERT_EQ(r.rc, 0) << r.err;
    EXPECT_NE(r.err.find("5 segments, 0 lines, 1 rings"), std::string::npos) << r.err;
    const auto out = readWkt(r.out);
    ASSERT_EQ(out.size(), 1u);
    // One part east of the antimeridian, one west: each starts and ends on
    // it, where the other ends and starts.
    ASSERT_EQ(out[0].size(), 2u);
    std::size_t points = 0;
    for (const Line &part : out[0]) {
        points += part.size();
        EXPECT_EQ(std::fabs(part.front().x), 180);
        EXPECT_EQ(std::fabs(part.back().x), 180);
        for (std::size_t k = 1; k < part.size(); ++k) EXPECT_LE(std::fabs(part[k].x - part[k - 1].x), 180);
    }
    EXPECT_EQ(out[0][0].front().y, out[0][1].back().y);
    EXPECT_EQ(out[0][0].back().y, out[0][1].front().y);
    // The ring's five vertices, 180 -16.6 twice (as 180 and -180), and the
    // two ends where the segment from 179.5 to -179.5 crosses.
    EXPECT_EQ(points, 5u + 1u + 2u);
}

// The equatorial belt and the high-latitude coast, cut into their segments,
// shuffled and half of them turned: each comes back as one line through all
// its vertices.
TEST(ToolOnTheGround, WideLinesChainWhole)
{
    const auto features = worldLines();
    std::vector<Feature> segs;
    std::mt19937 rng(7);
    std::vector<std::pair<PtXY, PtXY>> all;
    for (std::size_t i : {0u, 1u})
        for (std::size_t k = 1; k < features[i].line.size(); ++k)
            all.emplace_back(features[i].line[k - 1], features[i].line[k]);
    std::shuffle(all.begin(), all.end(), rng);
    for (std::size_t k = 0; k < all.size(); ++k)
        segs.push_back({"s", k % 2 ? Line{all[k].second, all[k].first} : Line{all[k].first, all[k].second}});
    const auto r = tooltest::runAny("chain -v " + writeLayer("wide_segments", segs));
    ASSERT_EQ(r.rc, 0) << r.err;
    EXPECT_NE(r.err.find(std::to_string(all.size()) + " segments, 2 lines, 0 rings"), std::string::npos) << r.err;
}

// Smoothing a wide layer: every point finite, each line's ends its own, no
// part jumping across the map, and every smoothed point near its line (the
// curve of a piece stays within the hull of its vertices, a few degrees).
TEST(ToolOnTheGround, WideLinesSmoothEverywhere)
{
    const auto features = worldLines();
    const auto out = readWkt(tooltest::run("smooth " + writeLayer("world_s", features)));
    ASSERT_EQ(out.size(), features.size());
    for (std::size_t i = 0; i < features.size(); ++i) {
        SCOPED_TRACE(features[i].name);
        const Line &line = features[i].line;
        ASSERT_FALSE(out[i].empty());
        EXPECT_EQ(out[i].front().front().x, line.front().x);
        EXPECT_EQ(out[i].back().back().y, line.back().y);
        for (const Line &part : out[i])
            for (std::size_t k = 0; k < part.size(); ++k) {
                ASSERT_TRUE(std::isfinite(part[k].x) && std::isfinite(part[k].y));
                if (k) {
                    EXPECT_LE(std::fabs(part[k].x - part[k - 1].x), 180);
                }
                double nearest = 1e300;
                for (const PtXY &v : line) nearest = std::min(nearest, geodesicDistance(v, part[k]));
                EXPECT_LT(nearest, 400000) << k;
            }
    }
}

// Crossings of two longitude/latitude layers, pair by pair on the ground:
// two lines crossing on the antimeridian and a meridian crossing the
// equator meet where the geodesics say, in degrees.
TEST(ToolOnTheGround, LayersCrossWhereTheGeodesicsMeet)
{
    const std::string a = writeLayer("cross_a", {{"over", {{179.5, -1}, {-179.5, 1}}}, {"equator", {{0, 0}, {10, 0}}}});
    const std::string b = writeLayer("cross_b", {{"under", {{179.5, 1}, {-179.5, -1}}}, {"meridian", {{5, -5}, {5, 5}}}});
    const auto r = tooltest::runAny("intersect " + a + " --with " + b);
    ASSERT_EQ(r.rc, 0) << r.err;
    const auto rows = tooltest::lines(r.out);
    ASSERT_EQ(rows.size(), 2u) << r.out;
    double x = 0, y = 0;
    ASSERT_EQ(std::sscanf(rows[0].c_str(), "1 0 0 0 0 POINT (%lf %lf)", &x, &y), 2) << rows[0];
    EXPECT_NEAR(std::fabs(x), 180, 1e-9);
    EXPECT_NEAR(y, 0, 1e-9);
    ASSERT_EQ(std::sscanf(rows[1].c_str(), "1 1 0 1 0 POINT (%lf %lf)", &x, &y), 2) << rows[1];
    EXPECT_NEAR(x, 5, 1e-9);
    EXPECT_NEAR(y, 0, 1e-9);
}

// Longitude and latitude without a CRS: one warning saying how to declare
// them; declared with -a_srs they are spaced in metres.
TEST(ToolOnTheGround, DegreesWithoutACrsAreNamedAndCanBeDeclared)
{
    const auto plain = tooltest::runAny("space -d 1 \"LINESTRING (10 50, 12 50)\"");
    ASSERT_EQ(plain.rc, 0);
    EXPECT_NE(plain.err.find("-a_srs EPSG:4326"), std::string::npos) << plain.err;
    EXPECT_EQ(readWkt(plain.out).at(0).at(0).size(), 3u);

    const auto declared = tooltest::runAny("space -d 10000 -a_srs EPSG:4326 \"LINESTRING (10 50, 12 50)\"");
    ASSERT_EQ(declared.rc, 0) << declared.err;
    EXPECT_EQ(declared.err.find("warning"), std::string::npos) << declared.err;
    const Line pts = readWkt(declared.out).at(0).at(0);
    const double length = geodesicDistance(PtXY{10, 50}, PtXY{12, 50});
    EXPECT_EQ(pts.size(), static_cast<std::size_t>(std::floor(length / 10000)) + 2);
    EXPECT_NEAR(geodesicDistance(pts[0], pts[1]), 10000, 1e-6);
    const auto bad = tooltest::runAny("space -d 1 -a_srs NOT:A:CRS \"LINESTRING (10 50, 12 50)\"");
    EXPECT_EQ(bad.rc, 2);
    EXPECT_NE(bad.err.find("-a_srs"), std::string::npos) << bad.err;
}

}  // namespace
