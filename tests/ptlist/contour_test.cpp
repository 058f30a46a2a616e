#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

#include "glyphline.h"
#include "ptlist/contour.h"

namespace {

using glyphline::AddContc;
using glyphline::InitContc;
using glyphline::ModuleState;

class ContourBuffer : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (int i = 0; i < 16; ++i) {
            prev[i] = PtXY{100.0 + i, 200.0 + i};
            cont[i] = PtXY{-1, -1};
        }
    }
    ModuleState state;
    PtXY prev[16];
    PtXY cont[16];
};

TEST_F(ContourBuffer, CarriesTheTailWhenBothCountsAllowIt)
{
    state.ContVertexCount = 10;
    std::int32_t c = 3;
    InitContc(state, cont, &c, prev, 10);
    EXPECT_EQ(c, 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(cont[i].x, prev[7 + i].x);
        EXPECT_EQ(cont[i].y, prev[7 + i].y);
    }
    EXPECT_EQ(cont[3].x, -1.0) << "only c slots are written";
    EXPECT_EQ(state.ContVertexCount, 3);
    EXPECT_EQ(state.cpinit, 3);
}

TEST_F(ContourBuffer, ShortSourceCancelsTheCarry)
{
    state.ContVertexCount = 10;
    std::int32_t c = 3;
    InitContc(state, cont, &c, prev, 2);
    EXPECT_EQ(c, 0);
    EXPECT_EQ(cont[0].x, -1.0);
    EXPECT_EQ(state.ContVertexCount, 0);
    EXPECT_EQ(state.cpinit, 0);
}

// Right after load the library's count is 0: nothing is copied but the
// request is kept, so both counters become c.
TEST_F(ContourBuffer, LibraryCountBelowTheRequestSkipsTheCopyButKeepsTheCount)
{
    std::int32_t c = 3;
    InitContc(state, cont, &c, prev, 10);
    EXPECT_EQ(c, 3);
    EXPECT_EQ(cont[0].x, -1.0);
    EXPECT_EQ(state.ContVertexCount, 3);
    EXPECT_EQ(state.cpinit, 3);
}

TEST_F(ContourBuffer, ZeroOrNegativeRequestsCopyNothingAndBecomeTheCounts)
{
    for (std::int32_t req : {0, -2, INT_MIN}) {
        state.ContVertexCount = 10;
        std::int32_t c = req;
        InitContc(state, cont, &c, prev, 10);
        EXPECT_EQ(c, req);
        EXPECT_EQ(cont[0].x, -1.0);
        EXPECT_EQ(state.ContVertexCount, req);
        EXPECT_EQ(state.cpinit, req);
    }
}

TEST_F(ContourBuffer, SameArrayMovesItsTailToItsHead)
{
    state.ContVertexCount = 10;
    std::int32_t c = 3;
    InitContc(state, prev, &c, prev, 10);
    EXPECT_EQ(prev[0].x, 107.0);
    EXPECT_EQ(prev[1].x, 108.0);
    EXPECT_EQ(prev[2].x, 109.0);
    EXPECT_EQ(prev[2].y, 209.0);
    EXPECT_EQ(prev[3].x, 103.0);

    // Overlapping source and destination: tail of 6 out of 8.
    for (int i = 0; i < 16; ++i) prev[i] = PtXY{100.0 + i, 200.0 + i};
    state.ContVertexCount = 10;
    c = 6;
    InitContc(state, prev, &c, prev, 8);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(prev[i].x, 102.0 + i) << i;
}

TEST_F(ContourBuffer, AppendsAndDropsExactRepeatsOfTheLastVertexOnly)
{
    std::int32_t n = 0;
    AddContc(state, cont, &n, 1, 2);
    EXPECT_EQ(n, 1);
    EXPECT_EQ(state.ContVertexCount, 1);
    AddContc(state, cont, &n, 1, 2);  // repeat: dropped
    EXPECT_EQ(n, 1);
    AddContc(state, cont, &n, 1, 3);  // same x, other y: stored
    EXPECT_EQ(n, 2);
    AddContc(state, cont, &n, 1, 2);  // equals an earlier vertex only: stored
    EXPECT_EQ(n, 3);
    EXPECT_EQ(cont[2].y, 2.0);
    EXPECT_EQ(state.ContVertexCount, 3);
}

TEST_F(ContourBuffer, NegativeZeroRepeatsAndNaNNeverDoes)
{
    std::int32_t n = 0;
    AddContc(state, cont, &n, 0, 0);
    AddContc(state, cont, &n, 0, -0.0);
    EXPECT_EQ(n, 1);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    AddContc(state, cont, &n, nan, 1);
    AddContc(state, cont, &n, nan, 1);
    EXPECT_EQ(n, 3);
}

// A dropped repeat leaves the library's count as it was, even where it
// differs from the caller's.
TEST_F(ContourBuffer, DroppedRepeatLeavesTheLibraryCount)
{
    std::int32_t n = 0;
    AddContc(state, cont, &n, 1, 2);
    state.ContVertexCount = 77;
    AddContc(state, cont, &n, 1, 2);
    EXPECT_EQ(state.ContVertexCount, 77);
}

TEST_F(ContourBuffer, MinusOneBecomesZeroWithNothingStored)
{
    std::int32_t n = -1;
    state.ContVertexCount = 5;
    AddContc(state, cont, &n, 9, 9);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(state.ContVertexCount, 0);
    EXPECT_EQ(cont[0].x, -1.0);
}

// Below -1 the vertex would be stored before the buffer; at the largest
// count the count would overflow. Nothing is written, no count changes.
TEST_F(ContourBuffer, CountsThatWouldLeaveTheBufferAreRefused)
{
    for (std::int32_t start : {-2, -100, INT_MIN, INT_MAX}) {
        std::int32_t n = start;
        state.ContVertexCount = 5;
        AddContc(state, cont + 8, &n, 9, 9);
        EXPECT_EQ(n, start);
        EXPECT_EQ(state.ContVertexCount, 5);
        for (const PtXY &p : cont) EXPECT_EQ(p.x, -1.0);
    }
}

}  // namespace
