#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "batch.h"

namespace {

using gltool::BatchKind;
using gltool::BatchOptions;

std::string run(const std::string &input, BatchKind kind, int precision = 0)
{
    std::istringstream in(input);
    std::ostringstream out;
    gltool::runBatch(in, out, BatchOptions{kind, "cases.csv", precision});
    return out.str();
}

// Courses due east and due west from (0, 0) are 90.00000000000009 and
// 269.9999999999999, not 90 and 270: the library's pi is 3.14159265358979.
TEST(Batch, CoursesWithoutHeaderGetOne)
{
    EXPECT_EQ(run("0,0,1,0\n0,0,-1,0\n\n0,0,0,1\n", BatchKind::Course),
              "lon1,lat1,lon2,lat2,course\n0,0,1,0,90.00000000000009\n0,0,-1,0,269.9999999999999\n0,0,0,1,0\n");
}

// A header finds the columns by name, in any order and case, and every
// other column passes through untouched, quotes included.
TEST(Batch, HeaderNamesTheColumns)
{
    EXPECT_EQ(run("name,LAT2,lon2,Lat1,lon1\r\n\"a, b\",0,1,0,0\n", BatchKind::Course),
              "name,LAT2,lon2,Lat1,lon1,course\n\"a, b\",0,1,0,0,90.00000000000009\n");
}

// Due north 10 degrees of arc from (0, 0): longitude exactly 0, latitude 10
// up to the library's pi.
TEST(Batch, Destinations)
{
    const std::string out = run("lon,lat,distance,course\n0,0,10,0\n", BatchKind::Destination, 12);
    EXPECT_EQ(out, "lon,lat,distance,course,dest_lon,dest_lat\n0,0,10,0,0,10\n");
}

TEST(Batch, BadRowsNameTheirLineAndColumn)
{
    struct Case {
        const char *input;
        BatchKind kind;
        const char *message;
    };
    const Case cases[] = {
        {"0,95,10,10\n", BatchKind::Course, "cases.csv:1: column lat1: latitude outside -90..90: 95"},
        {"0,0,10,10\n0,0,10,-91\n", BatchKind::Course, "cases.csv:2: column lat2: latitude outside"},
        {"lon,lat,distance,course\n0,-90.5,1,1\n", BatchKind::Destination, "cases.csv:2: column lat: latitude"},
        {"0,0,1,0\n1,2,x,4\n", BatchKind::Course, "cases.csv:2: column lon2: not a finite number: x"},
        {"0,0,1,0\n1,2,nan,4\n", BatchKind::Course, "column lon2: not a finite number: nan"},
        {"0,0,1,0\n1,2,3\n", BatchKind::Course, "cases.csv:2: column lat2 is missing"},
        {"lon1,lat1,lon2\n", BatchKind::Course, "cases.csv:1: no column lat2 in the header"},
    };
    for (const Case &c : cases) {
        try {
            run(c.input, c.kind);
            ADD_FAILURE() << c.input << " was accepted";
        } catch (const gltool::BatchError &e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

}  // namespace
