#include <gtest/gtest.h>

#include <geos/geom/CoordinateArraySequence.h>
#include <geos/geom/GeometryFactory.h>
#include <geos/geom/LineString.h>
#include <geos/operation/linemerge/LineMerger.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <map>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "glyphline.h"
#include "plane/all_chains.h"
#include "plane/chain_reference.h"
#include "plane/crowded_ends.h"

namespace {

using Segs = std::vector<SegXY>;
using glyphline::Chain;

bool samePoint(const PtXY &a, double x, double y)
{
    const PtXY b{x, y};
    return std::memcmp(&a, &b, sizeof a) == 0;
}

bool near(double px, double py, double qx, double qy, double tol)
{
    return std::fabs(px - qx) < tol && std::fabs(py - qy) < tol;
}

SegXY placed(const Segs &segs, const glyphline::ChainLink &l)
{
    const SegXY &s = segs[l.segment];
    return l.reversed ? SegXY{s.x2, s.y2, s.x1, s.y1} : s;
}

// Turns each segment end for end with the given chance, then shuffles them:
// the order and directions a user's file gives.
void scramble(Segs &segs, std::mt19937_64 &rng, double reverseChance)
{
    std::uniform_real_distribution<double> unit(0, 1);
    for (SegXY &s : segs)
        if (unit(rng) < reverseChance) s = SegXY{s.x2, s.y2, s.x1, s.y1};
    std::shuffle(segs.begin(), segs.end(), rng);
}

// n segments around (ox, oy) within 1.5 r: a ring of radius r, or an open
// line winding outwards by step r per segment and ending off to the side.
void appendLineOrRing(Segs &segs, double ox, double oy, int n, bool ring, double r, double step)
{
    std::vector<PtXY> pts;
    for (int i = 0; i < n; ++i) {
        const double a = 2 * M_PI * i / n;
        pts.push_back(PtXY{ox + r * std::cos(a) * (ring ? 1 : step * i), oy + r * std::sin(a)});
    }
    pts.push_back(ring ? pts[0] : PtXY{ox + 1.5 * r, oy + 1.5 * r});
    for (int i = 0; i < n; ++i) segs.push_back(SegXY{pts[i].x, pts[i].y, pts[i + 1].x, pts[i + 1].y});
}

// What every result must satisfy: each input segment in exactly one chain,
// once; each chain's points the placed segments' ends (so input points
// only), consecutive segments meeting; closed exactly when the last end meets
// the first start, and then closed exactly.
void expectWellFormed(const Segs &segs, const std::vector<Chain> &chains, double tol, const std::string &what)
{
    std::vector<int> seen(segs.size(), 0);
    for (std::size_t c = 0; c < chains.size(); ++c) {
        const Chain &ch = chains[c];
        const std::string where = what + ", chain " + std::to_string(c);
        ASSERT_FALSE(ch.links.empty()) << where;
        ASSERT_EQ(ch.points.size(), ch.links.size() + 1) << where;
        for (const auto &l : ch.links) {
            ASSERT_LT(l.segment, segs.size()) << where;
            ++seen[l.segment];
        }
        const SegXY first = placed(segs, ch.links.front());
        EXPECT_TRUE(samePoint(ch.points.front(), first.x1, first.y1)) << where << ": first point";
        for (std::size_t i = 0; i < ch.links.size(); ++i) {
            const SegXY s = placed(segs, ch.links[i]);
            if (i > 0) {
                const SegXY prev = placed(segs, ch.links[i - 1]);
                EXPECT_TRUE(near(prev.x2, prev.y2, s.x1, s.y1, tol)) << where << ": link " << i << " does not join";
            }
            const bool last = i + 1 == ch.links.size();
            if (!(last && ch.closed)) {
                EXPECT_TRUE(samePoint(ch.points[i + 1], s.x2, s.y2)) << where << ": point " << i + 1;
            }
        }
        const SegXY lastSeg = placed(segs, ch.links.back());
        const bool ring = ch.links.size() >= 2 && near(lastSeg.x2, lastSeg.y2, first.x1, first.y1, tol);
        EXPECT_EQ(ch.closed, ring) << where;
        if (ch.closed) {
            EXPECT_TRUE(samePoint(ch.points.back(), first.x1, first.y1)) << where << ": not exactly closed";
        }
    }
    for (std::size_t k = 0; k < segs.size(); ++k) EXPECT_EQ(seen[k], 1) << what << ": segment " << k;
}

struct Fixture {
    const char *what;
    Segs segs;
    std::size_t lines;  // open chains expected
    std::size_t rings;  // closed chains expected
    // When given: the first chain's points.
    std::vector<PtXY> firstPoints;
};

std::ostream &operator<<(std::ostream &os, const Fixture &f) { return os << f.what; }

class AllChainsFixture : public ::testing::TestWithParam<Fixture> {};

TEST_P(AllChainsFixture, EverySegmentComesBackOnceInJoinedChains)
{
    const Fixture &f = GetParam();
    const auto chains = glyphline::allChains(f.segs, 1);
    expectWellFormed(f.segs, chains, 0.001, f.what);
    std::size_t rings = 0;
    for (const Chain &c : chains) rings += c.closed;
    EXPECT_EQ(chains.size() - rings, f.lines);
    EXPECT_EQ(rings, f.rings);
    if (!f.firstPoints.empty()) {
        ASSERT_FALSE(chains.empty());
        ASSERT_EQ(chains[0].points.size(), f.firstPoints.size());
        for (std::size_t i = 0; i < f.firstPoints.size(); ++i)
            EXPECT_TRUE(samePoint(chains[0].points[i], f.firstPoints[i].x, f.firstPoints[i].y)) << "point " << i;
    }
}

// Squares and triangles with corners A(0,0) B(2,0) C(2,2) D(0,2).
INSTANTIATE_TEST_SUITE_P(
    Shapes, AllChainsFixture,
    ::testing::Values(
        Fixture{"a ring", {{0, 0, 1, 0}, {1, 0, 1, 1}, {1, 1, 0, 0}}, 0, 1, {{0, 0}, {1, 0}, {1, 1}, {0, 0}}},
        // From C the lowest meeting segment at B is BA, then AD, then CD
        // reversed.
        Fixture{"a ring in scrambled order and directions",
                {{2, 2, 2, 0}, {0, 0, 0, 2}, {2, 0, 0, 0}, {2, 2, 0, 2}},
                0,
                1,
                {{2, 2}, {2, 0}, {0, 0}, {0, 2}, {2, 2}}},
        Fixture{"a ring whose joints are off by less than the tolerance",
                {{0, 0, 2, 0}, {2, 2, 0, 2}, {2.0009, -0.0009, 2, 2}, {0, 2, 0.0005, 0.0005}},
                0,
                1,
                {{0, 0}, {2, 0}, {2, 2}, {0, 2}, {0, 0}}},
        // Line two's first segment has the lowest free end, at (5, 5).
        Fixture{"several open lines",
                {{6, 5, 5, 5}, {1, 0, 2, 0}, {7, 6, 6, 5}, {0, 0, 1, 0}, {10, 10, 11, 11}},
                3,
                0,
                {{5, 5}, {6, 5}, {7, 6}}},
        Fixture{"lines and rings",
                {{0, 0, 1, 0}, {5, 5, 6, 5}, {1, 1, 0, 0}, {20, 20, 21, 20}, {6, 5, 7, 7}, {1, 0, 1, 1},
                 {21, 21, 20, 20}, {21, 20, 21, 21}},
                1,
                2,
                {{5, 5}, {6, 5}, {7, 7}}},
        Fixture{"a figure eight: four segments meet at one point",
                {{0, 0, 1, 1}, {1, 1, 1, -1}, {1, -1, 0, 0}, {0, 0, -1, 1}, {-1, 1, -1, -1}, {-1, -1, 0, 0}},
                0,
                1,
                {{0, 0}, {1, 1}, {1, -1}, {0, 0}, {-1, 1}, {-1, -1}, {0, 0}}},
        Fixture{"a T junction", {{0, 0, 1, 0}, {1, 0, 2, 0}, {1, 0, 1, 1}}, 2, 0, {{0, 0}, {1, 0}, {2, 0}}},
        // Two lines crossing at a shared vertex, and a piece between two
        // junctions of the first chain that has no free end of its own.
        Fixture{"a cross and a bridge between junctions",
                {{-1, 0, 0, 0}, {0, 0, 1, 0}, {1, 0, 2, 0}, {0, -1, 0, 0}, {0, 0, 0, 1}, {0, 0, 0.5, 0.5},
                 {0.5, 0.5, 1, 0}},
                3,
                0,
                {}},
        Fixture{"a duplicated segment", {{0, 0, 1, 0}, {1, 0, 2, 0}, {1, 0, 2, 0}}, 1, 0,
                {{0, 0}, {1, 0}, {2, 0}, {1, 0}}},
        Fixture{"two segments that meet at both ends", {{0, 0, 1, 0}, {1, 0, 0, 0}}, 0, 1, {{1, 0}, {0, 0}, {1, 0}}},
        // The short segments (2e-5 long) are numbered after the long ones,
        // which alone would join without them.
        Fixture{"a line with segments shorter than the tolerance inside",
                {{1.00002, 0, 2, 0}, {0, 0, 1, 0}, {2.00002, 0.00001, 3, 1}, {1, 0, 1.00002, 0},
                 {2, 0, 2.00002, 0.00001}},
                1,
                0,
                {}},
        Fixture{"a line with short segments at both tips and no free end",
                {{1, 0, 2, 0}, {0, 0, 1, 0}, {2, 0, 2.00001, 0}, {0.00001, 0.00001, 0, 0}},
                1,
                0,
                {}},
        Fixture{"one segment", {{3, 4, 5, 6}}, 1, 0, {{3, 4}, {5, 6}}},
        Fixture{"one segment whose ends coincide is no ring", {{3, 4, 3.0001, 4}}, 1, 0, {{3, 4}, {3.0001, 4}}}),
    [](const ::testing::TestParamInfo<Fixture> &param) {
        std::string name;
        for (const char *c = param.param.what; *c; ++c) name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
        return name;
    });

TEST(AllChains, NoSegmentsNoChains)
{
    EXPECT_TRUE(glyphline::allChains({}, 1).empty());
}

// End points that are not finite coincide with nothing; a negative or NaN
// scale makes a tolerance nothing is within, so every segment stays alone.
TEST(AllChains, NonFiniteEndsAndScalesWithoutATolerance)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Segs segs{{0, 0, 1, 0}, {1, 0, nan, 0}, {inf, 0, 1, 0}, {2, 2, 0, 0}};
    auto chains = glyphline::allChains(segs, 1);
    expectWellFormed(segs, chains, 0.001, "non-finite ends");
    for (double scale : {-1.0, nan}) {
        chains = glyphline::allChains(segs, scale);
        EXPECT_EQ(chains.size(), segs.size()) << scale;
        expectWellFormed(segs, chains, 0, "no tolerance");
    }
}

// A set of segments forming one open chain, none shorter than the tolerance,
// gives exactly the points of the step-by-step SortPolys.
TEST(AllChains, OneOpenChainGivesSortPolyssPoints)
{
    std::mt19937_64 rng(17);
    std::uniform_real_distribution<double> unit(0, 1);
    for (int trial = 0; trial < 40; ++trial) {
        const int n = 1 + static_cast<int>(unit(rng) * 300);
        Segs segs;
        double x = unit(rng), y = unit(rng);
        for (int i = 0; i < n; ++i) {
            const double nx = x + 0.01 + unit(rng), ny = y + unit(rng) - 0.5;
            // Joints off by up to 0.0009 in x and y.
            segs.push_back(SegXY{x, y, nx, ny});
            x = nx + (unit(rng) - 0.5) * 0.0018;
            y = ny + (unit(rng) - 0.5) * 0.0018;
        }
        scramble(segs, rng, 0.5);

        std::vector<SegXY> ref(1, SegXY{}), work(segs.size() + 1, SegXY{});
        ref.insert(ref.end(), segs.begin(), segs.end());
        reference::SortPolys(1, static_cast<std::int32_t>(ref.size()), ref.data(), work.data());

        const auto chains = glyphline::allChains(segs, 1);
        ASSERT_EQ(chains.size(), 1u) << "trial " << trial;
        const Chain &c = chains[0];
        ASSERT_EQ(c.points.size(), segs.size() + 1);
        EXPECT_FALSE(c.closed);
        EXPECT_TRUE(samePoint(c.points[0], ref[1].x1, ref[1].y1)) << "trial " << trial;
        for (std::size_t m = 1; m < ref.size(); ++m)
            ASSERT_TRUE(samePoint(c.points[m], ref[m].x2, ref[m].y2)) << "trial " << trial << ", point " << m;
    }
}

// Many lines and rings, shuffled and half reversed, meeting exactly and only
// end to end: GEOS's LineMerger, which merges at nodes of degree two, finds
// the same lines and rings.
TEST(AllChains, LinesAndRingsAgreeWithGeosLineMerger)
{
    auto factory = geos::geom::GeometryFactory::create();
    std::mt19937_64 rng(5);
    std::uniform_real_distribution<double> unit(0, 1);
    for (int trial = 0; trial < 10; ++trial) {
        Segs segs;
        const int chains = 1 + static_cast<int>(unit(rng) * 30);
        for (int c = 0; c < chains; ++c) {
            // Each chain in its own square of a large grid, so none meet.
            const double ox = 100.0 * c, oy = 100.0 * trial;
            const bool ring = unit(rng) < 0.4;
            const int n = (ring ? 3 : 1) + static_cast<int>(unit(rng) * 40);
            appendLineOrRing(segs, ox, oy, n, ring, 3, 0.1);
        }
        scramble(segs, rng, 0.5);

        const auto ours = glyphline::allChains(segs, 1);
        expectWellFormed(segs, ours, 0.001, "trial " + std::to_string(trial));

        geos::operation::linemerge::LineMerger merger;
        std::vector<std::unique_ptr<geos::geom::LineString>> lines;
        for (const SegXY &s : segs) {
            auto seq = std::make_unique<geos::geom::CoordinateArraySequence>();
            seq->add(geos::geom::Coordinate(s.x1, s.y1));
            seq->add(geos::geom::Coordinate(s.x2, s.y2));
            lines.push_back(factory->createLineString(std::move(seq)));
            merger.add(lines.back().get());
        }
        auto merged = merger.getMergedLineStrings();
        ASSERT_EQ(ours.size(), merged.size()) << "trial " << trial;

        // Rings by their point count and smallest corner; lines by their
        // ends, whichever way round, and point count.
        using Key = std::vector<double>;
        std::multiset<Key> theirs, mine;
        auto key = [](bool closed, std::size_t np, PtXY a, PtXY b, PtXY lowest) {
            if (closed) return Key{1, double(np), lowest.x, lowest.y};
            if (std::make_pair(b.x, b.y) < std::make_pair(a.x, a.y)) std::swap(a, b);
            return Key{0, double(np), a.x, a.y, b.x, b.y};
        };
        for (const auto &g : merged) {
            const auto *cs = g->getCoordinatesRO();
            PtXY lowest{cs->getAt(0).x, cs->getAt(0).y};
            for (std::size_t i = 0; i < cs->size(); ++i)
                lowest = std::min(lowest, PtXY{cs->getAt(i).x, cs->getAt(i).y},
                                  [](PtXY p, PtXY q) { return std::make_pair(p.x, p.y) < std::make_pair(q.x, q.y); });
            theirs.insert(key(g->isClosed(), cs->size(), PtXY{cs->getAt(0).x, cs->getAt(0).y},
                              PtXY{cs->back().x, cs->back().y}, lowest));
        }
        for (const Chain &c : ours) {
            PtXY lowest = *std::min_element(c.points.begin(), c.points.end(), [](PtXY p, PtXY q) {
                return std::make_pair(p.x, p.y) < std::make_pair(q.x, q.y);
            });
            mine.insert(key(c.closed, c.points.size(), c.points.front(), c.points.back(), lowest));
        }
        EXPECT_TRUE(theirs == mine) << "trial " << trial;
    }
}

// Enough segments that the grid finds each end's partner group by group
// while it sorts (rather than in one pass at the end, as for inputs that fit
// the cache): separate lines and rings, shuffled and half reversed, come back
// as exactly those lines and rings.
TEST(AllChains, ManySegmentsComeBackAsTheirLinesAndRings)
{
    std::mt19937_64 rng(11);
    std::uniform_real_distribution<double> unit(0, 1);
    Segs segs;
    int rings = 0;
    const int chains = 1600;
    for (int c = 0; c < chains; ++c) {
        // Each chain in its own square of a large grid, so none meet.
        const double ox = 100.0 * (c % 40), oy = 100.0 * (c / 40);
        const bool ring = c % 3 == 0;
        rings += ring ? 1 : 0;
        appendLineOrRing(segs, ox, oy, 40 + static_cast<int>(unit(rng) * 20), ring, 30, 0.02);
    }
    ASSERT_GT(segs.size(), 70000u);  // over 2^17 end points
    scramble(segs, rng, 0.5);

    const auto ours = glyphline::allChains(segs, 1);
    expectWellFormed(segs, ours, 0.001, "many segments");
    ASSERT_EQ(ours.size(), static_cast<std::size_t>(chains));
    EXPECT_EQ(std::count_if(ours.begin(), ours.end(), [](const Chain &c) { return c.closed; }), rings);
}

// The chains with the grid and with the full comparison (the walk without
// memory for the grid: only the placed flags can be had) are the same, and
// well formed.
void expectGridAgreesWithFullComparison(const Segs &segs, const std::string &what)
{
    static int budget;
    const glyphline::ScratchAllocator flagsOnly{
        [](std::size_t n) -> void * { return budget-- > 0 ? std::malloc(n) : nullptr; },
        [](void *p) { std::free(p); }};
    const auto fast = glyphline::allChains(segs, 1);
    budget = 1;
    const auto full = glyphline::allChains(segs, 1, flagsOnly);
    expectWellFormed(segs, fast, 0.001, what);
    ASSERT_EQ(fast.size(), full.size()) << what;
    for (std::size_t c = 0; c < fast.size(); ++c) {
        ASSERT_EQ(fast[c].links.size(), full[c].links.size()) << what << ", chain " << c;
        for (std::size_t i = 0; i < fast[c].links.size(); ++i) {
            EXPECT_EQ(fast[c].links[i].segment, full[c].links[i].segment) << what << ", chain " << c;
            EXPECT_EQ(fast[c].links[i].reversed, full[c].links[i].reversed) << what << ", chain " << c;
        }
    }
}

// Junctions, duplicates, short and non-finite segments, joints near the
// tolerance.
TEST(AllChains, GridAndFullComparisonGiveTheSameChains)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    std::mt19937_64 rng(31);
    std::uniform_real_distribution<double> unit(0, 1);
    for (int trial = 0; trial < 60; ++trial) {
        const double tol = 0.001;
        std::vector<PtXY> vs;
        Segs segs;
        for (int line = 0; line < 1 + trial % 5; ++line) {
            double x = unit(rng) * 0.05, y = unit(rng) * 0.05;
            const int n = 1 + static_cast<int>(unit(rng) * 60);
            for (int i = 0; i < n; ++i) {
                const double step = unit(rng) < 0.1 ? 0.3 * tol : 0.01;  // some shorter than the tolerance
                const double nx = x + (unit(rng) - 0.5) * step, ny = y + (unit(rng) - 0.5) * step;
                segs.push_back(SegXY{x, y, nx, ny});
                vs.push_back(PtXY{x, y});
                x = nx + (unit(rng) - 0.5) * 1.9 * tol;
                y = ny + (unit(rng) - 0.5) * 1.9 * tol;
            }
            if (unit(rng) < 0.4) segs.push_back(SegXY{x, y, segs[segs.size() - n].x1, segs[segs.size() - n].y1});
        }
        for (int k = 0; k < trial % 7; ++k) {
            const PtXY a = vs[static_cast<std::size_t>(unit(rng) * static_cast<double>(vs.size()))];
            const PtXY b = vs[static_cast<std::size_t>(unit(rng) * static_cast<double>(vs.size()))];
            switch (k % 3) {
            case 0: segs.push_back(SegXY{a.x, a.y, b.x, b.y}); break;               // a chord: junctions
            case 1: segs.push_back(segs[static_cast<std::size_t>(unit(rng) * static_cast<double>(segs.size()))]); break;  // duplicate
            default: segs.push_back(SegXY{a.x, a.y, nan, a.y}); break;              // a non-finite end
            }
        }
        scramble(segs, rng, 0.4);

        expectGridAgreesWithFullComparison(segs, "trial " + std::to_string(trial));
        if (HasFailure()) return;
    }
}

// The same where many ends crowd together at a few points.
TEST(AllChains, GridAndFullComparisonAgreeWhereManyEndsCrowdTogether)
{
    std::mt19937_64 rng(1414);
    for (crowded::Spread spread :
         {crowded::Spread::withinTolerances, crowded::Spread::clusterAndFarOut, crowded::Spread::acrossCells})
        for (int points : {1, 3, 12, 40}) {
            const Segs segs = crowded::segments(rng, 0.001, spread, points, 300);
            expectGridAgreesWithFullComparison(
                segs, "spread " + std::to_string(static_cast<int>(spread)) + ", points " + std::to_string(points));
            if (HasFailure()) return;
        }
}

// ---- junctions -------------------------------------------------------------

using glyphline::ChainOptions;
using glyphline::Junctions;

struct JunctionCase {
    const char *what;
    Segs segs;
    std::size_t throughLines, throughRings;  // going through junctions
    std::size_t stopLines, stopRings;        // stopping at them
};

std::ostream &operator<<(std::ostream &os, const JunctionCase &c) { return os << c.what; }

std::pair<std::size_t, std::size_t> linesAndRings(const std::vector<Chain> &chains)
{
    const auto rings = static_cast<std::size_t>(std::count_if(chains.begin(), chains.end(), [](const Chain &c) { return c.closed; }));
    return {chains.size() - rings, rings};
}

class JunctionShapes : public ::testing::TestWithParam<JunctionCase> {};

TEST_P(JunctionShapes, LinesAndRingsInBothModes)
{
    const JunctionCase &c = GetParam();
    const auto through = glyphline::allChains(c.segs, 1, ChainOptions{Junctions::through, false});
    expectWellFormed(c.segs, through.chains, 0.001, std::string(c.what) + ", through");
    EXPECT_EQ(linesAndRings(through.chains), std::make_pair(c.throughLines, c.throughRings)) << "through";
    EXPECT_TRUE(through.dropped.empty());
    // The default is going through, and gives the same chains.
    const auto plain = glyphline::allChains(c.segs, 1);
    ASSERT_EQ(plain.size(), through.chains.size());
    for (std::size_t k = 0; k < plain.size(); ++k) EXPECT_EQ(plain[k].points.size(), through.chains[k].points.size());

    const auto stop = glyphline::allChains(c.segs, 1, ChainOptions{Junctions::stop, false});
    expectWellFormed(c.segs, stop.chains, 0.001, std::string(c.what) + ", stop");
    EXPECT_EQ(linesAndRings(stop.chains), std::make_pair(c.stopLines, c.stopRings)) << "stop";
    // Stopping at junctions, a chain's inner points are joints of exactly
    // two ends: no other segment has an end there.
    for (const Chain &ch : stop.chains)
        for (std::size_t i = 1; i + 1 < ch.points.size(); ++i) {
            int ends = 0;
            for (const SegXY &s : c.segs)
                ends += near(s.x1, s.y1, ch.points[i].x, ch.points[i].y, 0.001) +
                        near(s.x2, s.y2, ch.points[i].x, ch.points[i].y, 0.001);
            EXPECT_EQ(ends, 2) << c.what << ": point " << i;
        }
}

// Corners: J(0,0) is the junction.
INSTANTIATE_TEST_SUITE_P(
    Shapes, JunctionShapes,
    ::testing::Values(
        JunctionCase{"T", {{-1, 0, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}, 2, 0, 3, 0},
        JunctionCase{"X", {{-1, 0, 0, 0}, {0, 0, 1, 0}, {0, -1, 0, 0}, {0, 0, 0, 1}}, 2, 0, 4, 0},
        // The ring's segments are numbered before the line's second one, so
        // going through, the line takes the ring on its way.
        JunctionCase{"a ring touching a line",
                     {{-1, 0, 0, 0}, {0, 0, 1, 1}, {1, 1, -1, 1}, {-1, 1, 0, 0}, {0, 0, 1, 0}},
                     1, 0, 2, 1},
        JunctionCase{"two rings sharing a point",
                     {{0, 0, 1, 1}, {1, 1, 1, -1}, {1, -1, 0, 0}, {0, 0, -1, 1}, {-1, 1, -1, -1}, {-1, -1, 0, 0}},
                     0, 1, 0, 2},
        JunctionCase{"a spur on a ring",
                     {{0, 0, 1, 0}, {1, 0, 1, 1}, {1, 1, 0, 1}, {0, 1, 0, 0}, {0, 0, -1, -1}},
                     1, 0, 1, 1},
        JunctionCase{"a spur off a line's middle, the ends off by less than the tolerance",
                     {{-2, 0, -1, 0}, {-1, 0, 0, 0}, {0.0004, -0.0004, 0.5, 1}, {0.0009, 0, 1, 0}, {1, 0, 2, 0}},
                     2, 0, 3, 0},
        // Two rings touching a line at its two ends (13 segments).
        JunctionCase{"a line with a ring at each end",
                     {{0, 0, 1, 0}, {1, 0, 2, 0}, {2, 0, 3, 0},
                      {0, 0, -1, 1}, {-1, 1, -2, 1}, {-2, 1, -2, -1}, {-2, -1, -1, -1}, {-1, -1, 0, 0},
                      {3, 0, 4, 1}, {4, 1, 5, 1}, {5, 1, 5, -1}, {5, -1, 4, -1}, {4, -1, 3, 0}},
                     1, 0, 1, 2},
        JunctionCase{"a plain ring touching nothing", {{0, 0, 1, 0}, {1, 0, 1, 1}, {1, 1, 0, 0}}, 0, 1, 0, 1},
        JunctionCase{"a plain line", {{1, 0, 2, 0}, {0, 0, 1, 0}, {3, 0, 2, 0}}, 1, 0, 1, 0}),
    [](const ::testing::TestParamInfo<JunctionCase> &param) {
        std::string name;
        for (const char *c = param.param.what; *c; ++c) name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
        return name;
    });

// Each chain as the set of its segments, each segment as its two ends in
// order; the chains as a sorted list of those, with whether each is closed.
using SegKey = std::array<double, 4>;
using ChainKey = std::pair<bool, std::vector<SegKey>>;

SegKey segKey(double x1, double y1, double x2, double y2)
{
    if (std::make_pair(x2, y2) < std::make_pair(x1, y1)) return SegKey{x2, y2, x1, y1};
    return SegKey{x1, y1, x2, y2};
}

std::vector<ChainKey> mergedByGeos(const Segs &segs)
{
    auto factory = geos::geom::GeometryFactory::create();
    geos::operation::linemerge::LineMerger merger;
    std::vector<std::unique_ptr<geos::geom::LineString>> lines;
    for (const SegXY &s : segs) {
        auto seq = std::make_unique<geos::geom::CoordinateArraySequence>();
        seq->add(geos::geom::Coordinate(s.x1, s.y1));
        seq->add(geos::geom::Coordinate(s.x2, s.y2));
        lines.push_back(factory->createLineString(std::move(seq)));
        merger.add(lines.back().get());
    }
    std::vector<ChainKey> out;
    for (const auto &g : merger.getMergedLineStrings()) {
        const auto *cs = g->getCoordinatesRO();
        ChainKey k{g->isClosed(), {}};
        for (std::size_t i = 1; i < cs->size(); ++i)
            k.second.push_back(segKey(cs->getAt(i - 1).x, cs->getAt(i - 1).y, cs->getAt(i).x, cs->getAt(i).y));
        std::sort(k.second.begin(), k.second.end());
        out.push_back(std::move(k));
    }
    std::sort(out.begin(), out.end());
    return out;
}

std::vector<ChainKey> keysOf(const Segs &segs, const std::vector<Chain> &chains)
{
    std::vector<ChainKey> out;
    for (const Chain &c : chains) {
        ChainKey k{c.closed, {}};
        for (const auto &l : c.links) {
            const SegXY &s = segs[l.segment];
            k.second.push_back(segKey(s.x1, s.y1, s.x2, s.y2));
        }
        std::sort(k.second.begin(), k.second.end());
        out.push_back(std::move(k));
    }
    std::sort(out.begin(), out.end());
    return out;
}

// The line with a ring at each end, as LineMerger merges it: the line and
// the two rings.
TEST(AllChains, StoppingAtJunctionsMergesAsGeosLineMergerOnALineBetweenTwoRings)
{
    const Segs segs{{0, 0, 1, 0}, {1, 0, 2, 0}, {2, 0, 3, 0}, {0, 0, -1, 1}, {-1, 1, -2, 1},
                    {-2, 1, -2, -1}, {-2, -1, -1, -1}, {-1, -1, 0, 0}, {3, 0, 4, 1}, {4, 1, 5, 1},
                    {5, 1, 5, -1}, {5, -1, 4, -1}, {4, -1, 3, 0}};
    const auto ours = glyphline::allChains(segs, 1, ChainOptions{Junctions::stop, false});
    EXPECT_EQ(keysOf(segs, ours.chains), mergedByGeos(segs));
    EXPECT_EQ(ours.chains.size(), 3u);
}

// Random road networks on a lattice: segments between neighbouring lattice
// points (some twice, some zero-length, in random order and direction).
// Stopping at junctions and dropping zero-length segments, the lines and
// rings are LineMerger's: as many, closed alike, each of the same segments.
TEST(AllChains, StoppingAtJunctionsMergesAsGeosLineMergerOnRandomNetworks)
{
    std::mt19937_64 rng(27);
    std::uniform_int_distribution<int> coord(0, 7), dir(0, 3);
    std::uniform_real_distribution<double> unit(0, 1);
    for (int trial = 0; trial < 80; ++trial) {
        Segs segs;
        std::size_t zeroLength = 0;
        const int n = 5 + trial;
        for (int i = 0; i < n; ++i) {
            const double x = coord(rng), y = coord(rng);
            static const int dx[] = {1, 0, 1, 1}, dy[] = {0, 1, 1, -1};
            const int d = dir(rng);
            if (unit(rng) < 0.05) {
                segs.push_back(SegXY{x, y, x, y});
                ++zeroLength;
                continue;
            }
            segs.push_back(SegXY{x, y, x + dx[d], y + dy[d]});
            if (unit(rng) < 0.05) segs.push_back(segs.back());
        }
        scramble(segs, rng, 0.5);
        const auto ours = glyphline::allChains(segs, 1, ChainOptions{Junctions::stop, true});
        ASSERT_EQ(ours.dropped.size(), zeroLength) << "trial " << trial;
        for (std::uint32_t k : ours.dropped) EXPECT_TRUE(segs[k].x1 == segs[k].x2 && segs[k].y1 == segs[k].y2);
        Segs kept;
        for (std::size_t k = 0; k < segs.size(); ++k)
            if (!(segs[k].x1 == segs[k].x2 && segs[k].y1 == segs[k].y2)) kept.push_back(segs[k]);
        std::vector<int> seen(segs.size(), 0);
        for (const Chain &c : ours.chains)
            for (const auto &l : c.links) ++seen[l.segment];
        for (std::uint32_t k : ours.dropped) ++seen[k];
        for (std::size_t k = 0; k < segs.size(); ++k) ASSERT_EQ(seen[k], 1) << "trial " << trial << ", segment " << k;
        EXPECT_EQ(keysOf(segs, ours.chains), mergedByGeos(kept)) << "trial " << trial;
        if (HasFailure()) return;
    }
}

// Stopping at junctions gives the same chains with the grid as with the
// full comparison, also where ends crowd together and meet within the
// tolerance but not exactly.
TEST(AllChains, StoppingAtJunctionsGridAndFullComparisonAgree)
{
    static int budget;
    const glyphline::ScratchAllocator flagsOnly{
        [](std::size_t n) -> void * { return budget-- > 0 ? std::malloc(n) : nullptr; },
        [](void *p) { std::free(p); }};
    std::mt19937_64 rng(2727);
    for (crowded::Spread spread : {crowded::Spread::withinTolerances, crowded::Spread::acrossCells})
        for (int points : {3, 12, 40, 200}) {
            const Segs segs = crowded::segments(rng, 0.001, spread, points, 300);
            for (bool drop : {false, true}) {
                const auto fast = glyphline::allChains(segs, 1, ChainOptions{Junctions::stop, drop});
                budget = 1;
                const auto full = glyphline::allChains(segs, 1, ChainOptions{Junctions::stop, drop}, flagsOnly);
                ASSERT_EQ(fast.dropped, full.dropped);
                ASSERT_EQ(fast.chains.size(), full.chains.size()) << points;
                for (std::size_t c = 0; c < fast.chains.size(); ++c) {
                    ASSERT_EQ(fast.chains[c].links.size(), full.chains[c].links.size());
                    for (std::size_t i = 0; i < fast.chains[c].links.size(); ++i)
                        EXPECT_EQ(fast.chains[c].links[i].segment, full.chains[c].links[i].segment);
                }
            }
        }
}

// Dropping zero-length segments lists them, in input order, and chains the
// rest as if they were not there; through junctions as well.
TEST(AllChains, DroppedZeroLengthSegmentsAreListed)
{
    // A line with a point-like segment inside and one on its own.
    const Segs segs{{0, 0, 1, 0}, {1, 0, 1.0002, 0.0001}, {5, 5, 5, 5}, {1.0002, 0.0001, 2, 0}};
    for (Junctions j : {Junctions::through, Junctions::stop}) {
        const auto kept = glyphline::allChains(segs, 1, ChainOptions{j, false});
        EXPECT_TRUE(kept.dropped.empty());
        const auto dropped = glyphline::allChains(segs, 1, ChainOptions{j, true});
        EXPECT_EQ(dropped.dropped, (std::vector<std::uint32_t>{1, 2}));
        ASSERT_EQ(dropped.chains.size(), 1u);
        ASSERT_EQ(dropped.chains[0].links.size(), 2u);
        EXPECT_EQ(dropped.chains[0].links[0].segment, 0u);
        EXPECT_EQ(dropped.chains[0].links[1].segment, 3u);
    }
    // Stopping at junctions and keeping it, the short segment makes one.
    const auto stop = glyphline::allChains(segs, 1, ChainOptions{Junctions::stop, false});
    EXPECT_EQ(stop.chains.size(), 4u);
}

// A contour line traced with short segments at its cell borders, as tracers
// write them: one line, however the segments are numbered.
TEST(AllChains, ShortSegmentsNeverSplitALine)
{
    std::mt19937_64 rng(8);
    std::uniform_real_distribution<double> unit(0, 1);
    for (int trial = 0; trial < 30; ++trial) {
        Segs segs;
        double x = 0, y = 0;
        for (int i = 0; i < 200; ++i) {
            const bool tiny = unit(rng) < 0.2;
            const double nx = x + (tiny ? 1.5e-5 : 1 + unit(rng)), ny = y + (tiny ? 0 : unit(rng) - 0.5);
            segs.push_back(SegXY{x, y, nx, ny});
            x = nx, y = ny;
        }
        const bool ring = trial % 2 == 1;
        if (ring) segs.push_back(SegXY{x, y, 0, 0});
        scramble(segs, rng, 0.5);
        const auto chains = glyphline::allChains(segs, 1);
        expectWellFormed(segs, chains, 0.001, "trial " + std::to_string(trial));
        ASSERT_EQ(chains.size(), 1u) << "trial " << trial;
        EXPECT_EQ(chains[0].closed, ring) << "trial " << trial;
    }
}

}  // namespace
