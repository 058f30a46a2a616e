// Prints a golden expectation in test failures.
#pragma once

#include <cstdio>
#include <ostream>
#include <string>

#include "golden/golden.h"

// Turns a mismatch into one readable line and gives the test framework names for the golden cases.
// EXPECT_GOLDEN joins golden::matches, which decides, with describe, which explains a failure.
inline std::string describe(double got, const golden::Expect &e)
{
    char buf[160];
    const char *how = e.cmp == golden::Cmp::Bits ? "bit-identical to" : e.cmp == golden::Cmp::Equal ? "==" : "within tol of";
    std::snprintf(buf, sizeof buf, "got %.17g, expected %s %.17g (tol %g)", got, how, e.value, e.tol);
    return buf;
}

// Golden cases print as their description in test listings and failures.
namespace golden {
// PrintTo is found through the argument's namespace, so these expansions must stay inside golden.
#define GOLDEN_PRINTS_AS_WHAT(Case) \
    inline void PrintTo(const Case &c, std::ostream *os) { *os << c.what; }
GOLDEN_PRINTS_AS_WHAT(AngleCase)
GOLDEN_PRINTS_AS_WHAT(RotateCase)
GOLDEN_PRINTS_AS_WHAT(SegLenCase)
GOLDEN_PRINTS_AS_WHAT(BearingCase)
GOLDEN_PRINTS_AS_WHAT(DestinationCase)
GOLDEN_PRINTS_AS_WHAT(LineIntersCase)
GOLDEN_PRINTS_AS_WHAT(ChainCase)
GOLDEN_PRINTS_AS_WHAT(EqListCase)
GOLDEN_PRINTS_AS_WHAT(BendListCase)
GOLDEN_PRINTS_AS_WHAT(BezierCase)
}  // namespace golden

// On failure both arguments are evaluated a second time, so pass expressions without side effects.
#define EXPECT_GOLDEN(got, expect) EXPECT_TRUE(golden::matches((got), (expect))) << describe((got), (expect))
