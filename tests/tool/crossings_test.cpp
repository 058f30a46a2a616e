/*
 * Checks gltool::findCrossings in four ways: against a hand-written table, against a brute-force
 * run of LineInters over all segment pairs, against GEOS, and on input that is empty or not
 * finite. Results are compared by position, so the order in which crossings come back is part of
 * what is tested, not just the set. The random tests draw their lines from randomLines with fixed
 * seeds, and each requires a minimum number of meetings so that it cannot pass on nearly empty
 * results.
 */
#include <gtest/gtest.h>

#include <geos/algorithm/LineIntersector.h>
#include <geos/geom/Coordinate.h>

#include <random>
#include <vector>

#include "crossings.h"
#include "plane/intersect.h"

namespace {

using gltool::Crossing;
using Lines = std::vector<std::vector<PtXY>>;

// Hand-made cases, one of each kind of meeting, side by side.
TEST(FindCrossings, EachKindOfMeetingIsReportedWithItsCode)
{
    // Pairs with the same index sit about ten units from the next pair in x, so a line can only
    // meet its own partner. Six pairs still give six rows: the roof gives two and the parallel
    // pair none.
    const Lines first{
        {{0, 0}, {2, 2}, {4, 0}},      // a roof crossing the bar below twice
        {{10, 0}, {12, 0}},            // overlaps part of a collinear segment
        {{20, 0}, {21, 0}},            // its end touches a segment's end
        {{30, 0}, {31, 0}},            // ends 0.00005 short of a segment
        {{40, 0}, {44, 0}},            // holds a shorter collinear segment
        {{50, 0}, {51, 0}},            // parallel 1 apart: nothing
    };
    const Lines second{
        {{0, 1}, {4, 1}},
        {{11, 0}, {13, 0}},
        {{21, 0}, {21, 5}},
        {{31.00005, -1}, {31.00005, 1}},
        {{41, 0}, {42, 0}},
        {{50, 1}, {51, 1}},
    };
    const auto found = gltool::findCrossings(first, second, 1);
    struct Want {
        std::size_t lineA, segA, lineB;
        std::int32_t code;
        double x, y;
    };
    // Rows run in order of lineA, then segA. The roof rises along y = x and meets y = 1 at x = 1,
    // then falls along y = 4 - x and meets it at x = 3. Collinear overlaps carry a code above 1000
    // and no point, hence the NANs.
    const Want want[] = {
        {0, 0, 0, 1, 1, 1}, {0, 1, 0, 1, 3, 1}, {1, 0, 1, 1004, NAN, NAN},
        {2, 0, 2, 1, 21, 0}, {3, 0, 3, 1, 31, 0}, {4, 0, 4, 1002, NAN, NAN},
    };
    // Stops here on a wrong count, since the loop indexes want by found's size.
    ASSERT_EQ(found.size(), std::size(want));
    for (std::size_t i = 0; i < found.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(found[i].lineA, want[i].lineA);
        EXPECT_EQ(found[i].segA, want[i].segA);
        EXPECT_EQ(found[i].lineB, want[i].lineB);
        EXPECT_EQ(found[i].segB, 0u);
        EXPECT_EQ(found[i].code, want[i].code);
        EXPECT_EQ(found[i].point.has_value(), want[i].code == 1);
        if (found[i].point) {
            // The looser x tolerance is for the near miss, where 31 and 31.00005 are both
            // acceptable meeting points.
            EXPECT_NEAR(found[i].point->x, want[i].x, 1e-4);
            EXPECT_NEAR(found[i].point->y, want[i].y, 1e-12);
        }
    }
}

// The extent bounds only the first vertex; later ones wander by up to 30 per axis and may leave
// the square.
Lines randomLines(std::mt19937_64 &rng, int count, double extent)
{
    std::uniform_real_distribution<double> pos(0, extent), step(-30, 30);
    std::uniform_int_distribution<int> vertices(2, 12);
    Lines lines;
    for (int i = 0; i < count; ++i) {
        std::vector<PtXY> l{{pos(rng), pos(rng)}};
        // A draw of n adds n - 1 points to the starting one. As n is at least 2, every line has a
        // segment, and callers may read its second vertex.
        for (int k = vertices(rng); k > 1; --k) l.push_back(PtXY{l.back().x + step(rng), l.back().y + step(rng)});
        lines.push_back(l);
    }
    return lines;
}

// The index finds exactly what LineInters finds over all pairs, in the same
// order, on two sets of random lines with axis-parallel and shared vertices
// mixed in.
TEST(FindCrossings, IndexFindsWhatAllPairsFind)
{
    std::mt19937_64 rng(16);
    Lines a = randomLines(rng, 150, 1000), b = randomLines(rng, 150, 1000);
    // Shared vertices and collinear pieces: the boundary cases of the boxes.
    for (int i = 0; i < 20; ++i) {
        // These horizontal and vertical pieces have bounding boxes of zero height or width.
        b.push_back({a[i][0], {a[i][0].x + 10, a[i][0].y}});
        b.push_back({{a[i][1].x, a[i][1].y - 5}, {a[i][1].x, a[i][1].y + 5}});
    }
    for (std::int32_t mode : {1, 2}) {
        std::vector<Crossing> all;
        // The nesting order of these loops is the order findCrossings must return.
        for (std::size_t la = 0; la < a.size(); ++la)
            for (std::size_t sa = 0; sa + 1 < a[la].size(); ++sa)
                for (std::size_t lb = 0; lb < b.size(); ++lb)
                    for (std::size_t sb = 0; sb + 1 < b[lb].size(); ++sb) {
                        const PtXY &p1 = a[la][sa], &p2 = a[la][sa + 1], &p3 = b[lb][sb], &p4 = b[lb][sb + 1];
                        double x = NAN, y = NAN;
                        const auto code =
                            glyphline::LineInters(p1.x, p1.y, p2.x, p2.y, p3.x, p3.y, p4.x, p4.y, mode, &x, &y);
                        // The point is left empty because only indices and codes are compared
                        // below.
                        if (gltool::segmentsMeet(code)) all.push_back(Crossing{la, sa, lb, sb, code, {}});
                    }
        const auto found = gltool::findCrossings(a, b, mode);
        ASSERT_EQ(found.size(), all.size()) << "mode " << mode;
        ASSERT_GT(found.size(), 100u);
        for (std::size_t i = 0; i < found.size(); ++i) {
            EXPECT_EQ(found[i].lineA, all[i].lineA);
            EXPECT_EQ(found[i].segA, all[i].segA);
            EXPECT_EQ(found[i].lineB, all[i].lineB);
            EXPECT_EQ(found[i].segB, all[i].segB);
            EXPECT_EQ(found[i].code, all[i].code);
        }
    }
}

// Against GEOS's segment intersector: on random lines in general position
// every proper crossing GEOS sees is reported, at the same point, and
// nothing else is.
TEST(FindCrossings, CrossingsAgreeWithGeos)
{
    std::mt19937_64 rng(1616);
    const Lines a = randomLines(rng, 100, 500), b = randomLines(rng, 100, 500);
    std::size_t geosCount = 0;
    geos::algorithm::LineIntersector li;
    for (const auto &la : a)
        for (std::size_t i = 0; i + 1 < la.size(); ++i)
            for (const auto &lb : b)
                for (std::size_t j = 0; j + 1 < lb.size(); ++j) {
                    li.computeIntersection(geos::geom::Coordinate(la[i].x, la[i].y),
                                           geos::geom::Coordinate(la[i + 1].x, la[i + 1].y),
                                           geos::geom::Coordinate(lb[j].x, lb[j].y),
                                           geos::geom::Coordinate(lb[j + 1].x, lb[j + 1].y));
                    if (li.hasIntersection()) ++geosCount;
                }
    const auto found = gltool::findCrossings(a, b, 1);
    ASSERT_GT(geosCount, 50u);
    // Equal counts, with GEOS confirming each reported pair below, rule out both missed and extra
    // crossings as long as no pair is reported twice.
    ASSERT_EQ(found.size(), geosCount);
    for (const Crossing &c : found) {
        // Must hold before c.point is dereferenced, as a collinear code comes without a point.
        ASSERT_EQ(c.code, 1);
        const auto &la = a[c.lineA], &lb = b[c.lineB];
        li.computeIntersection(geos::geom::Coordinate(la[c.segA].x, la[c.segA].y),
                               geos::geom::Coordinate(la[c.segA + 1].x, la[c.segA + 1].y),
                               geos::geom::Coordinate(lb[c.segB].x, lb[c.segB].y),
                               geos::geom::Coordinate(lb[c.segB + 1].x, lb[c.segB + 1].y));
        ASSERT_TRUE(li.hasIntersection());
        EXPECT_NEAR(c.point->x, li.getIntersection(0).x, 1e-9);
        EXPECT_NEAR(c.point->y, li.getIntersection(0).y, 1e-9);
    }
}

TEST(FindCrossings, NonFiniteAndEmptyInputMeetNothing)
{
    // Only the first line of each set has a usable segment, and these cross at (1, 1). The segment
    // running to infinity along y = 1 would pass through that same point, so a count of one shows
    // it is left out. The empty and one-point lines have no segments at all.
    const Lines a{{{0, 0}, {2, 2}}, {{NAN, 0}, {1, 1}}, {}, {{5, 5}}};
    const Lines b{{{0, 2}, {2, 0}}, {{0, 1}, {INFINITY, 1}}};
    const auto found = gltool::findCrossings(a, b, 1);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].lineA, 0u);
    EXPECT_EQ(found[0].lineB, 0u);
    EXPECT_TRUE(gltool::findCrossings({}, b, 1).empty());
    EXPECT_TRUE(gltool::findCrossings(a, {}, 1).empty());
}

}  // namespace
