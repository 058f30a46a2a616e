#include <gtest/gtest.h>

#include <climits>

#include "glyphline.h"

namespace {

TEST(Initbez, IgnoresItsArgumentsAndReturnsZero)
{
    EXPECT_EQ(::initbez(0, 0), 0);
    EXPECT_EQ(::initbez(INT_MIN, INT_MAX), 0);
    EXPECT_EQ(::initbez(-1, 42), 0);
}

}  // namespace
