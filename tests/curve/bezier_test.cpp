#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "curve/bezier.h"
#include "curve/bezier_reference.h"
#include "glyphline.h"
#include "support/bits.h"
#include "ptlist/contour.h"

namespace {

using glyphline::ModuleState;

// Everything one doBezier call can change, seeded the way a host seeds it.
struct Sampling {
    std::vector<PtXY> bsp;
    std::int32_t bspsz = 0;
    double maxTurn = -7, minDir = 1000, maxDir = -1000, runBend = -7;
    std::int32_t status = 0;
    std::unique_ptr<ModuleState> state = std::make_unique<ModuleState>();

    explicit Sampling(std::size_t room = 400) : bsp(room, PtXY{-5, -5}) {}

    Sampling(const Sampling &o)
        : bsp(o.bsp), bspsz(o.bspsz), maxTurn(o.maxTurn), minDir(o.minDir), maxDir(o.maxDir), runBend(o.runBend),
          status(o.status), state(std::make_unique<ModuleState>(*o.state))
    {
    }

    void fast(std::int32_t wpt, const std::vector<PtXY> &cp)
    {
        glyphline::doBezier(*state, wpt, &bspsz, bsp.data(), static_cast<std::int32_t>(cp.size()), cp.data(),
                            &maxTurn, &minDir, &maxDir, &runBend, &status);
    }
    void literal(std::int32_t wpt, const std::vector<PtXY> &cp)
    {
        reference::doBezier(*state, wpt, &bspsz, bsp.data(), static_cast<std::int32_t>(cp.size()), cp.data(),
                            &maxTurn, &minDir, &maxDir, &runBend, &status);
    }
};


// For results that may be NaN: which NaN comes out of a sum (its sign and
// payload) depends on how the compiler ordered the operands.
bool sameValue(double a, double b)
{
    return sameBits(a, b) || (std::isnan(a) && std::isnan(b));
}

void expectIdentical(const Sampling &a, const Sampling &b, const char *what)
{
    SCOPED_TRACE(what);
    ASSERT_EQ(a.bspsz, b.bspsz);
    ASSERT_EQ(a.status, b.status);
    for (std::size_t i = 0; i < a.bsp.size(); ++i) {
        ASSERT_TRUE(sameBits(a.bsp[i].x, b.bsp[i].x) && sameBits(a.bsp[i].y, b.bsp[i].y))
            << "point " << i << ": " << a.bsp[i].x << "," << a.bsp[i].y << " vs " << b.bsp[i].x << "," << b.bsp[i].y;
    }
    EXPECT_TRUE(sameBits(a.maxTurn, b.maxTurn)) << a.maxTurn << " vs " << b.maxTurn;
    EXPECT_TRUE(sameBits(a.minDir, b.minDir)) << a.minDir << " vs " << b.minDir;
    EXPECT_TRUE(sameBits(a.maxDir, b.maxDir)) << a.maxDir << " vs " << b.maxDir;
    EXPECT_TRUE(sameBits(a.runBend, b.runBend)) << a.runBend << " vs " << b.runBend;
    ASSERT_EQ(std::memcmp(a.state.get(), b.state.get(), sizeof(ModuleState)), 0) << "module state differs";
}

// ---- worked values ------------------------------------------------------------

TEST(DoBezier, QuadraticArchWithOneTurn)
{
    Sampling r;
    r.fast(2, {{0, 0}, {1, 1}, {2, 0}});
    ASSERT_EQ(r.bspsz, 3);
    EXPECT_EQ(r.bsp[0].x, 0.0);
    EXPECT_EQ(r.bsp[0].y, 0.0);
    EXPECT_EQ(r.bsp[1].x, 1.0);
    EXPECT_EQ(r.bsp[1].y, 0.5);
    EXPECT_EQ(r.bsp[2].x, 2.0);
    EXPECT_EQ(r.bsp[2].y, 0.0);
    EXPECT_NEAR(r.maxTurn, 53.130102, 5e-7);
    EXPECT_NEAR(r.runBend, 53.130102, 5e-7);
    EXPECT_NEAR(r.minDir, 63.434949, 5e-7);
    EXPECT_NEAR(r.maxDir, 116.565051, 5e-7);
    EXPECT_NEAR(r.state->TurnAngBuf[2], 53.130102, 5e-7);
    EXPECT_EQ(r.status, 0) << "status is written only on refusal";
    // Slots 3..99 were cleared because the count started at 0.
    for (int i = 3; i < 100; ++i) ASSERT_EQ(r.bsp[i].x, 0.0) << i;
    EXPECT_EQ(r.bsp[100].x, -5.0) << "only the first 100 points are cleared";
}

TEST(DoBezier, CubicWithOneRunOfThreeSteps)
{
    Sampling r;
    r.fast(4, {{0, 0}, {0, 4}, {4, 4}, {4, 0}});
    ASSERT_EQ(r.bspsz, 5);
    const double xs[] = {0, 0.625, 2, 3.375, 4}, ys[] = {0, 2.25, 3, 2.25, 0};
    for (int i = 0; i < 5; ++i) {
        EXPECT_NEAR(r.bsp[i].x, xs[i], 1e-12) << i;
        EXPECT_NEAR(r.bsp[i].y, ys[i], 1e-12) << i;
    }
    EXPECT_NEAR(r.state->TurnAngBuf[2], 45.865429, 5e-7);
    EXPECT_NEAR(r.state->TurnAngBuf[3], 57.220919, 5e-7);
    EXPECT_NEAR(r.state->TurnAngBuf[4], 45.865429, 5e-7);
    EXPECT_NEAR(r.maxTurn, 57.220919, 5e-7);
    EXPECT_NEAR(r.runBend, 49.650593, 5e-7);
    EXPECT_NEAR(r.minDir, 15.524111, 5e-7);
    EXPECT_NEAR(r.maxDir, 164.475889, 5e-7);
}

// The parameter is accumulated: N = 9 passes 1 after nine additions, so only
// nine samples are taken and the end test adds the last control point;
// N = 10 stays just below 1 and takes eleven, with no end point.
TEST(DoBezier, AccumulatedParameterDecidesTheLastSample)
{
    Sampling nine;
    nine.fast(9, {{0, 0}, {9, 0}});
    ASSERT_EQ(nine.bspsz, 10);
    EXPECT_EQ(nine.bsp[8].x, 8.000000000000002);
    EXPECT_EQ(nine.bsp[9].x, 9.0);
    EXPECT_EQ(nine.maxTurn, 0.0);
    EXPECT_EQ(nine.runBend, 0.0);
    EXPECT_EQ(nine.minDir, 90.0);
    EXPECT_EQ(nine.maxDir, 90.0);

    Sampling ten;
    ten.fast(10, {{0, 0}, {10, 0}});
    ASSERT_EQ(ten.bspsz, 11);
    EXPECT_EQ(ten.bsp[10].x, 9.999999999999998);
    EXPECT_EQ(ten.maxTurn, 0.0);
    EXPECT_EQ(ten.runBend, 0.0);
}

// The parameter is a running sum of 1/N. From N of about 1.9e8 its rounding
// errors add up to whole steps, and at N = 272430872 it stays at or below 1
// for N + 3 values: sampled at each, a curve whose samples are all kept
// would fill one point past the room of N + 2 a caller is asked for. The
// sampler's parameter follows the sum to its (N + 1)-th value and stops
// there. (That doBezier samples at exactly the parameter's values is the
// next test's, on curves small enough to hold.)
TEST(DoBezier, RunningParameterThatOvershootsStopsAtNPlusOneSamples)
{
    constexpr std::int64_t kN = 272430872;
    const double du = 1.0 / kN;
    glyphline::BezierParameter param(kN);
    std::int64_t sums = 0;
    std::int64_t values = 0;
    double lastValue = -1;
    for (double u = 0.0; u <= 1.0; u = u + du, ++sums) {
        if (!param.more()) continue;
        if (param.value() != u) FAIL() << "value " << values << ": " << param.value() << " vs " << u;
        lastValue = u;
        ++values;
        param.advance();
    }
    ASSERT_EQ(sums, kN + 3) << "the running sum no longer overshoots at this N";
    EXPECT_EQ(values, kN + 1);
    EXPECT_FALSE(param.more());
    EXPECT_LT(lastValue, 1.0);
}

// Every sample of a curve is taken at the parameter's next value, and the
// end test adds at most one point: along a line whose samples are all kept,
// sample i lies at the i-th value times the line's length, and the last
// control point follows only where the values stopped short of 1 by more
// than 0.67 of a step.
TEST(DoBezier, SamplesAtEachValueOfItsParameter)
{
    for (const std::int32_t n : {1, 2, 3, 9, 10, 11, 49, 100, 1000, 4999}) {
        SCOPED_TRACE(n);
        std::vector<double> us;
        for (glyphline::BezierParameter p(n); p.more(); p.advance()) us.push_back(p.value());
        ASSERT_LE(us.size(), static_cast<std::size_t>(n) + 1);
        const std::size_t m = us.size();

        Sampling s(static_cast<std::size_t>(n) + 103);
        s.fast(n, {{0, 0}, {static_cast<double>(n), 0}});
        const bool closed = us.back() * n < n - 0.67;
        ASSERT_EQ(s.bspsz, static_cast<std::int32_t>(m + (closed ? 1 : 0)));
        for (std::size_t i = 0; i < m; ++i) ASSERT_EQ(s.bsp[i].x, us[i] * n) << "sample " << i;
        if (closed) {
            EXPECT_EQ(s.bsp[m].x, static_cast<double>(n));
        }
        // (The first 100 slots are cleared when the array starts empty.)
        if (n + 2 >= 100) {
            EXPECT_EQ(s.bsp[static_cast<std::size_t>(n) + 2].x, -5.0) << "written past N + 2";
        }
    }
}

TEST(DoBezier, AllControlPointsEqualAppendOnePoint)
{
    Sampling r;
    r.fast(20, {{3, 4}, {3, 4}, {3, 4}});
    EXPECT_EQ(r.bspsz, 1);
    EXPECT_EQ(r.minDir, 1000.0);
    EXPECT_EQ(r.maxDir, -1000.0);
    EXPECT_EQ(r.maxTurn, 0.0);
    EXPECT_EQ(r.runBend, 0.0);
}

// A sample within 0.0001 of the last point in both coordinates is dropped.
// Here the first chord is then never set (0), so the end test appends the
// last control point; when the sample is kept, the end test adds nothing.
TEST(DoBezier, NearRepeatsAreDropped)
{
    Sampling dropped;
    dropped.fast(1, {{1, 2}, {1.00005, 2}});
    EXPECT_EQ(dropped.bspsz, 2);
    EXPECT_EQ(dropped.maxDir, -1000.0) << "no step was taken";
    EXPECT_EQ(dropped.bsp[1].x, 1.00005);

    Sampling kept;
    kept.fast(1, {{1, 2}, {1.0002, 2}});
    EXPECT_EQ(kept.bspsz, 2);
    EXPECT_EQ(kept.maxDir, 90.0) << "one eastward step";
}

// Appending to a non-empty array: nothing is cleared, the first sample goes
// untested to slot m, the first chord is measured from element 0, and the
// turn stored at slot m + 1 is the first step's own direction.
TEST(DoBezier, AppendingToAnArrayInUse)
{
    Sampling r;
    r.bsp[0] = PtXY{0, 0};
    r.bsp[1] = PtXY{10, 10};
    r.bspsz = 2;
    r.fast(2, {{10, 10}, {11, 10}, {12, 10}});
    ASSERT_EQ(r.bspsz, 5);
    EXPECT_EQ(r.bsp[2].x, 10.0) << "the first sample repeats the last point and is kept";
    EXPECT_EQ(r.bsp[3].x, 11.0);
    EXPECT_EQ(r.state->TurnAngBuf[3], 90.0);
    EXPECT_EQ(r.bsp[5].x, -5.0) << "nothing cleared beyond";
}

// ---- refusals and guards ---------------------------------------------------------

TEST(DoBezier, TooFewPointsOrStepsAreRefusedWithNothingWritten)
{
    const std::vector<PtXY> two{{0, 0}, {1, 1}};
    struct Bad {
        std::int32_t wpt, ncp;
    } bad[] = {{5, 1}, {5, 0}, {5, -4}, {5, INT_MIN}, {0, 2}, {-1, 2}, {INT_MIN, 2}};
    for (const Bad &b : bad) {
        Sampling r;
        r.state->TurnAngBuf[2] = 7;
        const Sampling before = r;
        glyphline::doBezier(*r.state, b.wpt, &r.bspsz, r.bsp.data(), b.ncp, two.data(), &r.maxTurn, &r.minDir,
                            &r.maxDir, &r.runBend, &r.status);
        EXPECT_EQ(r.status, 101) << b.wpt << " " << b.ncp;
        r.status = 0;
        expectIdentical(r, before, "refused call");
    }
}

// A negative carried count can make the step count negative, which would
// step the parameter backwards forever: refused. Exactly 0 is kept: one
// sample, and the end test appends the last control point.
TEST(DoBezier, NegativeOrOverflowingStepCountIsRefused)
{
    const std::vector<PtXY> cp{{0, 0}, {1, 1}, {2, 0}};
    Sampling negative;
    negative.state->cpinit = -6;
    negative.fast(5, cp);
    EXPECT_EQ(negative.status, 101);
    EXPECT_EQ(negative.bspsz, 0);

    Sampling overflow;
    overflow.state->cpinit = INT_MAX;
    overflow.fast(5, cp);
    EXPECT_EQ(overflow.status, 101);

    Sampling zero;
    zero.state->cpinit = -5;
    zero.fast(5, cp);
    EXPECT_EQ(zero.status, 0);
    ASSERT_EQ(zero.bspsz, 2);
    EXPECT_EQ(zero.bsp[0].x, 0.0);
    EXPECT_EQ(zero.bsp[1].x, 2.0);
}

// A negative count would store before the array; a count near the top
// would overflow as points are appended. Both are refused untouched.
TEST(DoBezier, CountsThatWouldLeaveTheArrayAreRefused)
{
    const std::vector<PtXY> cp{{0, 0}, {1, 1}};
    for (std::int32_t start : {-1, INT_MIN, INT_MAX, INT_MAX - 11}) {
        Sampling r;
        r.bspsz = start;
        r.fast(10, cp);
        EXPECT_EQ(r.status, 101) << start;
        EXPECT_EQ(r.bspsz, start);
    }
}

// Points appended beyond slot 20001 have no turn slot: nothing is stored
// past the buffer (the counters that follow it stay intact).
TEST(DoBezier, TurnsBeyondTheBufferAreNotStored)
{
    Sampling r(20200);
    r.bspsz = 19995;
    r.state->ContVertexCount = 1234;
    r.state->cpinit = 0;
    r.fast(100, {{0, 0}, {50, 80}, {100, 0}});
    EXPECT_GT(r.bspsz, 20050);
    EXPECT_NE(r.state->TurnAngBuf[20001], 0.0);
    EXPECT_EQ(r.state->ContVertexCount, 1234);
    EXPECT_EQ(r.state->cpinit, 0);
}

// ---- fast sampler against the step-by-step one -----------------------------------

TEST(DoBezier, FastSamplerEqualsTheStepByStepOneOnRandomPolygons)
{
    std::mt19937_64 rng(31337);
    std::uniform_real_distribution<double> coord(-100, 100);
    for (int trial = 0; trial < 300; ++trial) {
        const int ncp = trial < 10 ? 172 + trial * 3 : std::uniform_int_distribution<int>(2, 200)(rng);
        std::vector<PtXY> cp(static_cast<std::size_t>(ncp));
        for (auto &p : cp) p = PtXY{coord(rng), coord(rng)};
        // Repeated points, and whole runs of them.
        for (int k = 0; k < ncp / 5; ++k) {
            const auto a = std::uniform_int_distribution<int>(0, ncp - 1)(rng);
            const auto b = std::uniform_int_distribution<int>(0, ncp - 1)(rng);
            cp[static_cast<std::size_t>(a)] = cp[static_cast<std::size_t>(b)];
        }
        const std::int32_t wpt = std::uniform_int_distribution<std::int32_t>(1, 120)(rng);
        Sampling a(600);
        a.state->cpinit = std::uniform_int_distribution<std::int32_t>(-wpt, 20)(rng);
        if (trial % 3 == 0) {
            a.bspsz = std::uniform_int_distribution<std::int32_t>(1, 50)(rng);
            for (int i = 0; i < a.bspsz; ++i) a.bsp[static_cast<std::size_t>(i)] = PtXY{coord(rng), coord(rng)};
        }
        for (auto &t : a.state->TurnAngBuf) t = -1;
        Sampling b = a;
        a.fast(wpt, cp);
        b.literal(wpt, cp);
        expectIdentical(a, b, ("trial " + std::to_string(trial)).c_str());
        if (HasFatalFailure()) return;
    }
}

// Non-finite control points: no trap, no hang, same as the step-by-step one.
TEST(DoBezier, NonFiniteControlPointsMatchTheStepByStepOne)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<std::vector<PtXY>> polys{
        {{0, 0}, {inf, 1}, {2, 0}}, {{nan, 0}, {1, 1}}, {{0, 0}, {1, 1}, {1e308, -1e308}}, {{-inf, inf}, {inf, -inf}}};
    for (const auto &cp : polys) {
        Sampling a;
        Sampling b = a;
        a.fast(12, cp);
        b.literal(12, cp);
        EXPECT_EQ(a.bspsz, b.bspsz);
        for (int i = 0; i < a.bspsz + 1; ++i) {
            EXPECT_TRUE(sameValue(a.bsp[static_cast<std::size_t>(i)].x, b.bsp[static_cast<std::size_t>(i)].x));
            EXPECT_TRUE(sameValue(a.bsp[static_cast<std::size_t>(i)].y, b.bsp[static_cast<std::size_t>(i)].y));
        }
    }
}

// ---- the host's sequence through the exports ------------------------------------

TEST(DoBezierExport, ContourSequenceCarriesTheTailIntoTheStepCount)
{
    // Assemble a contour of ten vertices, then start a new buffer carrying
    // the last three.
    PtXY first[16] = {};
    std::int32_t n1 = 0;
    for (int i = 0; i < 10; ++i) ::AddContc(first, &n1, i, i * i);
    ASSERT_EQ(n1, 10);

    PtXY second[16] = {};
    std::int32_t carry = 3;
    ::InitContc(second, &carry, first, n1);
    EXPECT_EQ(carry, 3);
    EXPECT_EQ(second[0].x, 7.0);
    EXPECT_EQ(second[2].y, 81.0);

    // doBezier now samples with du = 1 / (4 + 3): eight samples.
    const std::vector<PtXY> cp{{0, 0}, {7, 7}, {14, 0}};
    Sampling viaExport;
    ::doBezier(4, &viaExport.bspsz, viaExport.bsp.data(), 3, cp.data(), &viaExport.maxTurn, &viaExport.minDir,
               &viaExport.maxDir, &viaExport.runBend, &viaExport.status);
    Sampling direct;
    direct.state->cpinit = 3;
    direct.fast(4, cp);
    EXPECT_EQ(viaExport.bspsz, 8);
    EXPECT_EQ(viaExport.bspsz, direct.bspsz);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(viaExport.bsp[static_cast<std::size_t>(i)].x, direct.bsp[static_cast<std::size_t>(i)].x);

    // Carrying nothing resets the step count for the next curve.
    std::int32_t none = 0;
    ::InitContc(second, &none, first, n1);
    Sampling after;
    ::doBezier(4, &after.bspsz, after.bsp.data(), 3, cp.data(), &after.maxTurn, &after.minDir, &after.maxDir,
               &after.runBend, &after.status);
    EXPECT_EQ(after.bspsz, 5);
}

}  // namespace
