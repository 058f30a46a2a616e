// The tool's messages on standard error: a warning never lands on the
// progress report's line, -q silences warnings only, and a private path
// (the directory an output is written in before it is moved into place)
// is told as the user's path.
#include <gtest/gtest.h>

#include <string>

#include "io/messages.h"

namespace {

using namespace gltool;

std::string warned(ProgressLine line, bool quiet, const std::string &text)
{
    setQuiet(quiet);
    setProgressLine(line);
    ::testing::internal::CaptureStderr();
    warn(text);
    const std::string err = ::testing::internal::GetCapturedStderr();
    setQuiet(false);
    setProgressLine(ProgressLine::None);
    return err;
}

TEST(Messages, WarningsStartOnALineOfTheirOwn)
{
    struct Case {
        ProgressLine line;
        bool quiet;
        std::string expected;
    };
    const Case cases[] = {
        {ProgressLine::None, false, "glyphline: warning: w\n"},
        {ProgressLine::Bar, false, "\r\033[Kglyphline: warning: w\n"},
        {ProgressLine::Text, false, "\nglyphline: warning: w\n"},
        {ProgressLine::Bar, true, ""},
    };
    for (const Case &c : cases) EXPECT_EQ(warned(c.line, c.quiet, "w"), c.expected);
    // The line is cleared once: a second warning follows the first.
    setProgressLine(ProgressLine::Bar);
    ::testing::internal::CaptureStderr();
    warn("a");
    warn("b");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "\r\033[Kglyphline: warning: a\nglyphline: warning: b\n");
    // With -q a note is not printed, a report (an error) is.
    setQuiet(true);
    ::testing::internal::CaptureStderr();
    note("glyphline: 3 crossings");
    report("glyphline: no features");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "glyphline: no features\n");
    setQuiet(false);
}

TEST(Messages, PrivatePathsAreToldAsTheUsersPaths)
{
    const std::string dir = "/data/.glyphline-tmp-42-roads.shp";
    addPathAlias(dir + "/roads.shp", "/data/roads.shp");
    addPathAlias(dir, "/data");
    EXPECT_EQ(userPaths("cannot write " + dir + "/roads.shp; " + dir + "/roads.dbf is full"),
              "cannot write /data/roads.shp; /data/roads.dbf is full");
    ::testing::internal::CaptureStderr();
    warn("(GDAL) " + dir + "/roads.dbf: field truncated");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "glyphline: warning: (GDAL) /data/roads.dbf: field truncated\n");
    removePathAlias(dir + "/roads.shp");
    removePathAlias(dir);
    EXPECT_EQ(userPaths(dir + "/roads.shp"), dir + "/roads.shp");
}

}  // namespace
