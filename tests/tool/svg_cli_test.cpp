// The tool's pictures, read back: what is drawn fills the picture, wherever
// the data lie, and nothing else (an empty feature, a failed result, the
// origin) widens it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "run_tool.h"

namespace {

struct Picture {
    double width = 0, height = 0;        // the viewBox, which starts at 0 0
    std::vector<std::pair<double, double>> points;  // every coordinate drawn
    std::size_t circles = 0;
    std::string text;
};

double number(const std::string &s)
{
    char *end = nullptr;
    const double v = std::strtod(s.c_str(), &end);
    EXPECT_EQ(*end, '\0') << "not a number: " << s;
    return v;
}

// The drawn coordinates of an SVG as the tool writes it: polylines' points,
// circles' centres and lines' ends.
Picture readSvg(const std::string &path)
{
    Picture p;
    std::ifstream in(path);
    std::stringstream all;
    all << in.rdbuf();
    p.text = all.str();
    std::smatch m;
    if (std::regex_search(p.text, m, std::regex("viewBox=\"0 0 ([^ ]+) ([^\"]+)\""))) {
        p.width = number(m[1]);
        p.height = number(m[2]);
    }
    const std::regex polyline("points=\"([^\"]*)\""), pair("([^, ]+),([^, ]+)");
    for (auto it = std::sregex_iterator(p.text.begin(), p.text.end(), polyline); it != std::sregex_iterator(); ++it) {
        const std::string pts = (*it)[1];
        for (auto q = std::sregex_iterator(pts.begin(), pts.end(), pair); q != std::sregex_iterator(); ++q)
            p.points.emplace_back(number((*q)[1]), number((*q)[2]));
    }
    const std::regex circle("<circle cx=\"([^\"]+)\" cy=\"([^\"]+)\"");
    for (auto it = std::sregex_iterator(p.text.begin(), p.text.end(), circle); it != std::sregex_iterator(); ++it) {
        p.points.emplace_back(number((*it)[1]), number((*it)[2]));
        ++p.circles;
    }
    const std::regex line("<line x1=\"([^\"]+)\" y1=\"([^\"]+)\" x2=\"([^\"]+)\" y2=\"([^\"]+)\"");
    for (auto it = std::sregex_iterator(p.text.begin(), p.text.end(), line); it != std::sregex_iterator(); ++it) {
        p.points.emplace_back(number((*it)[1]), number((*it)[2]));
        p.points.emplace_back(number((*it)[3]), number((*it)[4]));
    }
    return p;
}

// Lines around (500000, 6000000), as projected data are, with a feature
// without geometry and a line that smooths to a single point among them:
// the picture is the data's extent, 600 by 400, scaled alike in x and y to
// fill the drawing area, and the origin lies far outside it.
TEST(ToolSvg, ExtentIsTheDataDrawn)
{
    const std::string in = TOOL_WORKDIR "/far.wkt", svg = TOOL_WORKDIR "/far.svg";
    {
        std::ofstream f(in);
        f << "LINESTRING (500000 6000000, 500300 6000400, 500600 6000000)\n"
             "LINESTRING EMPTY\n"
             "LINESTRING (500000 6000000, 500000.00001 6000000, 500000 6000000.00001, 500000 6000000)\n"
             "LINESTRING (500100 6000100, 500500 6000100)\n";
    }
    const tooltest::Ran r = tooltest::runAny("smooth -s 8 " + in + " --svg " + svg);
    ASSERT_EQ(r.rc, 0) << r.err;
    EXPECT_NE(r.err.find("far.wkt, line 3: line 1 smooths to fewer than two points"), std::string::npos) << r.err;
    const Picture p = readSvg(svg);
    ASSERT_GT(p.width, 0);
    ASSERT_GT(p.height, 0);
    ASSERT_GE(p.points.size(), 10u);
    double minX = INFINITY, maxX = -INFINITY, minY = INFINITY, maxY = -INFINITY;
    for (const auto &[x, y] : p.points) {
        ASSERT_TRUE(std::isfinite(x) && std::isfinite(y));
        EXPECT_TRUE(x >= 0 && x <= p.width && y >= 0 && y <= p.height) << x << " " << y;
        minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y), maxY = std::max(maxY, y);
    }
    // The same scale across and up (the SVG's numbers have two decimals).
    const double sx = (maxX - minX) / 600, sy = (maxY - minY) / 400;
    EXPECT_NEAR(sx, sy, 0.02 / 400 * 2);
    // The drawing fills most of the picture along one axis (the rest is the
    // margin and the legend); with the origin in the extent it would be a
    // dot.
    EXPECT_GT(std::max((maxX - minX) / p.width, (maxY - minY) / p.height), 0.8);
    // Where (0, 0) would be drawn: hundreds of thousands of pixels away.
    const double originX = minX - 500000 * sx, originY = maxY + 6000000 * sy;  // y grows downward
    EXPECT_LT(originX, -1e5);
    EXPECT_GT(originY, p.height + 1e5);
}

// A line from -1.7e308 to 1.7e308 spans more than the largest double; the
// picture still has a finite scale, and the points of the result that was
// not finite (written as an empty geometry) are not drawn.
TEST(ToolSvg, DataWiderThanTheLargestDouble)
{
    const std::string svg = TOOL_WORKDIR "/overflow.svg";
    const tooltest::Ran r = tooltest::runAny("space -d 1e307 " TOOL_DATA "/overflow.wkt --svg " + svg);
    ASSERT_EQ(r.rc, 0) << r.err;
    const Picture p = readSvg(svg);
    EXPECT_EQ(p.text.find("nan"), std::string::npos);
    EXPECT_EQ(p.text.find("inf"), std::string::npos);
    // Two points each from the first and last lines.
    EXPECT_EQ(p.circles, 4u);
    double minX = INFINITY, maxX = -INFINITY;
    for (const auto &[x, y] : p.points) {
        ASSERT_TRUE(std::isfinite(x) && std::isfinite(y));
        EXPECT_TRUE(x >= 0 && x <= p.width && y >= 0 && y <= p.height) << x << " " << y;
        minX = std::min(minX, x), maxX = std::max(maxX, x);
    }
    // The long line runs across the picture.
    EXPECT_GT((maxX - minX) / p.width, 0.8);
}

}  // namespace
