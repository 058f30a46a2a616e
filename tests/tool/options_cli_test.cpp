// Every numeric option and value of every command, out of its range: the
// run stops with exit status 2 and a message that names it, and writes
// nothing; a value at the edge of the range is taken.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "run_tool.h"

namespace {

// Table-driven checks of how the command-line tool validates its numbers. Each row of the table is
// a command line with one placeholder, the text expected in the error message, and values to
// refuse or accept. The parameterized test puts each value into the row's command line, runs the
// tool through the shell and checks the exit status. For refused values it also checks both output
// streams. The row's command line also supplies the test's name, so its text before the
// placeholder has to be distinct.
struct OptionRange {
    const char *args;  // the command line, "%" where the value goes
    const char *name;  // what the message must say: the option, or the value by name
    std::vector<std::string> bad, good;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// OptionRange; without it a failing row would be printed as raw bytes.
void PrintTo(const OptionRange &c, std::ostream *os) { *os << c.args; }

// The leading space separates the geometry from the value when the literals are joined, and the
// single quotes keep the shell from splitting the WKT or reading its parentheses.
#define LINE " 'LINESTRING (0 0, 3 4, 6 0)'"
#define TWO_SEGMENTS " 'MULTILINESTRING ((0 0, 2 2), (0 2, 2 0))'"

// Some limits depend on another option: --carry stops at 5 by default but reaches 170 with --piece
// 171, and 1000000 steps are refused once -c 1 is given. That last row has no accepted value, so
// its second loop does nothing.
const OptionRange kRanges[] = {
    {"space -d %" LINE, "--spacing", {"0", "-5", "nan", "inf", "1e400", "5m"}, {"0.5", "1e300"}},
    {"space -d 1 -p %" LINE, "--precision", {"-1", "18", "1.5"}, {"0", "17"}},
    {"vspace -d %" LINE, "--spacing", {"0", "-0", "-inf"}, {"0.5"}},
    {"vspace -d 1 --factor %" LINE, "--factor", {"0.09", "0.05", "10.01", "100", "-1", "nan", "inf", "x"}, {"0.1", "10"}},
    {"vspace -d 1 --side %" LINE, "--side", {"-1", "2", "0.5"}, {"0", "1"}},
    {"smooth --piece %" LINE, "--piece", {"1", "172", "-3", "6.5"}, {"2", "171"}},
    {"smooth -c %" LINE, "--carry", {"-1", "6", "171"}, {"0", "5"}},
    {"smooth --piece 171 -c %" LINE, "--carry", {"171"}, {"170"}},
    {"smooth -s %" LINE, "--steps", {"0", "-1", "1000001", "2.5"}, {"1"}},
    {"smooth -c 1 -s %" LINE, "--steps", {"1000000"}, {}},
    {"chain --scale %" LINE, "--scale", {"0", "-1", "inf", "nan"}, {"1e-300", "1e300"}},
    {"intersect -m %" TWO_SEGMENTS, "--mode", {"-1", "2147483648", "1.5"}, {"0", "2147483647"}},
    {"length -p %" LINE, "--precision", {"18"}, {"17"}},
    {"convert -p %" LINE, "--precision", {"-1"}, {"0"}},
    {"angle % 1", "dx must be a finite number", {"nan", "inf", "1e400"}, {"0", "-1e308"}},
    {"angle 1 %", "dy must be a finite number", {"inf"}, {"0"}},
    {"angle 1 1 -p %", "--precision", {"18"}, {"17"}},
    {"rotate 1 0 % 30", "length must be a finite number", {"inf", "nan"}, {"0", "-2"}},
    {"rotate 1 0 2 %", "degrees must be a finite number", {"nan", "1e999"}, {"-720"}},
    {"rotate % 0 2 30", "x must be a finite number", {"nan"}, {"1e-300"}},
    {"course % 0 10 10", "lon1 must be a finite number", {"nan", "inf"}, {"-540"}},
    {"course 0 % 10 10", "lat1 must be a number within -90 and 90", {"90.001", "-95", "nan"}, {"90", "-90"}},
    {"course 0 0 10 %", "lat2 must be", {"91"}, {"-90"}},
    {"course 0 0 10 10 -p %", "--precision", {"18"}, {"17"}},
    {"destination 0 % 10 10", "lat must be", {"-90.5"}, {"-90"}},
    {"destination 0 0 % 10", "distance must be a finite number", {"inf", "nan"}, {"0", "-10"}},
    {"destination 0 0 10 %", "course must be a finite number", {"nan"}, {"-360"}},
    {"destination --units km --radius % 0 0 10 10", "--radius", {"0", "-1", "inf"}, {"1", "1e300"}},
    {"destination --line % 0 0 10 10", "--line", {"0", "-1", "nan"}, {"100", "1e-3"}},
    {"course --line % 0 0 10 10", "--line", {"0", "inf"}, {"1"}},
};

std::string withValue(const char *args, const std::string &value)
{
    std::string s = args;
    // Only the first % is replaced; a row without one makes find return npos, and replace then
    // throws std::out_of_range.
    return s.replace(s.find('%'), 1, value);
}

class OptionRanges : public ::testing::TestWithParam<OptionRange> {};

TEST_P(OptionRanges, OutOfRangeIsRefusedNamingTheOption)
{
    const OptionRange &c = GetParam();
    for (const std::string &v : c.bad) {
        const std::string args = withValue(c.args, v);
        const tooltest::Ran r = tooltest::runAny(args);
        EXPECT_EQ(r.rc, 2) << args;
        // This is a substring match, so a row may give just the start of a message, such as "lat2
        // must be".
        EXPECT_NE(r.err.find(c.name), std::string::npos) << args << "\n" << r.err;
        EXPECT_EQ(r.out, "") << args;
    }
    for (const std::string &v : c.good) {
        const std::string args = withValue(c.args, v);
        const tooltest::Ran r = tooltest::runAny(args);
        // Accepted values are judged by exit status alone; the output is not compared.
        EXPECT_EQ(r.rc, 0) << args << "\n" << r.err;
    }
}

// Named for the command line up to the value: vspace_d_1_factor, ...
std::string label(const ::testing::TestParamInfo<OptionRange> &info)
{
    std::string name;
    for (const char *c = info.param.args; *c && *c != '%'; ++c) {
        // The cast matters because isalnum is undefined for negative char values.
        const bool word = std::isalnum(static_cast<unsigned char>(*c)) != 0;
        // GoogleTest names take only letters, digits and underscores, so a run of other characters
        // becomes one underscore: "angle 1 1 -p %" gives angle_1_1_p.
        if (word)
            name += *c;
        else if (!name.empty() && name.back() != '_')
            name += '_';
    }
    while (!name.empty() && name.back() == '_') name.pop_back();
    return name;
}

INSTANTIATE_TEST_SUITE_P(EveryCommand, OptionRanges, ::testing::ValuesIn(kRanges), label);

}  // namespace
