#include <gtest/gtest.h>

#include <climits>

#include "glyphline.h"
#include "golden/runner.h"

namespace {

// The golden cases of every export, run through the exports of the shared
// library as linked; the host programs run the same cases through the
// library loaded by file name.
TEST(Exports, EveryGoldenCaseHolds)
{
    golden::Runner runner(golden::linkedApi());
    const auto failures = runner.run();
    for (const auto &f : failures) ADD_FAILURE() << f;
}

TEST(Initbez, IgnoresItsArgumentsAndReturnsZero)
{
    EXPECT_EQ(::initbez(0, 0), 0);
    EXPECT_EQ(::initbez(INT_MIN, INT_MAX), 0);
    EXPECT_EQ(::initbez(-1, 42), 0);
}

}  // namespace
