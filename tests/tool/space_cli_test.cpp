// space and vspace on lines far longer than 20000 spacings: every line ends
// at its own last vertex, and nothing is cut or warned about.
#include <gtest/gtest.h>

#include <GeographicLib/Geodesic.hpp>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "run_tool.h"

namespace {

struct Pt {
    double x, y;
};

// The points of one "MULTIPOINT ((x y), (x y), ...)" line of WKT.
std::vector<Pt> multiPoint(const std::string &wkt)
{
    std::vector<Pt> out;
    std::string text = wkt;
    for (char &c : text)
        if (c == '(' || c == ')' || c == ',') c = ' ';
    std::istringstream in(text);
    std::string word;
    in >> word;
    EXPECT_EQ(word, "MULTIPOINT");
    for (Pt p; in >> p.x >> p.y;) out.push_back(p);
    return out;
}

// 30 km of plane line at 1 m, three times what one export call stores, and
// the same in longitude and latitude (about 27.8 km along a parallel at 60
// degrees north, spaced in metres).
TEST(ToolSpace, LinesOfAnyLengthEndAtTheirLastVertex)
{
    struct Case {
        const char *what, *command;
        std::size_t fewest;
    };
    const Case cases[] = {
        {"space", "space -d 1 -p 17", 30001},
        {"vspace", "vspace -d 1 --factor 0.5 -p 17", 30000 * 10 / 13},
    };
    const std::string line = "'LINESTRING (0 0, 10000 0, 10000 10000, 20000 10000.5)'";
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const tooltest::Ran r = tooltest::runAny(std::string(c.command) + " " + line);
        ASSERT_EQ(r.rc, 0) << r.err;
        EXPECT_EQ(r.err, "") << "no warning";
        const auto out = tooltest::lines(r.out);
        ASSERT_EQ(out.size(), 1u);
        const std::vector<Pt> pts = multiPoint(out[0]);
        ASSERT_GE(pts.size(), c.fewest);
        EXPECT_EQ(pts.front().x, 0.0);
        EXPECT_EQ(pts.back().x, 20000.0);
        EXPECT_EQ(pts.back().y, 10000.5);
        // The gaps: 1 apart along each straight stretch, none above 1.3.
        for (std::size_t k = 1; k < pts.size(); ++k)
            ASSERT_LE(std::hypot(pts[k].x - pts[k - 1].x, pts[k].y - pts[k - 1].y), 1.3 + 1e-9) << k;
    }

    const std::string file = std::string(TOOL_WORKDIR) + "/long_parallel.geojson";
    std::ofstream(file) << R"({"type": "FeatureCollection", "features": [{"type": "Feature", "properties": {},
        "geometry": {"type": "LineString", "coordinates": [[10, 60], [10.5, 60]]}}]})";
    const tooltest::Ran r = tooltest::runAny("space -d 1 -p 17 " + file);
    ASSERT_EQ(r.rc, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const std::vector<Pt> pts = multiPoint(tooltest::lines(r.out).at(0));
    const GeographicLib::Geodesic &wgs84 = GeographicLib::Geodesic::WGS84();
    double length = 0;
    wgs84.Inverse(60, 10, 60, 10.5, length);
    EXPECT_GT(pts.size(), 27000u);
    EXPECT_NEAR(static_cast<double>(pts.size()), length + 2, 0.02 * length);
    EXPECT_EQ(pts.back().x, 10.5);
    EXPECT_EQ(pts.back().y, 60.0);
    std::remove(file.c_str());
}

// A list far beyond what any line needs is refused, not cut short: exit
// status 2, the feature named, nothing written.
TEST(ToolSpace, ListOfMoreThanAHundredMillionPointsIsRefused)
{
    const tooltest::Ran r = tooltest::runAny("space -d 1e-6 'LINESTRING (0 0, 1000 0)'");
    EXPECT_EQ(r.rc, 2);
    EXPECT_NE(r.err.find("line 1: space: a line would get more than 100000000 points"), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
}

}  // namespace
