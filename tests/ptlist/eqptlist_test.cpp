#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "curve/bezier.h"
#include "glyphline.h"
#include "golden/golden.h"
#include "support/bits.h"
#include "support/describe.h"
#include "module_state.h"
#include "ptlist/eqptlist.h"
#include "ptlist/eqptlist_reference.h"
#include "ptlist/point_lists.h"

namespace {

using glyphline::ModuleState;
using Line = std::vector<PtXY>;

constexpr double kUnwritten = -777.0;
constexpr std::size_t kGuard = 16;  // slots past the 20000 the caller provides

// Output arrays of exactly 20000 slots followed by guard slots that must
// never change.
struct Output {
    std::vector<double> x = std::vector<double>(20000 + kGuard, kUnwritten);
    std::vector<double> y = std::vector<double>(20000 + kGuard, kUnwritten);
    std::int32_t n = -99;

    void expectGuardsIntact() const
    {
        for (std::size_t i = 20000; i < x.size(); ++i) {
            ASSERT_EQ(x[i], kUnwritten) << "slot " << i << " written";
            ASSERT_EQ(y[i], kUnwritten) << "slot " << i << " written";
        }
    }
};

std::int32_t sizeOr(const Line &line, std::optional<std::int32_t> nLine)
{
    return nLine.value_or(static_cast<std::int32_t>(line.size()));
}

Output listc(const Line &line, double spacing, std::optional<std::int32_t> nLine = {})
{
    Output o;
    glyphline::BuildEqPtListc(line.data(), sizeOr(line, nLine), o.x.data(),
                              o.y.data(), spacing, &o.n);
    o.expectGuardsIntact();
    return o;
}

Output listv(ModuleState &st, const Line &line, double spacing, double factor = 1, std::int32_t side = 1,
             std::optional<std::int32_t> nLine = {})
{
    Output o;
    glyphline::BuildEqPtListv(st, line.data(), sizeOr(line, nLine),
                              o.x.data(), o.y.data(), spacing, &o.n, factor, side);
    o.expectGuardsIntact();
    return o;
}

class EqualSpacingWorked : public ::testing::TestWithParam<golden::EqListCase> {};

TEST_P(EqualSpacingWorked, GivesTheWorkedPoints)
{
    const golden::EqListCase &c = GetParam();
    const Line line(c.line, c.line + std::max(c.nLine, 1));
    const Output o = listc(line, c.spacing, c.nLine);
    ASSERT_EQ(o.n, c.count);
    for (std::size_t i = 0; i < static_cast<std::size_t>(c.stored); ++i) {
        EXPECT_NEAR(o.x[i], c.expected[i].x, c.tol) << i;
        EXPECT_NEAR(o.y[i], c.expected[i].y, c.tol) << i;
    }
    EXPECT_EQ(o.x[static_cast<std::size_t>(c.stored)], kUnwritten) << "nothing beyond the points stored";
    // The end step stores the last vertex itself, bit for bit.
    if (c.nLine > 1) {
        EXPECT_EQ(o.x[static_cast<std::size_t>(c.stored) - 1], line.back().x);
    }
}

INSTANTIATE_TEST_SUITE_P(WorkedValues, EqualSpacingWorked, ::testing::ValuesIn(golden::kBuildEqPtListc));

TEST(BuildEqPtListc, OneVertexGivesOnePointAndNoVerticesLeaveTwo)
{
    const Line one{{4, 5}};
    Output o = listc(one, 1);
    EXPECT_EQ(o.n, 1);
    EXPECT_EQ(o.x[0], 4.0);
    for (std::int32_t nLine : {0, -3, INT_MIN}) {
        o = listc(one, 1, nLine);
        EXPECT_EQ(o.n, 2);
        EXPECT_EQ(o.x[0], 4.0);
        EXPECT_EQ(o.y[0], 5.0);
        EXPECT_EQ(o.x[1], kUnwritten);
    }
}

// Points are formed from k * spacing, not by adding spacings: on a long
// straight line the k-th point is the multiple, computed back from the end.
TEST(BuildEqPtListc, DistancesAreMultiplesOfTheSpacing)
{
    const Line line{{0, 0}, {1000, 0}};
    const Output o = listc(line, 0.1);
    for (int k = 1; k < 9999; ++k) {
        const double target = static_cast<double>(k) * 0.1;
        ASSERT_EQ(o.x[static_cast<std::size_t>(k)], 1000 - (1000 - 0) * ((1000 - target) / 1000)) << k;
    }
}

// The cap: 19999 spacing points fill slots 0..19999 and stop with 20001, the
// last vertex left out; 19998 spacing points leave room for the last vertex.
TEST(BuildEqPtListc, CapAtTwentyThousandPoints)
{
    Output capped = listc({{0, 0}, {20000, 0}}, 1);
    EXPECT_EQ(capped.n, 20001);
    EXPECT_NEAR(capped.x[19999], 19999, 1e-9);

    Output longer = listc({{0, 0}, {50000, 0}}, 1);
    EXPECT_EQ(longer.n, 20001);

    Output fits = listc({{0, 0}, {19999, 0}}, 1);
    EXPECT_EQ(fits.n, 20000);
    EXPECT_EQ(fits.x[19999], 19999.0);
}

// Spacings of zero or less never stop placing points: the cap ends the call.
TEST(BuildEqPtListc, NonPositiveSpacingRunsIntoTheCap)
{
    for (double spacing : {0.0, -1.0, -std::numeric_limits<double>::infinity()}) {
        const Output o = listc({{0, 0}, {0, 0}, {3, 4}}, spacing);
        EXPECT_EQ(o.n, 20001) << spacing;
    }
    // NaN and infinite spacings place nothing.
    for (double spacing : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        const Output o = listc({{0, 0}, {3, 4}}, spacing);
        EXPECT_EQ(o.n, 2);
        EXPECT_EQ(o.x[1], 3.0);
    }
}

TEST(BuildEqPtListc, NonFiniteCoordinatesStayInsideTheArrays)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    for (const Line &line : {Line{{nan, 0}, {1, 1}}, Line{{0, 0}, {inf, 0}, {1, 1}}, Line{{0, 0}, {1e308, 1e308}, {-1e308, 0}}}) {
        const Output o = listc(line, 0.5);
        EXPECT_GE(o.n, 1);
        EXPECT_LE(o.n, 20001);
    }
}

// ---- bend-adjusted list ------------------------------------------------------------

class BendAdjusted : public ::testing::Test {
protected:
    std::unique_ptr<ModuleState> st = std::make_unique<ModuleState>();
};

TEST_F(BendAdjusted, NoVerticesWritesNothingAnywhere)
{
    for (auto &t : st->TurnAngBuf) t = 5;
    const Output o = listv(*st, {{4, 5}}, 1, 1, 1, 0);
    EXPECT_EQ(o.n, 2);
    EXPECT_EQ(o.x[0], kUnwritten);
    for (double t : st->TurnAngBuf) ASSERT_EQ(t, 5.0);
}

TEST_F(BendAdjusted, OneVertexGivesOnePointAndNoTurn)
{
    for (auto &t : st->TurnAngBuf) t = 5;
    const Output o = listv(*st, {{4, 5}}, 1);
    EXPECT_EQ(o.n, 1);
    EXPECT_EQ(o.x[0], 4.0);
    for (double t : st->TurnAngBuf) ASSERT_EQ(t, 5.0);
}

TEST_F(BendAdjusted, StraightLineGivesTheEquallySpacedPoints)
{
    const Output o = listv(*st, {{0, 0}, {6, 8}}, 2.5);
    const double xs[] = {0, 1.5, 3, 4.5, 6}, ys[] = {0, 2, 4, 6, 8};
    ASSERT_EQ(o.n, 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_NEAR(o.x[static_cast<std::size_t>(i)], xs[i], 1e-12);
        EXPECT_NEAR(o.y[static_cast<std::size_t>(i)], ys[i], 1e-12);
    }
}

TEST_F(BendAdjusted, LineShorterThanTheSpacingIsTheEqualList)
{
    const Output v = listv(*st, {{0, 0}, {1, 1}, {1.5, 0}}, 5);
    const Output c = listc({{0, 0}, {1, 1}, {1.5, 0}}, 5);
    ASSERT_EQ(v.n, c.n);
    for (std::size_t i = 0; i < static_cast<std::size_t>(c.n); ++i) EXPECT_EQ(v.x[i], c.x[i]);
}

// A straight line of several segments records turns where first-pass points
// fall exactly on inner vertices (their step is the zero vector, bearing 90).
TEST_F(BendAdjusted, PointsOnInnerVerticesRecordTurns)
{
    const Line line{{0, 0}, {3, 4}, {6, 8}, {9, 12}};
    const Output o = listv(*st, line, 2.5);
    EXPECT_EQ(st->TurnAngBuf[3], 0.0);
    EXPECT_NEAR(st->TurnAngBuf[4], -53.130102354, 1e-8);
    EXPECT_NEAR(st->TurnAngBuf[5], 53.130102354, 1e-8);
    EXPECT_NEAR(st->TurnAngBuf[6], -53.130102354, 1e-8);
    EXPECT_NEAR(st->TurnAngBuf[7], 53.130102354, 1e-8);
    const double xs[] = {0, 1.5, 2.55, 3.6, 4.65, 5.7, 6.75}, ys[] = {0, 2, 3.4, 4.8, 6.2, 7.6, 9};
    ASSERT_GE(o.n, 7);
    for (int i = 0; i < 7; ++i) {
        EXPECT_NEAR(o.x[static_cast<std::size_t>(i)], xs[i], 5e-10) << i;
        EXPECT_NEAR(o.y[static_cast<std::size_t>(i)], ys[i], 5e-10) << i;
    }
    // Beyond the last first-pass point the lookups find no turn of this
    // call: no adjustment, plain spacing, then the last vertex.
    ASSERT_EQ(o.n, 9);
    EXPECT_NEAR(o.x[7], 8.25, 1e-12);
    EXPECT_NEAR(o.y[7], 11, 1e-12);
    EXPECT_EQ(o.x[8], 9.0);
}

// Slots this call did not write read as no turn: the same call gives the
// same points whatever doBezier or a longer line left in the buffer.
TEST_F(BendAdjusted, ResultDoesNotDependOnEarlierCalls)
{
    const Line line{{0, 0}, {3, 4}, {6, 8}, {9, 12}};
    const Output fresh = listv(*st, line, 2.5);

    // A longer, bendy line fills many more slots.
    Line zigzag;
    for (int i = 0; i < 200; ++i) zigzag.push_back(PtXY{static_cast<double>(i), (i % 2) * 3.0});
    listv(*st, zigzag, 0.7);
    const Output afterLonger = listv(*st, line, 2.5);

    // doBezier stores its turns in the same buffer.
    std::vector<PtXY> bsp(2000);
    std::int32_t count = 0, status = 0;
    double mt, mn = 1000, mx = -1000, rb;
    const std::vector<PtXY> cp{{0, 0}, {5, 40}, {10, -40}, {15, 0}};
    glyphline::doBezier(*st, 1500, &count, bsp.data(), 4, cp.data(), &mt, &mn, &mx, &rb, &status);
    const Output afterBezier = listv(*st, line, 2.5);

    for (const Output *o : {&afterLonger, &afterBezier}) {
        ASSERT_EQ(o->n, fresh.n);
        for (std::size_t i = 0; i < static_cast<std::size_t>(fresh.n); ++i) {
            EXPECT_EQ(o->x[i], fresh.x[i]) << i;
            EXPECT_EQ(o->y[i], fresh.y[i]) << i;
        }
    }
}

// Factors outside 0.1 .. 10 act as 1; the bounds themselves are used.
TEST_F(BendAdjusted, FactorOutsideItsRangeActsAsOne)
{
    Line zigzag;
    for (int i = 0; i < 30; ++i) zigzag.push_back(PtXY{i * 1.0, (i % 3) * 0.4});
    const Output one = listv(*st, zigzag, 0.9, 1.0);
    for (double f : {0.05, 20.0, -3.0}) {
        const Output o = listv(*st, zigzag, 0.9, f);
        ASSERT_EQ(o.n, one.n) << f;
        for (std::size_t i = 0; i < static_cast<std::size_t>(one.n); ++i) EXPECT_EQ(o.x[i], one.x[i]) << f;
    }
    for (double f : {0.1, 10.0}) {
        const Output o = listv(*st, zigzag, 0.9, f);
        bool differs = o.n != one.n;
        for (std::size_t i = 0; i < static_cast<std::size_t>(std::min(o.n, one.n)); ++i) differs |= o.x[i] != one.x[i];
        EXPECT_TRUE(differs) << "factor " << f << " is inside the range and must change the gaps";
    }
    // A NaN factor passes the range tests; the gain is then 0, so the points
    // are the equally spaced ones (up to the last bits: added, not multiplied).
    const Output nanFactor = listv(*st, zigzag, 0.9, std::numeric_limits<double>::quiet_NaN());
    const Output plain = listc(zigzag, 0.9);
    ASSERT_EQ(nanFactor.n, plain.n);
    for (std::size_t i = 0; i < static_cast<std::size_t>(plain.n); ++i) {
        EXPECT_NEAR(nanFactor.x[i], plain.x[i], 1e-9);
        EXPECT_NEAR(nanFactor.y[i], plain.y[i], 1e-9);
    }
}

// side 0 stores every turn with the opposite sign; any other side acts as 1.
TEST_F(BendAdjusted, SideFlipsTheTurnsSign)
{
    const Line line{{0, 0}, {3, 4}, {6, 8}, {9, 12}};
    listv(*st, line, 2.5, 1, 1);
    const double one = st->TurnAngBuf[4];
    const Output seven = listv(*st, line, 2.5, 1, 7);
    EXPECT_EQ(st->TurnAngBuf[4], one);
    const Output sideOne = listv(*st, line, 2.5, 1, 1);
    for (std::size_t i = 0; i < 9; ++i) EXPECT_EQ(seven.x[i], sideOne.x[i]);
    listv(*st, line, 2.5, 1, 0);
    EXPECT_EQ(st->TurnAngBuf[4], -one);
}

struct AdjustCase {
    const char *what;
    double turnBefore, turnBeyond, factor;
    double expectedSpacings;  // adjustment as a multiple of the spacing
};

void PrintTo(const AdjustCase &c, std::ostream *os) { *os << c.what; }

const AdjustCase kAdjustments[] = {
    {"a turn of 4 lengthens the gap by 0.2 spacing", 4, 0, 1, 0.2},
    {"a turn of 7 is clamped to 0.3 spacing", 7, 0, 1, 0.3},
    {"a turn of -10 is clamped to -0.3 spacing", -10, 0, 1, -0.3},
    {"factor 2 halves the adjustment", 4, 0, 2, 0.1},
    {"a larger turn of the same sign beyond wins", 0.5, 3, 1, 0.15},
    {"a turn of 0 before is never replaced", 0, 30, 1, 0},
    {"equal in whole degrees: the turn before stays", -2.7, -2.2, 1, -0.135},
    {"larger in whole degrees beyond, same sign", -2.2, -3.5, 1, -0.175},
    {"opposite signs: the turn before stays", 5, -40, 1, 0.25},
};

class BendAdjustment : public ::testing::TestWithParam<AdjustCase> {};

TEST_P(BendAdjustment, FollowsTheLookupRule)
{
    const AdjustCase &c = GetParam();
    const double spacing = 10;
    const double h = spacing / (20 * c.factor);
    EXPECT_NEAR(glyphline::bendAdjustment(h, c.turnBefore, c.turnBeyond, spacing), c.expectedSpacings * spacing,
                1e-12);
}

INSTANTIATE_TEST_SUITE_P(WorkedValues, BendAdjustment, ::testing::ValuesIn(kAdjustments));

TEST_F(BendAdjusted, CapInTheSecondPass)
{
    const Output o = listv(*st, {{0, 0}, {30000, 0}}, 1);
    EXPECT_EQ(o.n, 20001);
    EXPECT_NE(o.x[19999], kUnwritten);
}

// Hostile arguments: nothing outside output slots 0..19999 and buffer slots
// 3..20001 is written (the counters after the buffer stay), and every call
// ends.
TEST_F(BendAdjusted, HostileInputStaysInsideItsMemory)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const Line lines[] = {
        {{0, 0}, {3, 4}, {3, 4}, {9, 0}},
        {{nan, 0}, {1, 1}, {2, 0}},
        {{0, 0}, {inf, 1}, {2, 0}},
        {{0, 0}, {1e300, -1e300}, {-1e300, 1e300}},
        {{0, 0}, {0, 0}, {0, 0}},
    };
    const double spacings[] = {0.0, -1.0, 1e-300, nan, inf, -inf, 0.37};
    const double factors[] = {1.0, nan, 0.1, 10.0, -inf};
    for (const Line &line : lines)
        for (double spacing : spacings)
            for (double factor : factors) {
                st->ContVertexCount = 11;
                st->cpinit = 12;
                st->TurnAngBuf[0] = st->TurnAngBuf[1] = st->TurnAngBuf[2] = 99;
                const Output o = listv(*st, line, spacing, factor, 1);
                ASSERT_GE(o.n, 1);
                ASSERT_LE(o.n, 20001);
                ASSERT_EQ(st->ContVertexCount, 11);
                ASSERT_EQ(st->cpinit, 12);
                ASSERT_EQ(st->TurnAngBuf[2], 99.0);
                const Output c = listc(line, spacing);
                ASSERT_LE(c.n, 20001);
            }
}

// Random bendy lines: consecutive placed points are 0.7 to 1.3 spacings
// apart along the line, and the export agrees with the library function.
TEST_F(BendAdjusted, GapsStayWithinThirtyPercent)
{
    std::mt19937_64 rng(8);
    std::uniform_real_distribution<double> d(-3, 3);
    Line line{{0, 0}};
    for (int i = 0; i < 400; ++i) line.push_back(PtXY{line.back().x + d(rng), line.back().y + d(rng)});
    std::vector<double> along{0};
    for (std::size_t i = 1; i < line.size(); ++i)
        along.push_back(along.back() + std::hypot(line[i].x - line[i - 1].x, line[i].y - line[i - 1].y));

    const double spacing = 1.3;
    const Output o = listv(*st, line, spacing, 0.5, 1);
    Output e;
    ::BuildEqPtListv(line.data(), static_cast<std::int32_t>(line.size()), e.x.data(), e.y.data(), spacing, &e.n, 0.5, 1);
    ASSERT_EQ(e.n, o.n);
    for (std::size_t i = 0; i < static_cast<std::size_t>(o.n); ++i) ASSERT_EQ(e.x[i], o.x[i]);

    // Distance along the line of each placed point, from its segment.
    auto distanceAlong = [&](double x, double y) {
        double best = 1e300, at = 0;
        for (std::size_t i = 1; i < line.size(); ++i) {
            const double sx = line[i - 1].x, sy = line[i - 1].y, ex = line[i].x, ey = line[i].y;
            const double len = std::hypot(ex - sx, ey - sy);
            if (len == 0) continue;
            const double t = std::clamp(((x - sx) * (ex - sx) + (y - sy) * (ey - sy)) / (len * len), 0.0, 1.0);
            const double dist = std::hypot(sx + t * (ex - sx) - x, sy + t * (ey - sy) - y);
            if (dist < best) best = dist, at = along[i - 1] + t * len;
        }
        return at;
    };
    int adjusted = 0;
    for (std::int32_t k = 2; k < o.n - 1; ++k) {
        const double gap = distanceAlong(o.x[static_cast<std::size_t>(k)], o.y[static_cast<std::size_t>(k)]) -
                           distanceAlong(o.x[static_cast<std::size_t>(k - 1)], o.y[static_cast<std::size_t>(k - 1)]);
        ASSERT_GE(gap, 0.7 * spacing - 1e-9) << k;
        ASSERT_LE(gap, 1.3 * spacing + 1e-9) << k;
        adjusted += std::fabs(gap - spacing) > 1e-6;
    }
    EXPECT_GT(adjusted, 10) << "the bends must change some gaps";
}

// ---- both lists against their step-by-step forms ---------------------------------

// Seeded lines of every length a host passes (none, one vertex, two, dozens;
// negative counts), on a grid where points fall exactly on vertices, with
// repeats and now and then a value no host should send; spacings, factors and
// sides of every kind, and a turn buffer full of what earlier calls left.
// Every count, output slot and turn slot must be the step-by-step form's to
// the bit, and no slot past the count may change.
TEST(PointListsStepByStep, AgreeToTheBitOnSeededLines)
{
    std::mt19937_64 rng(20261217);
    auto unit = [&] { return std::uniform_real_distribution<double>(0, 1)(rng); };
    auto pick = [&](std::size_t n) { return static_cast<std::size_t>(rng() % n); };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const double hostile[] = {nan, inf, -inf, 1e300, -1e300, std::numeric_limits<double>::denorm_min(), -0.0,
                              std::numeric_limits<double>::max()};

    auto lib = std::make_unique<ModuleState>();
    auto ref = std::make_unique<ModuleState>();
    for (double &t : lib->TurnAngBuf) t = (unit() - 0.5) * 400;
    std::copy(std::begin(lib->TurnAngBuf), std::end(lib->TurnAngBuf), ref->TurnAngBuf);

    Output a, b;
    std::size_t dirty = 20000 + kGuard;  // slots to reset before the next call
    for (int c = 0; c < 6000; ++c) {
        // The line: up to 40 vertices (a long one now and then), slot 0 always there.
        std::int32_t nLine = static_cast<std::int32_t>(pick(12));
        if (pick(8) == 0) nLine = static_cast<std::int32_t>(pick(41));
        if (pick(40) == 0) nLine = -static_cast<std::int32_t>(pick(3)) - 1;
        Line line(static_cast<std::size_t>(std::max(nLine, 1)));
        const bool grid = pick(2) == 0;
        PtXY at{grid ? static_cast<double>(pick(9)) : unit() * 2000 - 1000, grid ? 0.0 : unit() * 2000 - 1000};
        for (PtXY &v : line) {
            if (pick(8) != 0) {
                if (grid) {
                    // 3-4-5 steps and axis steps: lengths that are whole multiples.
                    const double steps[][2] = {{3, 4}, {-3, 4}, {4, -3}, {0, 5}, {5, 0}, {-5, 0}, {0, -2}, {6, 8}};
                    const auto &s = steps[pick(8)];
                    at = PtXY{at.x + s[0], at.y + s[1]};
                } else {
                    at = PtXY{at.x + unit() * 60 - 30, at.y + unit() * 60 - 30};
                }
            }
            v = at;
        }
        if (pick(50) == 0) {
            const std::size_t k = pick(line.size());
            (pick(2) ? line[k].x : line[k].y) = hostile[pick(8)];
        }

        double spacing = grid ? std::vector<double>{1, 2, 2.5, 5, 0.5, 10}[pick(6)] : 0.5 + unit() * 40;
        if (pick(300) == 0) spacing = std::vector<double>{0.0, -1.0, nan, inf, -inf, 1e-300}[pick(6)];
        if (pick(400) == 0) {  // up to the caps
            line = Line{{0, 0}, {25000, 1}, {0, 3}};
            nLine = 3;
            spacing = pick(2) ? 1.0 : 1.25;
        }
        double factor = std::vector<double>{1.0, 0.5, 2.0, 0.1, 10.0, 0.05, 20.0, -1.0, nan}[pick(9)];
        if (pick(3) == 0) factor = unit() * 12;
        const std::int32_t side = std::vector<std::int32_t>{1, 0, 7, -1}[pick(4)];

        for (std::size_t s = 0; s < dirty; ++s) a.x[s] = a.y[s] = b.x[s] = b.y[s] = kUnwritten;
        a.n = b.n = -99;
        glyphline::BuildEqPtListc(line.data(), nLine, a.x.data(), a.y.data(), spacing, &a.n);
        reference::BuildEqPtListc(line.data(), nLine, b.x.data(), b.y.data(), spacing, &b.n);
        ASSERT_EQ(a.n, b.n) << "BuildEqPtListc, case " << c;
        ASSERT_EQ(std::memcmp(a.x.data(), b.x.data(), sizeof(double) * (20000 + kGuard)), 0) << "case " << c;
        ASSERT_EQ(std::memcmp(a.y.data(), b.y.data(), sizeof(double) * (20000 + kGuard)), 0) << "case " << c;
        std::size_t used = static_cast<std::size_t>(std::max(a.n, 2));
        for (std::size_t s = used; s < a.x.size(); ++s)
            ASSERT_TRUE(a.x[s] == kUnwritten && a.y[s] == kUnwritten) << "slot " << s << " past the count, case " << c;

        for (std::size_t s = 0; s < used; ++s) a.x[s] = a.y[s] = b.x[s] = b.y[s] = kUnwritten;
        a.n = b.n = -99;
        glyphline::BuildEqPtListv(*lib, line.data(), nLine, a.x.data(), a.y.data(), spacing, &a.n, factor, side);
        reference::BuildEqPtListv(*ref, line.data(), nLine, b.x.data(), b.y.data(), spacing, &b.n, factor, side);
        ASSERT_EQ(a.n, b.n) << "BuildEqPtListv, case " << c;
        ASSERT_EQ(std::memcmp(a.x.data(), b.x.data(), sizeof(double) * (20000 + kGuard)), 0) << "case " << c;
        ASSERT_EQ(std::memcmp(a.y.data(), b.y.data(), sizeof(double) * (20000 + kGuard)), 0) << "case " << c;
        ASSERT_EQ(std::memcmp(lib->TurnAngBuf, ref->TurnAngBuf, sizeof lib->TurnAngBuf), 0) << "turns, case " << c;
        const std::size_t usedv = static_cast<std::size_t>(std::max(a.n, 2));
        for (std::size_t s = usedv; s < a.x.size(); ++s)
            ASSERT_TRUE(a.x[s] == kUnwritten && a.y[s] == kUnwritten) << "slot " << s << " past the count, case " << c;
        dirty = std::min<std::size_t>(std::max(used, usedv) + 1, a.x.size());
    }
}

// ---- the lists without the cap -----------------------------------------------------

using glyphline::PointPlace;


// Every place names the segment the point lies on and the walk's own t: the
// point is E - (E - S) * t to the bit, the first vertex is {0, 1} and an
// added last vertex {nLine - 2, 0}.
void expectPlacesGiveThePoints(const Line &line, const std::vector<PtXY> &pts, const std::vector<PointPlace> &places)
{
    ASSERT_EQ(places.size(), pts.size());
    if (pts.empty()) return;
    EXPECT_EQ(places.front().segment, 0u);
    EXPECT_EQ(places.front().t, 1.0);
    EXPECT_TRUE(sameBits(pts.front().x, line.front().x) && sameBits(pts.front().y, line.front().y));
    for (std::size_t k = 1; k < pts.size(); ++k) {
        const PointPlace &p = places[k];
        ASSERT_LT(p.segment + 1, line.size()) << "point " << k;
        const PtXY s = line[p.segment], e = line[p.segment + 1];
        // The last vertex is stored as it is.
        if (k + 1 == pts.size() && p.t == 0.0 && p.segment + 2 == line.size() && sameBits(pts[k].x, e.x) &&
            sameBits(pts[k].y, e.y))
            continue;
        ASSERT_TRUE(sameBits(pts[k].x, e.x - (e.x - s.x) * p.t) && sameBits(pts[k].y, e.y - (e.y - s.y) * p.t))
            << "point " << k << " on segment " << p.segment << " t " << p.t;
    }
    for (std::size_t k = 2; k < places.size(); ++k)
        ASSERT_GE(places[k].segment, places[k - 1].segment) << "points go along the line, point " << k;
}

// Seeded lines (as in the step-by-step test, hostile values now and then):
// wherever the export completes within its cap, equalPoints and bendPoints
// give its points and count to the bit, and their places give the points.
TEST(UncappedLists, AgreeWithTheExportsToTheBitWithinTheCap)
{
    std::mt19937_64 rng(20261218);
    auto unit = [&] { return std::uniform_real_distribution<double>(0, 1)(rng); };
    auto pick = [&](std::size_t n) { return static_cast<std::size_t>(rng() % n); };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const double hostile[] = {nan, inf, -inf, 1e300, -1e300, std::numeric_limits<double>::denorm_min(), -0.0};
    auto st = std::make_unique<ModuleState>();
    Output a;
    int compared = 0, withinCapV = 0;
    for (int c = 0; c < 3000; ++c) {
        Line line(1 + pick(pick(6) == 0 ? 60 : 12));
        const bool grid = pick(2) == 0;
        PtXY at{grid ? static_cast<double>(pick(9)) : unit() * 2000 - 1000, grid ? 0.0 : unit() * 2000 - 1000};
        for (PtXY &v : line) {
            if (pick(8) != 0) {
                const double steps[][2] = {{3, 4}, {-3, 4}, {4, -3}, {0, 5}, {5, 0}, {-5, 0}, {0, -2}, {6, 8}};
                const auto &s = steps[pick(8)];
                at = grid ? PtXY{at.x + s[0], at.y + s[1]} : PtXY{at.x + unit() * 60 - 30, at.y + unit() * 60 - 30};
            }
            v = at;
        }
        if (pick(40) == 0) (pick(2) ? line[pick(line.size())].x : line[pick(line.size())].y) = hostile[pick(7)];
        double spacing = grid ? std::vector<double>{1, 2, 2.5, 5, 0.5, 10}[pick(6)] : 0.05 + unit() * 40;
        if (pick(200) == 0) spacing = std::vector<double>{nan, inf, 1e-3}[pick(3)];
        if (pick(300) == 0) {  // around the cap
            line = Line{{0, 0}, {19997 + static_cast<double>(pick(5)), 0}};
            spacing = 1;
        }
        const double factor = std::vector<double>{1.0, 0.5, 2.0, 0.1, 10.0, 0.05, 20.0, nan}[pick(8)];
        const int side = std::vector<int>{1, 0, 7, -1}[pick(4)];
        const auto nLine = static_cast<std::int32_t>(line.size());
        SCOPED_TRACE("case " + std::to_string(c));

        a.n = -99;
        glyphline::BuildEqPtListc(line.data(), nLine, a.x.data(), a.y.data(), spacing, &a.n);
        if (a.n > 20000) continue;  // the cap ended the export: nothing to compare with
        std::vector<PointPlace> places;
        const std::vector<PtXY> eq = glyphline::equalPoints(line.data(), line.size(), spacing, &places);
        ASSERT_EQ(eq.size(), static_cast<std::size_t>(a.n));
        for (std::size_t k = 0; k < eq.size(); ++k)
            ASSERT_TRUE(sameBits(eq[k].x, a.x[k]) && sameBits(eq[k].y, a.y[k])) << "equalPoints, point " << k;
        expectPlacesGiveThePoints(line, eq, places);
        ++compared;

        a.n = -99;
        glyphline::BuildEqPtListv(*st, line.data(), nLine, a.x.data(), a.y.data(), spacing, &a.n, factor, side);
        if (a.n > 20000) continue;
        const std::vector<PtXY> bent = glyphline::bendPoints(line.data(), line.size(), spacing, factor, side, &places);
        ASSERT_EQ(bent.size(), static_cast<std::size_t>(a.n));
        for (std::size_t k = 0; k < bent.size(); ++k)
            ASSERT_TRUE(sameBits(bent[k].x, a.x[k]) && sameBits(bent[k].y, a.y[k])) << "bendPoints, point " << k;
        expectPlacesGiveThePoints(line, bent, places);
        ++withinCapV;
    }
    EXPECT_GT(compared, 2900);
    EXPECT_GT(withinCapV, 2900);
}

TEST(UncappedLists, DegenerateLines)
{
    std::vector<PointPlace> places{{7, 7}};
    EXPECT_TRUE(glyphline::equalPoints(nullptr, 0, 1, &places).empty());
    EXPECT_TRUE(places.empty());
    EXPECT_TRUE(glyphline::bendPoints(nullptr, 0, 1, 1, 1, &places).empty());

    const PtXY one{4, 5};
    for (const auto &pts : {glyphline::equalPoints(&one, 1, 1, &places), glyphline::bendPoints(&one, 1, 1, 1, 1, &places)}) {
        ASSERT_EQ(pts.size(), 1u);
        EXPECT_EQ(pts[0].x, 4.0);
        EXPECT_EQ(places.size(), 1u);
        EXPECT_EQ(places[0].segment, 0u);
        EXPECT_EQ(places[0].t, 1.0);
    }
    // A closed line shorter than the spacing: its last vertex is its first.
    const Line ring{{0, 0}, {1, 0}, {0, 1}, {0, 0}};
    EXPECT_EQ(glyphline::equalPoints(ring.data(), ring.size(), 10).size(), 1u);
}

// 1000 km of bendy line at 10 m: 100,001 points, five times the export's
// cap. The list starts as the export's, goes on to the last vertex, and every
// point lies 10 m along the line from the one before (the last gap at most).
TEST(UncappedLists, LongLineKeepsItsLastVertexAndItsSpacing)
{
    std::mt19937_64 rng(42);
    std::uniform_real_distribution<double> turn(-0.8, 0.8), len(100, 2000);
    Line line{{500000, 6000000}};
    double heading = 0, total = 0;
    while (total < 1e6) {
        heading += turn(rng);
        const double l = std::min(len(rng), 1e6 - total + 0.5);
        line.push_back(PtXY{line.back().x + l * std::cos(heading), line.back().y + l * std::sin(heading)});
        total += l;
    }
    std::vector<double> along{0};  // length up to each vertex, as the walk adds it
    for (std::size_t i = 1; i < line.size(); ++i)
        along.push_back(along.back() + std::sqrt((line[i].x - line[i - 1].x) * (line[i].x - line[i - 1].x) +
                                                 (line[i].y - line[i - 1].y) * (line[i].y - line[i - 1].y)));
    const double spacing = 10;
    std::vector<PointPlace> places;
    const std::vector<PtXY> pts = glyphline::equalPoints(line.data(), line.size(), spacing, &places);
    ASSERT_EQ(pts.size(), static_cast<std::size_t>(std::floor(along.back() / spacing)) + 2);
    EXPECT_GT(pts.size(), 100000u);
    EXPECT_TRUE(sameBits(pts.back().x, line.back().x) && sameBits(pts.back().y, line.back().y));
    expectPlacesGiveThePoints(line, pts, places);

    auto distanceAlong = [&](std::size_t k) {
        const PointPlace &p = places[k];
        return along[p.segment + 1] - p.t * (along[p.segment + 1] - along[p.segment]);
    };
    for (std::size_t k = 1; k + 1 < pts.size(); ++k)
        ASSERT_NEAR(distanceAlong(k) - distanceAlong(k - 1), spacing, 1e-6) << "point " << k;
    const double lastGap = along.back() - distanceAlong(pts.size() - 2);
    EXPECT_GT(lastGap, 0);
    EXPECT_LE(lastGap, spacing);

    // The export stops at its cap with these very points.
    Output capped;
    glyphline::BuildEqPtListc(line.data(), static_cast<std::int32_t>(line.size()), capped.x.data(),
                              capped.y.data(), spacing, &capped.n);
    ASSERT_EQ(capped.n, 20001);
    for (std::size_t k = 0; k < 20000; ++k) ASSERT_TRUE(sameBits(pts[k].x, capped.x[k])) << k;

    // The bend-adjusted list too reaches the last vertex, its gaps within
    // 30% of the spacing.
    const std::vector<PtXY> bent = glyphline::bendPoints(line.data(), line.size(), spacing, 0.5, 1, &places);
    EXPECT_GT(bent.size(), 100000u * 10 / 13);
    EXPECT_TRUE(sameBits(bent.back().x, line.back().x) && sameBits(bent.back().y, line.back().y));
    expectPlacesGiveThePoints(line, bent, places);
    int adjusted = 0;
    for (std::size_t k = 1; k + 1 < bent.size(); ++k) {
        const double gap = distanceAlong(k) - distanceAlong(k - 1);
        ASSERT_GE(gap, 0.7 * spacing - 1e-6) << k;
        ASSERT_LE(gap, 1.3 * spacing + 1e-6) << k;
        adjusted += std::fabs(gap - spacing) > 1e-3;
    }
    EXPECT_GT(adjusted, 1000);
}

// A list longer than maxPoints is refused, never cut: exactly maxPoints
// points pass, one fewer throws; spacings that ask for endless points throw.
TEST(UncappedLists, MoreThanMaxPointsThrows)
{
    const Line line{{0, 0}, {3, 4}, {100, 4}};  // 102 long: 103 points at spacing 1
    const std::size_t n = glyphline::equalPoints(line.data(), line.size(), 1).size();
    ASSERT_EQ(n, 103u);
    EXPECT_EQ(glyphline::equalPoints(line.data(), line.size(), 1, nullptr, n).size(), n);
    EXPECT_THROW(glyphline::equalPoints(line.data(), line.size(), 1, nullptr, n - 1), std::length_error);
    EXPECT_THROW(glyphline::equalPoints(line.data(), line.size(), 1e-9, nullptr, 1'000'000), std::length_error);
    for (double spacing : {0.0, -1.0, -std::numeric_limits<double>::infinity()}) {
        EXPECT_THROW(glyphline::equalPoints(line.data(), line.size(), spacing, nullptr, 5000), std::length_error);
        EXPECT_THROW(glyphline::bendPoints(line.data(), line.size(), spacing, 1, 1, nullptr, 5000), std::length_error);
    }
    const Line inf{{0, 0}, {std::numeric_limits<double>::infinity(), 0}};
    EXPECT_THROW(glyphline::equalPoints(inf.data(), inf.size(), 1, nullptr, 5000), std::length_error);

    const std::size_t nb = glyphline::bendPoints(line.data(), line.size(), 1, 1, 1).size();
    EXPECT_EQ(glyphline::bendPoints(line.data(), line.size(), 1, 1, 1, nullptr, std::max(n, nb)).size(), nb);
    EXPECT_THROW(glyphline::bendPoints(line.data(), line.size(), 1, 1, 1, nullptr, nb - 1), std::length_error);
}

}  // namespace
