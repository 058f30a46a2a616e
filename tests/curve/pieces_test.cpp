#include <gtest/gtest.h>

#include <geos/geom/CoordinateArraySequence.h>
#include <geos/geom/GeometryFactory.h>
#include <geos/geom/LineString.h>
#include <geos/geom/Point.h>
#include <geos/io/WKTReader.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "curve/pieces.h"

namespace {

using glyphline::PieceOptions;
using glyphline::PiecesStatus;
using Line = std::vector<PtXY>;

// Distances come from GEOS, not from the library's arithmetic.
class Geos {
public:
    std::unique_ptr<geos::geom::LineString> line(const Line &l) const
    {
        auto cs = std::make_unique<geos::geom::CoordinateArraySequence>();
        for (const PtXY &p : l) cs->add(geos::geom::Coordinate(p.x, p.y));
        return factory_->createLineString(std::move(cs));
    }
    // The largest distance of any vertex of `from` to the line through `to`.
    double farthest(const Line &from, const Line &to) const
    {
        auto target = line(to);
        double d = 0;
        for (const PtXY &p : from) {
            // GEOS hands the point over as a raw pointer for the caller to own.
            const std::unique_ptr<geos::geom::Point> point(factory_->createPoint(geos::geom::Coordinate(p.x, p.y)));
            d = std::max(d, point->distance(target.get()));
        }
        return d;
    }
    std::vector<Line> readWkt(const std::string &path) const
    {
        std::ifstream in(path);
        geos::io::WKTReader reader(*factory_);
        std::vector<Line> lines;
        std::string text;
        while (std::getline(in, text)) {
            if (text.empty() || text[0] == '#') continue;
            auto cs = reader.read(text)->getCoordinates();
            Line l;
            for (std::size_t i = 0; i < cs->size(); ++i) l.push_back(PtXY{cs->getAt(i).x, cs->getAt(i).y});
            lines.push_back(l);
        }
        return lines;
    }

private:
    geos::geom::GeometryFactory::Ptr factory_ = geos::geom::GeometryFactory::create();
};

glyphline::PiecesResult smooth(const Line &l, const PieceOptions &o = {})
{
    auto state = std::make_unique<glyphline::ModuleState>();
    return glyphline::smoothInPieces(*state, l, o);
}

Line straight(int n)
{
    Line l;
    for (int i = 0; i < n; ++i) l.push_back(PtXY{static_cast<double>(i), 0});
    return l;
}

// The example contours (traced from a 20 m grid; 26 lines of 4 to 200
// vertices, 15 of them closed) with the default options: each smoothed line
// starts and ends at its contour's ends, stays within 8.5 m of the contour,
// and passes within 11.5 m of every contour vertex. Measured: 8.14 m and
// 10.82 m. One Bezier curve per contour strays up to 0.68 of the contour's
// extent, and the two longest collapse towards the origin.
TEST(SmoothInPieces, ExampleContoursStayNearTheirLines)
{
    Geos geos;
    const std::vector<Line> contours = geos.readWkt(GLYPHLINE_SOURCE_DIR "/examples/contours.wkt");
    ASSERT_EQ(contours.size(), 26u);
    int closed = 0;
    for (std::size_t k = 0; k < contours.size(); ++k) {
        SCOPED_TRACE("contour " + std::to_string(k + 1));
        const Line &c = contours[k];
        const auto r = smooth(c);
        ASSERT_EQ(r.status, PiecesStatus::Ok);
        EXPECT_EQ(r.line.front().x, c.front().x);
        EXPECT_EQ(r.line.front().y, c.front().y);
        EXPECT_EQ(r.line.back().x, c.back().x);
        EXPECT_EQ(r.line.back().y, c.back().y);
        if (c.front().x == c.back().x && c.front().y == c.back().y) ++closed;
        EXPECT_LE(geos.farthest(r.line, c), 8.5);
        EXPECT_LE(geos.farthest(c, r.line), 11.5);
        EXPECT_GE(r.stats.pieces, static_cast<std::int32_t>((c.size() - 1) / 5));
        EXPECT_GE(r.stats.minDir, 0);
        EXPECT_LE(r.stats.maxDir, 180);
        EXPECT_LE(r.stats.minDir, r.stats.maxDir);
    }
    EXPECT_EQ(closed, 15);
}

// A closed contour of 400 vertices, far beyond the 171 control points one
// curve can take: the smoothed line is closed and lies within 1 unit of the
// polygon (each piece spans 4.5 degrees of the circle, whose sagitta there is
// 1000 * (1 - cos 2.25 deg) = 0.77).
TEST(SmoothInPieces, LongClosedContourStaysClosedAndClose)
{
    Line circle;
    for (int i = 0; i < 400; ++i) {
        const double a = 2 * std::numbers::pi * i / 400;
        circle.push_back(PtXY{5000 + 1000 * std::cos(a), 5000 + 1000 * std::sin(a)});
    }
    circle.push_back(circle.front());
    const auto r = smooth(circle);
    ASSERT_EQ(r.status, PiecesStatus::Ok);
    EXPECT_EQ(r.line.front().x, r.line.back().x);
    EXPECT_EQ(r.line.front().y, r.line.back().y);
    EXPECT_EQ(r.stats.pieces, 80);
    EXPECT_LE(Geos().farthest(r.line, circle), 1.0);
    EXPECT_LE(Geos().farthest(circle, r.line), 1.0);
}

// One piece is one doBezier call: the worked example (0,0) (1,1) (2,0) in 2
// steps gives (0,0) (1,0.5) (2,0), largest turn 53.130102, directions
// 63.434949 to 116.565051, one run of one step.
TEST(SmoothInPieces, SinglePieceIsOneBezierCurve)
{
    const auto r = smooth(Line{{0, 0}, {1, 1}, {2, 0}}, PieceOptions{3, 1, 2});
    ASSERT_EQ(r.status, PiecesStatus::Ok);
    ASSERT_EQ(r.line.size(), 3u);
    EXPECT_EQ(r.line[1].x, 1);
    EXPECT_EQ(r.line[1].y, 0.5);
    EXPECT_EQ(r.line[2].x, 2);
    EXPECT_EQ(r.line[2].y, 0);
    EXPECT_EQ(r.stats.pieces, 1);
    EXPECT_NEAR(r.stats.maxTurn, 53.130102, 1e-6);
    EXPECT_NEAR(r.stats.runBend, 53.130102, 1e-6);
    EXPECT_NEAR(r.stats.minDir, 63.434949, 1e-6);
    EXPECT_NEAR(r.stats.maxDir, 116.565051, 1e-6);
}

// On a straight line of evenly spaced vertices a Bezier curve moves evenly
// with its parameter, so the samples are known: the first piece (0..4, 4
// steps) gives 0 1 2 3 4; the second (4..8) carries one vertex, so it is
// sampled in 4 + 1 steps: 4 4.8 5.6 6.4 7.2 8. The pieces meet at the
// carried vertex, which appears once.
TEST(SmoothInPieces, PiecesMeetAtTheCarriedVertex)
{
    const auto r = smooth(straight(9), PieceOptions{5, 1, 4});
    ASSERT_EQ(r.status, PiecesStatus::Ok);
    const double want[] = {0, 1, 2, 3, 4, 4.8, 5.6, 6.4, 7.2, 8};
    ASSERT_EQ(r.line.size(), std::size(want));
    for (std::size_t i = 0; i < r.line.size(); ++i) {
        EXPECT_NEAR(r.line[i].x, want[i], 1e-12) << i;
        EXPECT_EQ(r.line[i].y, 0) << i;
    }
    EXPECT_EQ(r.line[4].x, 4);
    EXPECT_EQ(r.stats.pieces, 2);
}

// Whatever the carry, the joined line runs forward along a straight line:
// overlapping pieces are cut where they meet, without stepping back.
TEST(SmoothInPieces, JoinsNeverStepBack)
{
    for (const PieceOptions &o : {PieceOptions{5, 0, 4}, PieceOptions{5, 2, 4}, PieceOptions{5, 3, 7},
                                  PieceOptions{2, 1, 3}, PieceOptions{6, 4, 2}}) {
        SCOPED_TRACE(std::to_string(o.pieceVertices) + " " + std::to_string(o.carry) + " " + std::to_string(o.steps));
        const auto r = smooth(straight(23), o);
        ASSERT_EQ(r.status, PiecesStatus::Ok);
        EXPECT_EQ(r.line.front().x, 0);
        EXPECT_EQ(r.line.back().x, 22);
        for (std::size_t i = 1; i < r.line.size(); ++i) {
            EXPECT_GT(r.line[i].x, r.line[i - 1].x) << i;
            EXPECT_EQ(r.line[i].y, 0) << i;
        }
    }
}

// Without a carry the pieces share no vertex: the line goes straight from
// one piece's last vertex to the next piece's first.
TEST(SmoothInPieces, WithoutCarryPiecesAreJoinedByTheirGap)
{
    const Line l{{0, 0}, {1, 1}, {2, 0}, {10, 0}, {11, 1}, {12, 0}};
    const auto r = smooth(l, PieceOptions{3, 0, 2});
    ASSERT_EQ(r.status, PiecesStatus::Ok);
    ASSERT_EQ(r.line.size(), 6u);
    EXPECT_EQ(r.line[2].x, 2);
    EXPECT_EQ(r.line[3].x, 10);
    EXPECT_EQ(r.line[4].y, 0.5);
    EXPECT_EQ(r.stats.pieces, 2);
}

// Input that smooths to fewer than two points is reported, never returned
// as a line: the tool's one-point LINESTRING came from the last case.
TEST(SmoothInPieces, FewerThanTwoPointsIsReported)
{
    const Line cases[] = {
        {},
        {{3, 4}},
        {{3, 4}, {3, 4}, {3, 4}},
        {{0, 0}, {0.00001, 0}, {0, 0.00001}, {0, 0}},
    };
    for (const Line &l : cases) {
        const auto r = smooth(l);
        EXPECT_EQ(r.status, PiecesStatus::TooFewPoints) << l.size();
        EXPECT_TRUE(r.line.empty());
    }
}

TEST(SmoothInPieces, OptionsOutOfRangeAreRefused)
{
    const PieceOptions bad[] = {
        {1, 0, 5},   {0, 0, 5},     {172, 1, 5},
        {5, 5, 5},   {5, -1, 5},    {5, 1, 0},
        {5, 1, -3},  {5, 1, glyphline::kMaxPieceSteps},
    };
    for (const PieceOptions &o : bad) {
        const auto r = smooth(straight(10), o);
        EXPECT_EQ(r.status, PiecesStatus::BadOptions)
            << o.pieceVertices << " " << o.carry << " " << o.steps;
        EXPECT_TRUE(r.line.empty());
    }
    EXPECT_EQ(smooth(straight(10), PieceOptions{171, 170, 1}).status, PiecesStatus::Ok);
}

// Each line starts with nothing carried in, whatever an earlier line or host
// left in the state.
TEST(SmoothInPieces, EarlierStateDoesNotLeakIn)
{
    const Line l{{0, 0}, {3, 7}, {9, 2}, {12, 12}, {20, 1}, {25, 9}, {31, 0}, {40, 4}};
    const auto fresh = smooth(l);
    auto state = std::make_unique<glyphline::ModuleState>();
    state->cpinit = 7;
    state->ContVertexCount = 50;
    glyphline::smoothInPieces(*state, straight(30));
    const auto again = glyphline::smoothInPieces(*state, l);
    ASSERT_EQ(again.status, PiecesStatus::Ok);
    ASSERT_EQ(again.line.size(), fresh.line.size());
    for (std::size_t i = 0; i < fresh.line.size(); ++i) {
        EXPECT_EQ(again.line[i].x, fresh.line[i].x);
        EXPECT_EQ(again.line[i].y, fresh.line[i].y);
    }
}

}  // namespace

namespace {

// Coordinates meant to break the joins: NaN and infinities (whose distances
// compare false with everything), values whose sums overflow, subnormals,
// with every carry. The results stay defined (the sanitize preset runs this
// under ASan and UBSan): a line that starts at the first vertex when every
// vertex is finite, or a
// report.
TEST(SmoothInPieces, HostileCoordinatesStayDefined)
{
    const double big = 1e308, tiny = 4.9e-324;
    const Line cases[] = {
        {{0, 0}, {NAN, 1}, {2, 2}, {3, NAN}, {4, 4}, {5, 5}, {6, 6}, {7, 7}, {8, 8}},
        {{0, 0}, {INFINITY, 0}, {2, -INFINITY}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {7, 7}},
        {{big, big}, {-big, big}, {big, -big}, {-big, -big}, {big, big}, {-big, big}, {big, 0}},
        {{tiny, 0}, {0, tiny}, {-tiny, 0}, {0, -tiny}, {tiny, 0}},
        {{0, 0}, {1, 0}, {0, 0}, {1, 0}, {0, 0}, {1, 0}, {0, 0}, {1, 0}, {0, 0}},
    };
    for (const Line &l : cases)
        for (std::int32_t carry : {0, 1, 2, 3}) {
            const auto r = smooth(l, PieceOptions{4, carry, 5});
            ASSERT_NE(r.status, PiecesStatus::BadOptions);
            if (r.status == PiecesStatus::Ok) {
                EXPECT_GE(r.line.size(), 2u);
                // A non-finite vertex makes every sample of its piece NaN
                // (0 * NaN in the weighted sum), the first one included.
                const bool finite = std::all_of(l.begin(), l.end(), [](const PtXY &p) {
                    return std::isfinite(p.x) && std::isfinite(p.y);
                });
                if (finite) {
                    EXPECT_EQ(r.line.front().x, l.front().x);
                }
            } else {
                EXPECT_TRUE(r.line.empty());
            }
        }
}

}  // namespace
