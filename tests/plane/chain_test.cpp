#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "glyphline.h"
#include "golden/golden.h"
#include "support/describe.h"
#include "plane/chain.h"
#include "plane/chain_reference.h"
#include "plane/crowded_ends.h"

namespace {

using Segs = std::vector<SegXY>;

bool sameSegment(const SegXY &a, const SegXY &b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

std::string show(const SegXY &s)
{
    char buf[128];
    std::snprintf(buf, sizeof buf, "(%.17g, %.17g)-(%.17g, %.17g)", s.x1, s.y1, s.x2, s.y2);
    return buf;
}

// Entry 0 carries a sentinel that must survive every call.
constexpr SegXY kEntryZero{-101, -102, -103, -104};

struct Arrays {
    Segs segs;
    Segs work;
};

// Arrays for `given` segments (entries 1..), work filled with `fill`.
Arrays arraysFor(const Segs &given, double fill = 0)
{
    Arrays a;
    a.segs.push_back(kEntryZero);
    a.segs.insert(a.segs.end(), given.begin(), given.end());
    a.work.assign(a.segs.size(), SegXY{fill, fill, fill, fill});
    a.work[0] = kEntryZero;
    return a;
}

std::int32_t countOf(const Arrays &a)
{
    return static_cast<std::int32_t>(a.segs.size());
}

class SortPolysWorked : public ::testing::TestWithParam<golden::ChainCase> {};

TEST_P(SortPolysWorked, LibraryAndReferenceGiveTheWorkedChain)
{
    const golden::ChainCase &c = GetParam();
    const Segs given(c.given, c.given + c.n);
    for (auto fn : {+[](double s, std::int32_t n, SegXY *a, SegXY *b) { glyphline::SortPolys(s, n, a, b); },
                    +[](double s, std::int32_t n, SegXY *a, SegXY *b) { reference::SortPolys(s, n, a, b); }}) {
        Arrays a = arraysFor(given, c.workFill);
        fn(c.scale, countOf(a), a.segs.data(), a.work.data());
        EXPECT_TRUE(sameSegment(a.segs[0], kEntryZero));
        EXPECT_TRUE(sameSegment(a.work[0], kEntryZero));
        for (int m = 0; m < c.n; ++m) {
            EXPECT_TRUE(sameSegment(a.segs[static_cast<std::size_t>(m) + 1], c.expected[m]))
                << "entry " << m + 1 << ": " << show(a.segs[static_cast<std::size_t>(m) + 1]) << " expected "
                << show(c.expected[m]);
            EXPECT_TRUE(sameSegment(a.work[static_cast<std::size_t>(m) + 1], c.expected[m])) << "work entry " << m + 1;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(WorkedValues, SortPolysWorked, ::testing::ValuesIn(golden::kSortPolys));

// A closed ring has no free end: the chain starts with segment 1 as given,
// whatever the caller left in work, and every segment comes back once.
TEST(SortPolys, ClosedRingStartsWithItsFirstSegment)
{
    struct Case {
        const char *what;
        Segs given;
        Segs expected;
    };
    const Case cases[] = {
        {"triangle in order", {{0, 0, 1, 0}, {1, 0, 1, 1}, {1, 1, 0, 0}}, {{0, 0, 1, 0}, {1, 0, 1, 1}, {1, 1, 0, 0}}},
        // From (0, 0) segment 3 meets by its start; from (1, 0) segment 2 by
        // its end, so it is reversed.
        {"triangle scrambled", {{1, 1, 0, 0}, {1, 1, 1, 0}, {0, 0, 1, 0}}, {{1, 1, 0, 0}, {0, 0, 1, 0}, {1, 0, 1, 1}}},
        {"square, joints off by less than the tolerance",
         {{0, 0, 2, 0}, {2, 2, 0, 2}, {2.0009, -0.0009, 2, 2}, {0, 2, 0.0005, 0.0005}},
         {{0, 0, 2, 0}, {2.0009, -0.0009, 2, 2}, {2, 2, 0, 2}, {0, 2, 0.0005, 0.0005}}},
    };
    for (const Case &c : cases) {
        Arrays a = arraysFor(c.given, 7);
        a.work[1] = SegXY{42, 43, 1, 1};
        glyphline::SortPolys(1, countOf(a), a.segs.data(), a.work.data());
        for (std::size_t m = 0; m < c.expected.size(); ++m)
            EXPECT_TRUE(sameSegment(a.segs[m + 1], c.expected[m]))
                << c.what << ", entry " << m + 1 << ": " << show(a.segs[m + 1]) << " expected " << show(c.expected[m]);
    }
}

// With count of 1 or less nothing is read or written: null arrays are safe,
// and arrays handed in come back as they were, unordered segments included.
TEST(SortPolys, CountOfOneOrLessTouchesNothing)
{
    const Segs given{{5, 5, 6, 6}, {0, 0, 1, 0}, {1, 1, 0, 0}};
    for (std::int32_t count : {1, 0, -1, std::numeric_limits<std::int32_t>::min()}) {
        glyphline::SortPolys(1, count, nullptr, nullptr);
        ::SortPolys(1, count, nullptr, nullptr);
        for (auto fn : {+[](double s, std::int32_t n, SegXY *a, SegXY *b) { glyphline::SortPolys(s, n, a, b); },
                        +[](double s, std::int32_t n, SegXY *a, SegXY *b) { ::SortPolys(s, n, a, b); }}) {
            Arrays a = arraysFor(given, 9);
            const Arrays before = a;
            fn(1, count, a.segs.data(), a.work.data());
            for (std::size_t m = 0; m < a.segs.size(); ++m) {
                EXPECT_TRUE(sameSegment(a.segs[m], before.segs[m])) << "count " << count << ", entry " << m;
                EXPECT_TRUE(sameSegment(a.work[m], before.work[m])) << "count " << count << ", work entry " << m;
            }
        }
    }
}

// ---- working memory --------------------------------------------------------

int g_live = 0;
int g_allocations = 0;

const glyphline::ScratchAllocator kCountingAlloc{
    [](std::size_t n) -> void * {
        ++g_live;
        ++g_allocations;
        return std::malloc(n);
    },
    [](void *p) {
        --g_live;
        std::free(p);
    }};

const glyphline::ScratchAllocator kFailingAlloc{[](std::size_t) -> void * { return nullptr; }, [](void *) {}};

TEST(SortPolys, WorkingMemoryIsReleasedBeforeReturning)
{
    Arrays a = arraysFor({{1, 0, 2, 0}, {0, 0, 1, 0}, {3, 0, 2, 0}});
    g_live = g_allocations = 0;
    glyphline::SortPolys(1, countOf(a), a.segs.data(), a.work.data(), kCountingAlloc);
    EXPECT_GT(g_allocations, 0);
    EXPECT_EQ(g_live, 0);
    EXPECT_TRUE(sameSegment(a.segs[1], SegXY{0, 0, 1, 0}));
}

TEST(SortPolys, WithoutWorkingMemoryNothingIsWritten)
{
    Arrays a = arraysFor({{1, 0, 2, 0}, {0, 0, 1, 0}, {3, 0, 2, 0}}, 9);
    const Arrays before = a;
    glyphline::SortPolys(1, countOf(a), a.segs.data(), a.work.data(), kFailingAlloc);
    for (std::size_t m = 0; m < a.segs.size(); ++m) {
        EXPECT_TRUE(sameSegment(a.segs[m], before.segs[m])) << m;
        EXPECT_TRUE(sameSegment(a.work[m], before.work[m])) << m;
    }
}

// Only the flags can be had (the grid's memory fails): the chain is still
// the full comparison's.
TEST(SortPolys, WithoutMemoryForTheGridTheChainIsUnchanged)
{
    static int budget;
    const glyphline::ScratchAllocator firstOnly{
        [](std::size_t n) -> void * { return budget-- > 0 ? std::malloc(n) : nullptr; },
        [](void *p) { std::free(p); }};
    Arrays a = arraysFor({{1, 0, 2, 0}, {0, 0, 1, 0}, {3, 0, 2, 0}, {7, 7, 3, 0}});
    Arrays r = a;
    budget = 1;
    glyphline::SortPolys(1, countOf(a), a.segs.data(), a.work.data(), firstOnly);
    reference::SortPolys(1, countOf(r), r.segs.data(), r.work.data());
    for (std::size_t m = 0; m < a.segs.size(); ++m) EXPECT_TRUE(sameSegment(a.segs[m], r.segs[m])) << m;
}

// ---- fast chaining against the full comparison -------------------------------

// Random segment sets built to hit the chaining rules: chains cut from random
// walks, shuffled and partly reversed, with ends nudged around the tolerance,
// duplicated segments, rings, gaps, strays and crossing chains.
Segs randomSegments(std::mt19937_64 &rng, double tol)
{
    std::uniform_int_distribution<int> nSeg(1, 120);
    std::uniform_real_distribution<double> unit(0, 1);
    auto chance = [&](double p) { return unit(rng) < p; };

    Segs out;
    const int chains = std::uniform_int_distribution<int>(1, 4)(rng);
    // Steps from a tenth of the tolerance to thousands of tolerances, so
    // distinct vertices sometimes coincide too.
    const double stepScale = tol * std::pow(10.0, std::uniform_real_distribution<double>(-1, 4)(rng));
    for (int c = 0; c < chains; ++c) {
        const int n = nSeg(rng);
        std::vector<double> xs, ys;
        double x = (unit(rng) - 0.5) * stepScale * 50, y = (unit(rng) - 0.5) * stepScale * 50;
        for (int i = 0; i <= n; ++i) {
            xs.push_back(x);
            ys.push_back(y);
            x += (unit(rng) - 0.5) * stepScale;
            y += (unit(rng) - 0.5) * stepScale;
        }
        if (chance(0.25)) {
            xs.back() = xs.front();
            ys.back() = ys.front();
        }
        for (int i = 0; i < n; ++i) {
            SegXY s{xs[i], ys[i], xs[i + 1], ys[i + 1]};
            // Nudge an end to just inside, at, or just outside the tolerance.
            if (chance(0.15)) {
                const double f = std::uniform_real_distribution<double>(0.9, 1.1)(rng);
                const double d = (chance(0.5) ? -1 : 1) * tol * f;
                (chance(0.5) ? s.x1 : s.y2) += chance(0.2) ? (d > 0 ? tol : -tol) : d;
            }
            if (chance(0.3)) s = SegXY{s.x2, s.y2, s.x1, s.y1};
            if (chance(0.05)) continue;  // a gap
            out.push_back(s);
            if (chance(0.05)) out.push_back(s);  // a duplicate
        }
    }
    if (chance(0.3)) out.push_back(SegXY{unit(rng), unit(rng), unit(rng), unit(rng)});
    std::shuffle(out.begin(), out.end(), rng);
    return out;
}

void expectSameAsReference(double scale, const Segs &given, double fill, std::uint64_t seed)
{
    Arrays fast = arraysFor(given, fill);
    Arrays ref = fast;
    glyphline::SortPolys(scale, countOf(fast), fast.segs.data(), fast.work.data());
    reference::SortPolys(scale, countOf(ref), ref.segs.data(), ref.work.data());
    for (std::size_t m = 0; m < fast.segs.size(); ++m) {
        ASSERT_TRUE(sameSegment(fast.segs[m], ref.segs[m]))
            << "seed " << seed << " scale " << scale << " entry " << m << ": " << show(fast.segs[m]) << " vs "
            << show(ref.segs[m]);
        ASSERT_TRUE(sameSegment(fast.work[m], ref.work[m])) << "seed " << seed << " work entry " << m;
    }
}

TEST(SortPolys, FastChainEqualsFullComparisonOnRandomSets)
{
    for (double scale : {1.0, 100.0, 0.001}) {
        const double tol = 1 / (1000 * scale);
        for (std::uint64_t seed = 1; seed <= 400; ++seed) {
            std::mt19937_64 rng(seed * 7919 + static_cast<std::uint64_t>(scale * 1000));
            const Segs given = randomSegments(rng, tol);
            expectSameAsReference(scale, given, static_cast<double>(seed % 3), seed);
            if (HasFatalFailure()) return;
        }
    }
}

// Long single chains and rings, where the start segment lies far into the
// array or does not exist: the search goes beyond its first segments and
// decides from what meets each end. Duplicates, doubled-back segments and
// two-segment rings make the order of the segments matter.
TEST(SortPolys, FastChainEqualsFullComparisonOnLongChainsAndRings)
{
    std::mt19937_64 rng(99);
    std::uniform_real_distribution<double> unit(0, 1);
    for (int trial = 0; trial < 60; ++trial) {
        const double scale = trial % 3 == 0 ? 100.0 : 1.0;
        const double tol = 1 / (1000 * scale);
        const int n = 100 + static_cast<int>(unit(rng) * 900);
        Segs segs;
        double x = 0, y = 0;
        for (int i = 0; i < n; ++i) {
            const double nx = x + (unit(rng) - 0.5) * 50 * tol, ny = y + (unit(rng) - 0.5) * 50 * tol;
            segs.push_back(SegXY{x, y, nx, ny});
            x = nx, y = ny;
        }
        if (trial % 2 == 0) segs.back().x2 = 0, segs.back().y2 = 0;  // a ring
        for (int k = 0; k < n / 20; ++k) {
            const SegXY s = segs[static_cast<std::size_t>(unit(rng) * n)];
            switch (k % 3) {
            case 0: segs.push_back(s); break;                                  // a duplicate
            case 1: segs.push_back(SegXY{s.x2, s.y2, s.x1, s.y1}); break;      // doubled back
            default: segs.push_back(SegXY{s.x1 + 0.9 * tol, s.y1, s.x2, s.y2}); // nudged
            }
        }
        for (SegXY &s : segs)
            if (unit(rng) < 0.4) s = SegXY{s.x2, s.y2, s.x1, s.y1};
        std::shuffle(segs.begin(), segs.end(), rng);
        expectSameAsReference(scale, segs, 3, static_cast<std::uint64_t>(trial));
        if (HasFatalFailure()) return;
    }
}

// Every joint off by up to just under the tolerance in x and in y, so that
// many coinciding ends lie on either side of a grid cell's border: the
// lookup window must reach the neighbouring cells by the full tolerance.
TEST(SortPolys, FastChainEqualsFullComparisonWithJointsOffByNearlyTheTolerance)
{
    std::mt19937_64 rng(2718);
    std::uniform_real_distribution<double> unit(0, 1), off(-0.99, 0.99);
    for (double scale : {1.0, 100.0, 0.001}) {
        const double tol = 1 / (1000 * scale);
        for (int trial = 0; trial < 4; ++trial) {
            Segs segs;
            double x = 0, y = 0;
            const double step = tol * (trial % 2 == 0 ? 8 : 200);
            for (int i = 0; i < 1500; ++i) {
                const double nx = x + (unit(rng) - 0.5) * step, ny = y + (unit(rng) - 0.5) * step;
                // The next segment starts near, not at, this one's end.
                segs.push_back(SegXY{x, y, nx, ny});
                x = nx + off(rng) * tol;
                y = ny + off(rng) * tol;
            }
            for (SegXY &s : segs)
                if (unit(rng) < 0.3) s = SegXY{s.x2, s.y2, s.x1, s.y1};
            std::shuffle(segs.begin(), segs.end(), rng);
            expectSameAsReference(scale, segs, 0, static_cast<std::uint64_t>(trial));
            if (HasFatalFailure()) return;
        }
    }
}

// A long chain with no free end among its first segments, so that the start
// is decided from what meets each end point and the walk follows those
// notes, broken by what the notes cannot settle alone: junctions (chords
// between vertices), segments short enough to meet a vertex with both ends,
// segments doubled back, and, numbered last, segments with an end that is
// not a finite number, two of them continuing the chain's ends.
TEST(SortPolys, FastChainEqualsFullComparisonAtJunctionsAndNonFiniteEnds)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double tol = 0.001;
    std::mt19937_64 rng(4242);
    std::uniform_real_distribution<double> unit(0, 1);
    for (int trial = 0; trial < 40; ++trial) {
        const int n = 200 + static_cast<int>(unit(rng) * 300);
        std::vector<double> xs{0}, ys{0};
        for (int i = 0; i < n; ++i) {
            xs.push_back(xs.back() + (unit(rng) - 0.5));
            ys.push_back(ys.back() + (unit(rng) - 0.5));
        }
        auto vertex = [&] { return static_cast<std::size_t>(unit(rng) * n); };
        Segs segs;
        for (int i = 0; i < n; ++i) segs.push_back(SegXY{xs[i], ys[i], xs[i + 1], ys[i + 1]});
        for (int k = 0; k < trial % 4 * n / 20; ++k) {
            const std::size_t v = vertex(), w = vertex();
            switch (k % 3) {
            case 0: segs.push_back(SegXY{xs[v], ys[v], xs[w], ys[w]}); break;                      // a chord
            case 1: segs.push_back(SegXY{xs[v], ys[v], xs[v] + 0.3 * tol, ys[v] - 0.3 * tol}); break; // short
            default: segs.push_back(SegXY{xs[v + 1], ys[v + 1], xs[v], ys[v]}); break;              // doubled back
            }
        }
        for (SegXY &s : segs)
            if (unit(rng) < 0.4) s = SegXY{s.x2, s.y2, s.x1, s.y1};
        std::shuffle(segs.begin(), segs.end(), rng);
        segs.push_back(SegXY{xs[0], ys[0], nan, 0});
        segs.push_back(SegXY{xs[n], ys[n], inf, -inf});
        for (int k = 0; k < trial % 3; ++k) {
            const std::size_t v = vertex();
            segs.push_back(k % 2 ? SegXY{nan, ys[v], xs[v], ys[v]} : SegXY{xs[v], ys[v], -inf, ys[v]});
        }
        expectSameAsReference(1, segs, trial % 2 ? 0 : 7, static_cast<std::uint64_t>(trial));
        if (HasFatalFailure()) return;
    }
}

// Many ends at each of a few points: the start search and every step pick
// among dozens of coinciding ends, in buckets sorted by point, and with
// points far out, in cells made large enough to count them.
TEST(SortPolys, FastChainEqualsFullComparisonWhereManyEndsCrowdTogether)
{
    std::mt19937_64 rng(1618);
    for (crowded::Spread spread :
         {crowded::Spread::withinTolerances, crowded::Spread::clusterAndFarOut, crowded::Spread::acrossCells})
        for (int points : {1, 3, 12, 40})
            for (int n : {60, 400}) {
                const Segs segs = crowded::segments(rng, 0.001, spread, points, n);
                expectSameAsReference(1, segs, 0, static_cast<std::uint64_t>(points * 1000 + n));
                if (HasFatalFailure()) return;
            }
}

// Chains far longer than the cases above, through the export: one of 5,000
// links in any order (open, and closed into a ring), and one of 100,000
// whose segments are shuffled within runs of 64, so that the step-by-step
// form's start search finds the free end among the first segments and its
// scans stay short. Joints are off by up to 0.9 of the tolerance; half of
// the segments are reversed.
TEST(SortPolys, LongChainsEqualTheStepByStepForm)
{
    struct Case {
        int links, window;
        bool ring;
    };
    std::mt19937_64 rng(5000);
    std::uniform_real_distribution<double> unit(0, 1), off(-0.9, 0.9);
    for (const Case c : {Case{5000, 5000, false}, Case{5000, 5000, true}, Case{100000, 64, false}}) {
        const double tol = 0.001;
        Segs segs;
        double x = 0, y = 0;
        for (int i = 0; i < c.links; ++i) {
            const double nx = x + unit(rng) - 0.5, ny = y + unit(rng) - 0.5;
            segs.push_back(SegXY{x, y, nx, ny});
            x = nx + off(rng) * tol;
            y = ny + off(rng) * tol;
        }
        if (c.ring) segs.back().x2 = 0.0005, segs.back().y2 = -0.0005;
        for (SegXY &s : segs)
            if (unit(rng) < 0.5) s = SegXY{s.x2, s.y2, s.x1, s.y1};
        for (std::size_t from = 0; from < segs.size(); from += static_cast<std::size_t>(c.window))
            std::shuffle(segs.begin() + static_cast<std::ptrdiff_t>(from),
                         segs.begin() + static_cast<std::ptrdiff_t>(std::min(segs.size(), from + c.window)), rng);

        Arrays fast = arraysFor(segs, 3);
        Arrays ref = fast;
        ::SortPolys(1, countOf(fast), fast.segs.data(), fast.work.data());
        reference::SortPolys(1, countOf(ref), ref.segs.data(), ref.work.data());
        for (std::size_t m = 0; m < fast.segs.size(); ++m) {
            ASSERT_TRUE(sameSegment(fast.segs[m], ref.segs[m])) << c.links << " links, entry " << m;
            ASSERT_TRUE(sameSegment(fast.work[m], ref.work[m])) << c.links << " links, work entry " << m;
        }
        // No gap: the whole chain was walked.
        for (std::size_t m = 2; m < fast.segs.size(); ++m)
            ASSERT_LT(std::fabs(fast.segs[m].x1 - fast.segs[m - 1].x2), tol) << c.links << " links, entry " << m;
    }
}

// Joints where one segment ends at +0 and the next starts at -0 (equal, but
// not the same bits): each point keeps the bits its own segment gave it, in
// a ring, whose walk follows the notes of what meets each end.
TEST(SortPolys, SignedZerosAtJointsStayAsEachSegmentGivesThem)
{
    std::mt19937_64 rng(7);
    Segs segs;
    for (int i = 0; i < 300; ++i) {
        const double x = i * 0.5;
        segs.push_back(SegXY{x, -0.0, x + 0.5, 0.0});
    }
    segs.push_back(SegXY{150, 0.0, 150, 1});
    segs.push_back(SegXY{150, 1, 0, 1});
    segs.push_back(SegXY{0, 1, 0, 0.0});
    for (SegXY &s : segs)
        if (rng() % 2) s = SegXY{s.x2, s.y2, s.x1, s.y1};
    std::shuffle(segs.begin(), segs.end(), rng);
    expectSameAsReference(1, segs, 0, 7);
}

// Coordinates far out beside the tolerance, tolerances that are not positive
// finite numbers, and non-finite coordinates all give the full comparison's
// chain.
TEST(SortPolys, UnindexableInputGivesTheFullComparisonsChain)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Segs ordinary{{1, 0, 2, 0}, {0, 0, 1, 0}, {3, 0, 2, 0}, {2, 0, 2, 5}};
    for (double scale : {0.0, -1.0, nan, inf, 1e-300, 1e300, 1.0}) expectSameAsReference(scale, ordinary, 0, 0);

    const Segs huge{{1e300, 0, 2e300, 0}, {0, 0, 1e300, 0}, {3e300, 0, 2e300, 0}, {1, 1, 0, 0}};
    expectSameAsReference(1, huge, 0, 0);
    const Segs spread{{1e15, 0, 2, 0}, {0, 0, 1e15, 0}, {-1e15, 3, 2, 0}, {1, 1, 0, 0}};
    expectSameAsReference(1, spread, 0, 0);
    const Segs nonFinite{{nan, 0, 1, 0}, {1, 0, inf, 0}, {inf, 0, 2, 2}, {0, 0, nan, nan}, {1, 0, 5, 5}};
    expectSameAsReference(1, nonFinite, 0, 0);
    expectSameAsReference(1, nonFinite, nan, 0);
}

}  // namespace
