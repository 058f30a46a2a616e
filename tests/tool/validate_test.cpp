/*
 * Runs the command-line validators through real CLI11 apps and compares the error text they
 * produce. errorOf does the parsing and turns a ParseError into its message; parse wraps a single
 * validator in a one-option app for it, while the latitude test builds its own app with four
 * positional values. finiteNumber is called directly, with no app.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "validate.h"

namespace {

// Parses args (after the program name); returns the error message, or ""
// when accepted.
std::string errorOf(CLI::App &app, std::vector<std::string> args)
{
    // CLI11 takes a vector of arguments in reverse order, so {"-d", "5"} has to go in as {"5",
    // "-d"}.
    std::reverse(args.begin(), args.end());
    try {
        app.parse(args);
    } catch (const CLI::ParseError &e) {
        return e.what();
    }
    return "";
}

// The same with one option checked by `check`.
std::string parse(const CLI::Validator &check, std::vector<std::string> args)
{
    CLI::App app;
    double spacing = 0;
    app.add_option("-d,--spacing", spacing)->check(check);
    return errorOf(app, std::move(args));
}

TEST(Validate, SpacingMustBeFiniteAndPositive)
{
    // The refusals cover zero, negative and non-finite values, a number too large for a double
    // (1e400), and text that is not wholly a number (abc, 5m).
    for (const char *bad : {"0", "-5", "-0", "nan", "inf", "-inf", "1e400", "abc", "5m"}) {
        const std::string msg = parse(gltool::finitePositive(), {"-d", bad});
        EXPECT_NE(msg.find("--spacing"), std::string::npos) << bad << ": " << msg;
        EXPECT_NE(msg.find("finite number above 0"), std::string::npos) << bad << ": " << msg;
    }
    for (const char *good : {"5", "0.001", "1e-300", "1000000"}) EXPECT_EQ(parse(gltool::finitePositive(), {"-d", good}), "") << good;
}

// course takes lon1 lat1 lon2 lat2 as one option of four values; each
// latitude is checked by its place.
TEST(Validate, LatitudesAreCheckedByPlace)
{
    const auto run = [](std::vector<std::string> args) -> std::string {
        CLI::App app;
        std::vector<double> v;
        auto *opt = app.add_option("lon1 lat1 lon2 lat2", v)->expected(4)->allow_extra_args();
        // Each check applies to one position of the four, so 95 is refused as lat1 below yet
        // accepted as lon2.
        opt->check(gltool::finite("lon1").application_index(0));
        opt->check(gltool::latitude("lat1").application_index(1));
        opt->check(gltool::finite("lon2").application_index(2));
        opt->check(gltool::latitude("lat2").application_index(3));
        return errorOf(app, std::move(args));
    };
    EXPECT_NE(run({"0", "95", "10", "10"}).find("lat1 must be a number within -90 and 90, got 95"), std::string::npos);
    EXPECT_NE(run({"0", "0", "10", "-90.5"}).find("lat2"), std::string::npos);
    EXPECT_NE(run({"nan", "0", "10", "0"}).find("lon1 must be a finite number"), std::string::npos);
    EXPECT_EQ(run({"0", "-90", "95", "90"}), "");  // longitudes beyond 90 are fine
}

TEST(Validate, FiniteNumberReadsAllOfTheText)
{
    EXPECT_EQ(gltool::finiteNumber("2.5"), 2.5);
    EXPECT_EQ(gltool::finiteNumber("-1e3"), -1000);
    for (const char *bad : {"", " ", "2.5x", "nan", "infinity", "1e999"}) EXPECT_FALSE(gltool::finiteNumber(bad)) << bad;
}

}  // namespace
