// The tool's batch of great-circle cases against its single-case command,
// run as a user runs them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include "run_tool.h"

namespace {

using tooltest::lines;

std::string run(const std::string &command)
{
    // (The tests below spell out the tool's path themselves.)
    return tooltest::run(command.substr(std::string(TOOL).size() + 1));
}

std::string g17(double v)
{
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.17g", v);
    return buf;
}

struct Kind {
    const char *command;
    const char *header;
    double lo[4], hi[4];
};

const Kind kKinds[] = {
    {"course", "lon1,lat1,lon2,lat2", {-180, -90, -180, -90}, {180, 90, 180, 90}},
    {"destination", "lon,lat,distance,course", {-180, -90, 0, 0}, {180, 90, 180, 360}},
};

void PrintTo(const Kind &k, std::ostream *os) { *os << k.command; }

class ManyCases : public ::testing::TestWithParam<Kind> {};

// 10,000 random cases through one run with --input, and every 1000th of
// them through the single-case command: the same digits each time.
TEST_P(ManyCases, MatchTheSingleCaseCommand)
{
    const Kind &k = GetParam();
    std::mt19937_64 rng(10000);
    {
        const std::string path = std::string(TOOL_WORKDIR "/batch_") + k.command + ".csv";
        std::vector<std::vector<double>> cases;
        {
            std::ofstream f(path);
            f << "id," << k.header << "\n";
            for (int i = 0; i < 10000; ++i) {
                std::vector<double> v(4);
                f << i;
                for (int j = 0; j < 4; ++j) {
                    v[j] = std::uniform_real_distribution<double>(k.lo[j], k.hi[j])(rng);
                    f << "," << g17(v[j]);
                }
                f << "\n";
                cases.push_back(v);
            }
        }
        const auto out = lines(run(std::string(TOOL) + " " + k.command + " -p 17 -i " + path));
        ASSERT_EQ(out.size(), 10001u);
        // The single-case runs are started together and read in turn: each
        // is a process of its own that spends most of its time starting.
        std::vector<std::pair<std::size_t, std::string>> singles;
        std::vector<FILE *> pipes;
        for (std::size_t i = 0; i < cases.size(); i += 1000) {
            const auto &v = cases[i];
            singles.emplace_back(i, std::string(TOOL) + " " + k.command + " -p 17 -- " + g17(v[0]) + " " +
                                        g17(v[1]) + " " + g17(v[2]) + " " + g17(v[3]));
            pipes.push_back(::popen(singles.back().second.c_str(), "r"));
        }
        for (std::size_t s = 0; s < singles.size(); ++s) {
            const auto &[i, command] = singles[s];
            if (!pipes[s]) {
                ADD_FAILURE() << "could not start " << command;
                continue;
            }
            std::string single;
            char buf[4096];
            for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, pipes[s])) > 0;) single.append(buf, n);
            EXPECT_EQ(::pclose(pipes[s]), 0) << command;
            if (single.empty()) {
                ADD_FAILURE() << command << " printed nothing";
                continue;
            }
            single.pop_back();  // the newline
            for (char &c : single)
                if (c == ' ') c = ',';
            const std::string &row = out[i + 1];
            EXPECT_EQ(row.substr(row.size() - single.size()), single) << row;
            EXPECT_EQ(row.substr(0, row.find(',')), std::to_string(i));
        }
    }
}


INSTANTIATE_TEST_SUITE_P(ToolBatch, ManyCases, ::testing::ValuesIn(kKinds),
                         [](const ::testing::TestParamInfo<Kind> &param) { return std::string(param.param.command); });

// ---- point layers: the geometry is the start

struct City {
    const char *name;
    double lon, lat;
};

const City kCities[] = {
    {"Paris", 2.35, 48.86},       {"New York", -74.01, 40.71}, {"Tokyo", 139.69, 35.69},
    {"Sydney", 151.21, -33.87},   {"Cape Town", 18.42, -33.92}, {"Reykjavik", -21.94, 64.15},
    {"Quito", -78.47, -0.18},     {"Honolulu", -157.86, 21.31},
};
constexpr std::size_t kCityCount = sizeof kCities / sizeof kCities[0];

// Writes the cities as points in WGS 84 with OGR, each with the fields of
// its case: course: lon2,lat2 (the next city); destination: distance and
// course (made up from its index).
void writeCities(const std::string &path, const char *driver, bool course)
{
    GDALAllRegister();
    std::filesystem::remove(path);
    GDALDriver *d = GetGDALDriverManager()->GetDriverByName(driver);
    ASSERT_NE(d, nullptr);
    std::unique_ptr<GDALDataset> ds(d->Create(path.c_str(), 0, 0, 0, GDT_Unknown, nullptr));
    ASSERT_NE(ds, nullptr);
    OGRSpatialReference wgs84;
    wgs84.importFromEPSG(4326);
    OGRLayer *layer = ds->CreateLayer("cities", &wgs84, wkbPoint, nullptr);
    ASSERT_NE(layer, nullptr);
    OGRFieldDefn name("name", OFTString);
    layer->CreateField(&name);
    for (const char *field : course ? std::vector<const char *>{"lon2", "lat2"}
                                    : std::vector<const char *>{"distance", "course"}) {
        OGRFieldDefn f(field, OFTReal);
        layer->CreateField(&f);
    }
    for (std::size_t i = 0; i < kCityCount; ++i) {
        const City &c = kCities[i], &next = kCities[(i + 1) % kCityCount];
        OGRFeature f(layer->GetLayerDefn());
        f.SetField("name", c.name);
        if (course) {
            f.SetField("lon2", next.lon);
            f.SetField("lat2", next.lat);
        } else {
            f.SetField("distance", 10.0 + 7.5 * static_cast<double>(i));
            f.SetField("course", 45.0 * static_cast<double>(i) + 0.1);
        }
        f.SetGeometryDirectly(new OGRPoint(c.lon, c.lat));
        ASSERT_EQ(layer->CreateFeature(&f), OGRERR_NONE);
    }
}

// The numbers the single-case command prints.
std::vector<double> single(const char *command, double a, double b, double c, double d)
{
    std::istringstream in(tooltest::run(std::string(command) + " -- " + g17(a) + " " + g17(b) + " " + g17(c) + " " + g17(d)));
    std::vector<double> v;
    for (std::string word; in >> word;) v.push_back(std::strtod(word.c_str(), nullptr));
    return v;
}

// The initial course of the great circle from one position to another,
// the textbook formula, in degrees 0..360.
double textbookCourse(double lon1, double lat1, double lon2, double lat2)
{
    const double r = M_PI / 180, dl = (lon2 - lon1) * r;
    const double c = std::atan2(std::sin(dl) * std::cos(lat2 * r),
                                std::cos(lat1 * r) * std::sin(lat2 * r) - std::sin(lat1 * r) * std::cos(lat2 * r) * std::cos(dl));
    return std::fmod(c / r + 360, 360);
}

// A GeoPackage of cities in, a GeoPackage out: every city in its place with
// its name and point, and the course to the next city as the single-case
// command gives it (and near the textbook's).
TEST(ToolBatch, CoursesFromAPointLayer)
{
    const std::string in = TOOL_WORKDIR "/cities_course.gpkg", out = TOOL_WORKDIR "/courses_out.gpkg";
    writeCities(in, "GPKG", true);
    std::filesystem::remove(out);
    const tooltest::Ran r = tooltest::runAny("course -i " + in + " -o " + out);
    ASSERT_EQ(r.rc, 0) << r.err;
    std::unique_ptr<GDALDataset> ds(GDALDataset::Open(out.c_str(), GDAL_OF_VECTOR));
    ASSERT_NE(ds, nullptr);
    OGRLayer *layer = ds->GetLayer(0);
    ASSERT_EQ(wkbFlatten(layer->GetGeomType()), wkbPoint);
    ASSERT_NE(layer->GetSpatialRef(), nullptr);
    EXPECT_STREQ(layer->GetSpatialRef()->GetAuthorityCode(nullptr), "4326");
    std::vector<std::string> singles;
    for (std::size_t k = 0; k < kCityCount; ++k) {
        const City &c = kCities[k], &next = kCities[(k + 1) % kCityCount];
        singles.push_back("course -- " + g17(c.lon) + " " + g17(c.lat) + " " + g17(next.lon) + " " + g17(next.lat));
    }
    const std::vector<std::string> printed = tooltest::runAll(singles);
    std::size_t i = 0;
    for (auto &f : *layer) {
        ASSERT_LT(i, kCityCount);
        const City &c = kCities[i], &next = kCities[(i + 1) % kCityCount];
        SCOPED_TRACE(c.name);
        EXPECT_STREQ(f->GetFieldAsString("name"), c.name);
        EXPECT_EQ(f->GetFieldAsDouble("lon2"), next.lon);
        const OGRPoint *p = f->GetGeometryRef()->toPoint();
        EXPECT_EQ(p->getX(), c.lon);
        EXPECT_EQ(p->getY(), c.lat);
        const double course = f->GetFieldAsDouble("course");
        EXPECT_EQ(course, std::strtod(printed[i].c_str(), nullptr)) << printed[i];
        EXPECT_NEAR(course, textbookCourse(c.lon, c.lat, next.lon, next.lat), 1e-6);
        ++i;
    }
    EXPECT_EQ(i, kCityCount);
}

// GeoJSON points in, CSV out on standard output: the destination comes out
// as the row's POINT, the fields in their order, and dest_lon,dest_lat as
// the single-case command writes them, to the digit.
TEST(ToolBatch, DestinationsFromAPointLayer)
{
    const std::string in = TOOL_WORKDIR "/cities_destination.geojson";
    writeCities(in, "GeoJSON", false);
    const auto out = lines(tooltest::run("destination -i " + in));
    ASSERT_EQ(out.size(), kCityCount + 1);
    EXPECT_EQ(out[0], "WKT,name,distance,course,dest_lon,dest_lat");
    std::vector<std::string> singles;
    for (std::size_t i = 0; i < kCityCount; ++i) {
        const double distance = 10.0 + 7.5 * static_cast<double>(i), course = 45.0 * static_cast<double>(i) + 0.1;
        singles.push_back("destination -- " + g17(kCities[i].lon) + " " + g17(kCities[i].lat) + " " +
                          g17(distance) + " " + g17(course));
    }
    const std::vector<std::string> printed = tooltest::runAll(singles);
    for (std::size_t i = 0; i < kCityCount; ++i) {
        const City &c = kCities[i];
        SCOPED_TRACE(c.name);
        std::string want = printed[i];
        ASSERT_FALSE(want.empty());
        want.pop_back();
        const std::string &row = out[i + 1];
        EXPECT_EQ(row.rfind("POINT (" + want + "),", 0), 0u) << row;
        EXPECT_NE(row.find(std::string(",") + c.name + ","), std::string::npos) << row;
        want.replace(want.find(' '), 1, ",");
        EXPECT_EQ(row.substr(row.size() - want.size()), want) << row;
    }
}

// A CSV of cases into a GeoPackage: its number columns become numbers (an
// integer stays an integer, text stays text), the results are reals, and
// each row's geometry is its destination, in WGS 84.
TEST(ToolBatch, CsvIntoAGeoPackageIsTyped)
{
    const std::string in = TOOL_WORKDIR "/typed_cases.csv", out = TOOL_WORKDIR "/typed_cases.gpkg";
    {
        std::ofstream f(in);
        f << "id,name,lon,lat,distance,course\n1,east,0,0,90,90\n2,north,10,20,30,0\n";
    }
    std::filesystem::remove(out);
    const tooltest::Ran r = tooltest::runAny("destination -i " + in + " -o " + out);
    ASSERT_EQ(r.rc, 0) << r.err;
    GDALAllRegister();
    std::unique_ptr<GDALDataset> ds(GDALDataset::Open(out.c_str(), GDAL_OF_VECTOR));
    ASSERT_NE(ds, nullptr);
    OGRLayer *layer = ds->GetLayer(0);
    EXPECT_EQ(wkbFlatten(layer->GetGeomType()), wkbPoint);
    ASSERT_NE(layer->GetSpatialRef(), nullptr);
    EXPECT_STREQ(layer->GetSpatialRef()->GetAuthorityCode(nullptr), "4326");
    OGRFeatureDefn *defn = layer->GetLayerDefn();
    const std::pair<const char *, OGRFieldType> types[] = {
        {"id", OFTInteger}, {"name", OFTString}, {"lon", OFTInteger}, {"distance", OFTInteger},
        {"dest_lon", OFTReal}, {"dest_lat", OFTReal}};
    for (const auto &[name, type] : types) {
        SCOPED_TRACE(name);
        const int k = defn->GetFieldIndex(name);
        ASSERT_GE(k, 0);
        EXPECT_EQ(defn->GetFieldDefn(k)->GetType(), type);
    }
    const std::vector<double> want[] = {single("destination", 0, 0, 90, 90), single("destination", 10, 20, 30, 0)};
    std::size_t i = 0;
    for (auto &f : *layer) {
        ASSERT_LT(i, 2u);
        ASSERT_EQ(want[i].size(), 2u);
        EXPECT_EQ(f->GetFieldAsDouble("dest_lon"), want[i][0]);
        EXPECT_EQ(f->GetFieldAsDouble("dest_lat"), want[i][1]);
        const OGRPoint *p = f->GetGeometryRef()->toPoint();
        EXPECT_EQ(p->getX(), want[i][0]);
        EXPECT_EQ(p->getY(), want[i][1]);
        ++i;
    }
    EXPECT_EQ(i, 2u);
}

// Distances in metres or kilometres on a sphere of --radius are degrees of
// arc times pi / 180 times the radius: the same destination each way.
TEST(ToolBatch, DistanceUnitsAreArcOnASphere)
{
    const double radius = 6371008.8;
    const double arc = 12.5, metres = arc * M_PI / 180 * radius;
    const auto deg = single("destination", 3, 40, arc, 60);
    struct Case {
        std::string args;
    };
    const Case cases[] = {
        {"--units m -- 3 40 " + g17(metres) + " 60"},
        {"--units km -- 3 40 " + g17(metres / 1000) + " 60"},
        {"--units km --radius 1000 -- 3 40 " + g17(arc * M_PI / 180) + " 60"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.args);
        std::istringstream in(tooltest::run("destination " + c.args));
        double lon = 0, lat = 0;
        ASSERT_TRUE(in >> lon >> lat);
        EXPECT_NEAR(lon, deg[0], 1e-12);
        EXPECT_NEAR(lat, deg[1], 1e-12);
    }
    const tooltest::Ran bad = tooltest::runAny("destination --units miles 0 0 1 0");
    EXPECT_EQ(bad.rc, 2);
    EXPECT_NE(bad.err.find("--units"), std::string::npos) << bad.err;
}

// --line: the track from the start, a point every spacing along the great
// circle and one at its end; a course's track ends on the second position,
// and one across the antimeridian is cut there.
TEST(ToolBatch, LineIsTheDensifiedTrack)
{
    // Along the meridian, due north 10 degrees: points every 2.5 degrees.
    std::string out = tooltest::run("destination --line 2.5 -p 12 -- 0 0 10 0");
    EXPECT_EQ(out, "MULTILINESTRING ((0 0, 0 2.5, 0 5, 0 7.5, 0 10))\n");
    // Every 1000 km of a 3000 km track: four points, each 1000 km further.
    out = tooltest::run("destination --units km --line 1000 -p 12 -- 0 0 3000 0");
    const double step = 1000 / (6371008.8 / 1000) * 180 / M_PI;
    std::ostringstream want;
    want.precision(12);
    want << "MULTILINESTRING ((0 0, 0 " << step << ", 0 " << 2 * step << ", 0 " << 3 * step << "))\n";
    EXPECT_EQ(out, want.str());
    // From Tokyo to Honolulu the track crosses the antimeridian: two parts,
    // the second ending on Honolulu as given.
    out = tooltest::run("course --line 5 -- 139.69 35.69 -157.86 21.31");
    ASSERT_EQ(out.rfind("MULTILINESTRING ((139.69 35.69, ", 0), 0u) << out;
    EXPECT_NE(out.find("), (-180 "), std::string::npos) << out;
    EXPECT_NE(out.find(", -157.86 21.31))\n"), std::string::npos) << out;
    // A batch with --line writes the tracks as its geometry.
    const std::string in = TOOL_WORKDIR "/line_cases.csv";
    {
        std::ofstream f(in);
        f << "lon,lat,distance,course\n0,0,10,0\n";
    }
    EXPECT_EQ(lines(tooltest::run("destination --line 5 -p 12 -i " + in))[1],
              "\"MULTILINESTRING ((0 0, 0 5, 0 10))\",0,0,10,0,0,10");
}

// ---- CSV: every other column passes through as it was written

TEST(ToolBatch, CsvColumnsPassThrough)
{
    const std::string in = TOOL_WORKDIR "/extra_columns.csv";
    {
        std::ofstream f(in);
        f << "id,name,LAT2,lon2,note,Lat1,lon1,empty\n"
             "007,\"Lake, North\",0,1,\"said \"\"hi\"\"\",0,0,\n"
             "008,West, 0,-1,1.50,0,0,\n"
             "009,North Pole,90,0,,0,0,x\n";
    }
    // Courses from (0 0): due east and due west are 90 and 270 only up to
    // the library's pi (3.14159265358979), due north is exactly 0.
    EXPECT_EQ(tooltest::run("course -i " + in),
              "id,name,LAT2,lon2,note,Lat1,lon1,empty,course\n"
              "007,\"Lake, North\",0,1,\"said \"\"hi\"\"\",0,0,,90.00000000000009\n"
              "008,West, 0,-1,1.50,0,0,,269.9999999999999\n"
              "009,North Pole,90,0,,0,0,x,0\n");
}

// A bad latitude in the middle of a file stops the run: exit status 2, the
// file, the row and the column named, and no output file.
TEST(ToolBatch, BadLatitudeInTheMiddle)
{
    const std::string in = TOOL_WORKDIR "/bad_middle.csv", out = TOOL_WORKDIR "/bad_middle_out.csv";
    {
        std::ofstream f(in);
        f << "lon1,lat1,lon2,lat2\n0,0,1,1\n2,2,3,3\n4,4,5,95\n6,6,7,7\n";
    }
    std::filesystem::remove(out);
    const tooltest::Ran r = tooltest::runAny("course -i " + in + " -o " + out);
    EXPECT_EQ(r.rc, 2);
    EXPECT_NE(r.err.find(in + ", layer bad_middle, feature 3: column lat2: latitude outside -90..90: 95"),
              std::string::npos)
        << r.err;
    EXPECT_FALSE(std::filesystem::exists(out));
}

}  // namespace
