// The tool on the formats GIS users keep their data in. Inputs are written
// and outputs read back with OGR itself, so what the tool wrote is judged by
// the reader every GIS program uses, not by the tool's own code.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include <cpl_conv.h>
#include <gdal_priv.h>
#include <nlohmann/json.hpp>
#include <ogrsf_frmts.h>

#include "file_content.h"

namespace fs = std::filesystem;

namespace {

struct ToolRun {
    int rc;
    std::string out, err;
};

std::string quote(const std::string &s)
{
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

using tooltest::slurp;

ToolRun tool(const std::vector<std::string> &args, const std::string &input = "/dev/null")
{
    std::string cmd = quote(GLYPHLINE_TOOL);
    for (const auto &a : args) cmd += " " + quote(a);
    // Named for this process: ctest runs the cases side by side in one directory.
    const std::string out = "tool-" + std::to_string(::getpid()) + ".out";
    const std::string err = "tool-" + std::to_string(::getpid()) + ".err";
    const int status = std::system((cmd + " >" + out + " 2>" + err + " <" + quote(input)).c_str());
    ToolRun r{WIFEXITED(status) ? WEXITSTATUS(status) : -1, slurp(out), slurp(err)};
    std::remove(out.c_str());
    std::remove(err.c_str());
    return r;
}

class Work : public ::testing::Test {
protected:
    void SetUp() override
    {
        GDALAllRegister();
        const auto *info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = fs::current_path() / "formats" / (std::string(info->test_suite_name()) + "." + info->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    std::string dir_string() const { return dir_.string(); }
    std::string path(const std::string &name) const { return (dir_ / name).string(); }
    fs::path dir_;
};

// The fixture every format is tried on: two lines (one a multiline) in a
// projected CRS, with text, integer and real attributes and coordinates whose
// last bits matter.
struct Fixture {
    std::string name;
    int count;
    double level;
    std::string wkt;
};

const std::vector<Fixture> &fixtures()
{
    static const std::vector<Fixture> f{
        {"Ridge Road", 3, 0.1, "LINESTRING (500000.1 5000000.3333333333, 500010.25 5000100.5, 500020 5000000)"},
        {"Mill Creek", -7, 412.3333333333333, "LINESTRING (500100 5000000, 500100 5000050, 500150.125 5000050)"},
    };
    return f;
}

OGRSpatialReference utm33()
{
    OGRSpatialReference srs;
    srs.importFromEPSG(32633);
    return srs;
}

// Writes the fixture with OGR's own writer. Points: each line's vertices as
// point features (for the X/Y CSV).
void writeFixture(const std::string &file, const char *driver, bool points, bool crs,
                  std::vector<std::string> lco = {})
{
    GDALDriver *d = GetGDALDriverManager()->GetDriverByName(driver);
    ASSERT_NE(d, nullptr) << driver;
    GDALDataset *ds = d->Create(file.c_str(), 0, 0, 0, GDT_Unknown, nullptr);
    ASSERT_NE(ds, nullptr) << file;
    OGRSpatialReference srs = utm33();
    CPLStringList opts;
    for (const auto &o : lco) opts.AddString(o.c_str());
    OGRLayer *layer = ds->CreateLayer(fs::path(file).stem().c_str(), crs ? &srs : nullptr,
                                      points ? wkbPoint : wkbLineString, opts.List());
    ASSERT_NE(layer, nullptr);
    OGRFieldDefn name("name", OFTString), count("count", OFTInteger), level("level", OFTReal);
    layer->CreateField(&name);
    layer->CreateField(&count);
    layer->CreateField(&level);
    for (const Fixture &fx : fixtures()) {
        OGRGeometry *g = nullptr;
        OGRGeometryFactory::createFromWkt(fx.wkt.c_str(), nullptr, &g);
        std::vector<OGRGeometry *> geoms;
        if (points) {
            for (const OGRPoint &p : *g->toLineString()) geoms.push_back(p.clone());
            delete g;
        } else {
            geoms.push_back(g);
        }
        for (OGRGeometry *each : geoms) {
            OGRFeature f(layer->GetLayerDefn());
            f.SetField("name", fx.name.c_str());
            f.SetField("count", fx.count);
            f.SetField("level", fx.level);
            f.SetGeometryDirectly(each);
            ASSERT_EQ(layer->CreateFeature(&f), OGRERR_NONE);
        }
    }
    GDALClose(ds);
}

// A layer as OGR reads it: each feature's geometry as WKT of full
// precision and its attributes as text, and the layer's CRS.
struct Read {
    std::vector<std::string> fields;
    std::vector<std::string> geometries;
    std::vector<std::vector<std::string>> values;
    std::unique_ptr<OGRSpatialReference> srs;
};

std::string exactWkt(const OGRGeometry *g)
{
    if (!g) return "null";
    OGRWktOptions o;
    o.precision = 17;
    o.round = false;
    o.format = OGRWktFormat::G;
    return g->exportToWkt(o);
}

// WKT as exactWkt writes it, for comparisons.
std::string canon(const char *wkt)
{
    OGRGeometry *g = nullptr;
    OGRGeometryFactory::createFromWkt(wkt, nullptr, &g);
    const std::string s = exactWkt(g);
    delete g;
    return s;
}

Read readBack(const std::string &file, std::vector<std::string> openOptions = {})
{
    Read r;
    CPLStringList oo;
    for (const auto &o : openOptions) oo.AddString(o.c_str());
    std::unique_ptr<GDALDataset> ds(
        GDALDataset::Open(file.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY, nullptr, oo.List(), nullptr));
    if (!ds) {
        ADD_FAILURE() << "OGR cannot open " << file;
        return r;
    }
    OGRLayer *layer = ds->GetLayer(0);
    OGRFeatureDefn *defn = layer->GetLayerDefn();
    for (int i = 0; i < defn->GetFieldCount(); ++i) r.fields.push_back(defn->GetFieldDefn(i)->GetNameRef());
    if (layer->GetSpatialRef()) r.srs.reset(layer->GetSpatialRef()->Clone());
    for (auto &f : *layer) {
        r.geometries.push_back(exactWkt(f->GetGeometryRef()));
        std::vector<std::string> v;
        for (int i = 0; i < defn->GetFieldCount(); ++i)
            v.push_back(f->IsFieldSetAndNotNull(i) ? f->GetFieldAsString(i) : "<null>");
        r.values.push_back(v);
    }
    return r;
}

// The value of `field` in each feature.
std::vector<std::string> column(const Read &r, const std::string &field)
{
    std::vector<std::string> out;
    for (std::size_t k = 0; k < r.fields.size(); ++k)
        if (r.fields[k] == field)
            for (const auto &v : r.values) out.push_back(v[k]);
    return out;
}

struct Format {
    const char *label;
    const char *driver;
    const char *ext;
    bool points;  // the fixture as point features (X/Y columns)
    bool crs;     // the format stores a CRS
    std::vector<std::string> fixtureLco;
    std::vector<std::string> readOptions;  // for reading the tool's output back
};

void PrintTo(const Format &f, std::ostream *os) { *os << f.label; }

class RoundTrip : public Work, public ::testing::WithParamInterface<Format> {};

// convert writes what it read: the same geometries to the last bit, the
// same attributes, the same CRS, as OGR reads them on both sides.
TEST_P(RoundTrip, ConvertKeepsGeometryAttributesAndCrs)
{
    const Format &f = GetParam();
    const std::string in = path(std::string("in") + f.ext), out = path(std::string("out") + f.ext);
    writeFixture(in, f.driver, f.points, f.crs, f.fixtureLco);
    const ToolRun r = tool({"convert", in, "-o", out});
    ASSERT_EQ(r.rc, 0) << r.err;

    // The input as OGR reads it, with the options a CSV with named columns needs.
    const Read want = readBack(in, {"X_POSSIBLE_NAMES=x", "Y_POSSIBLE_NAMES=y", "KEEP_GEOM_COLUMNS=NO",
                                    "GEOM_POSSIBLE_NAMES=WKT"});
    const Read got = readBack(out, f.readOptions);
    ASSERT_EQ(want.geometries.size(), f.points ? 6u : 2u);
    EXPECT_EQ(got.geometries, want.geometries);
    for (const char *field : {"name", "count", "level"}) EXPECT_EQ(column(got, field), column(want, field)) << field;
    if (f.crs) {
        ASSERT_TRUE(got.srs);
        EXPECT_TRUE(got.srs->IsSame(want.srs.get())) << f.label;
        EXPECT_STREQ(got.srs->GetAuthorityCode(nullptr), "32633");
    } else {
        EXPECT_FALSE(got.srs);
    }
}

// space keeps each feature's attributes and the CRS and adds its count of
// points; on the first line (a vertical run of 100.5 and a run back) the
// points are where a ruler puts them.
class SpaceRoundTrip : public RoundTrip {};

TEST_P(SpaceRoundTrip, SpaceKeepsAttributesAndCrs)
{
    const Format &f = GetParam();
    const std::string in = path(std::string("in") + f.ext), out = path(std::string("out") + f.ext);
    writeFixture(in, f.driver, false, f.crs, f.fixtureLco);
    const ToolRun r = tool({"space", "-d", "50", in, "-o", out});
    ASSERT_EQ(r.rc, 0) << r.err;
    const Read got = readBack(out, f.readOptions);
    ASSERT_EQ(got.geometries.size(), 2u);
    EXPECT_EQ(column(got, "name"), (std::vector<std::string>{"Ridge Road", "Mill Creek"}));
    EXPECT_EQ(column(got, "count"), (std::vector<std::string>{"3", "-7"}));
    // Mill Creek: 50 up, then 50.125 across: points at 0, 50 and 100 along
    // it, and its end.
    EXPECT_EQ(got.geometries[1],
              canon("MULTIPOINT ((500100 5000000),(500100 5000050),(500150 5000050),(500150.125 5000050))"));
    EXPECT_EQ(column(got, "points")[1], "4");
    if (f.crs) {
        ASSERT_TRUE(got.srs);
        EXPECT_TRUE(got.srs->IsSame(&*std::make_unique<OGRSpatialReference>(utm33())));
    }
}

const std::vector<std::string> csvWkt{"GEOM_POSSIBLE_NAMES=WKT", "KEEP_GEOM_COLUMNS=NO"};

const Format shp{"Shapefile", "ESRI Shapefile", ".shp", false, true, {}, {}};
const Format gpkg{"GeoPackage", "GPKG", ".gpkg", false, true, {}, {}};
const Format geojson{"GeoJSON", "GeoJSON", ".geojson", false, true, {"SIGNIFICANT_FIGURES=17"}, {}};
const Format fgb{"FlatGeobuf", "FlatGeobuf", ".fgb", false, true, {"SPATIAL_INDEX=NO"}, {}};
const Format csvWktColumn{"CsvWktColumn", "CSV", ".csv", false, false, {"GEOMETRY=AS_WKT"}, csvWkt};
const Format csvXYColumns{"CsvXYColumns", "CSV", ".csv", true, false, {"GEOMETRY=AS_XY"}, csvWkt};
const auto label = [](const auto &info) { return std::string(info.param.label); };

INSTANTIATE_TEST_SUITE_P(Formats, RoundTrip, ::testing::Values(shp, gpkg, geojson, fgb, csvWktColumn, csvXYColumns),
                         label);
INSTANTIATE_TEST_SUITE_P(Formats, SpaceRoundTrip, ::testing::Values(shp, gpkg, geojson, fgb, csvWktColumn), label);

// smooth's bend statistics are attributes of each feature. The curve of
// (0 0, 1 1, 2 0) in two steps is (0 0, 1 0.5, 2 0): it heads at
// atan2(1, 0.5) = 63.43 degrees from north, then at 116.57, a turn of
// 2 atan(0.5) = 53.13 degrees.
TEST_F(Work, SmoothWritesBendStatisticsAsAttributes)
{
    const std::string out = path("smooth.gpkg");
    const ToolRun r = tool({"smooth", "-s", "2", "LINESTRING (0 0, 1 1, 2 0)", "-o", out});
    ASSERT_EQ(r.rc, 0) << r.err;
    const Read got = readBack(out);
    ASSERT_EQ(got.geometries, (std::vector<std::string>{canon("LINESTRING (0 0,1 0.5,2 0)")}));
    const double deg = 180 / M_PI;
    EXPECT_EQ(column(got, "points"), (std::vector<std::string>{"3"}));
    EXPECT_NEAR(std::stod(column(got, "maxTurn")[0]), 2 * std::atan(0.5) * deg, 1e-6);
    EXPECT_NEAR(std::stod(column(got, "minDir")[0]), std::atan2(1, 0.5) * deg, 1e-6);
    EXPECT_NEAR(std::stod(column(got, "maxDir")[0]), 180 - std::atan2(1, 0.5) * deg, 1e-6);
}

// A result that is not finite keeps its feature's place with an empty
// geometry, and what is written is JSON that a strict parser (which refuses
// inf and nan) accepts.
TEST_F(Work, NotFiniteResultLeavesValidGeoJson)
{
    const std::string in = path("overflow.wkt");
    std::ofstream(in) << "LINESTRING (0 0, 6 8)\nLINESTRING (-1.7e308 0, 1.7e308 0)\n";
    const ToolRun r = tool({"space", "-d", "1e307", "-f", "GeoJSON", in});
    ASSERT_EQ(r.rc, 0) << r.err;
    nlohmann::json doc;
    ASSERT_NO_THROW(doc = nlohmann::json::parse(r.out)) << r.out;
    ASSERT_EQ(doc["features"].size(), 2u);
    EXPECT_EQ(doc["features"][0]["geometry"]["coordinates"], nlohmann::json::parse("[[0,0],[6,8]]"));
    const auto &empty = doc["features"][1]["geometry"];
    EXPECT_TRUE(empty.is_null() || empty["coordinates"].empty()) << empty;
    EXPECT_NE(r.err.find("overflow.wkt, line 2: space gave a result that is not finite"), std::string::npos) << r.err;
}

// NaN coordinates (which a GeoPackage holds) stop the run with one line
// naming the file, layer and feature, and leave no output behind.
TEST_F(Work, NanCoordinateIsBadInput)
{
    const std::string in = path("nan.gpkg"), out = path("out.shp");
    writeFixture(in, "GPKG", false, true);
    {
        std::unique_ptr<GDALDataset> ds(GDALDataset::Open(in.c_str(), GDAL_OF_VECTOR | GDAL_OF_UPDATE));
        OGRLayer *layer = ds->GetLayer(0);
        OGRFeature f(layer->GetLayerDefn());
        auto *line = new OGRLineString;
        line->addPoint(500000, 5000000);
        line->addPoint(std::numeric_limits<double>::quiet_NaN(), 5000001);
        f.SetGeometryDirectly(line);
        ASSERT_EQ(layer->CreateFeature(&f), OGRERR_NONE);
    }
    const ToolRun r = tool({"smooth", in, "-o", out});
    EXPECT_EQ(r.rc, 2);
    EXPECT_NE(r.err.find("nan.gpkg, layer nan, feature 3: a coordinate is not a number"), std::string::npos) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    for (const auto &e : fs::directory_iterator(dir_))
        EXPECT_EQ(e.path().filename().string().rfind("out", 0), std::string::npos) << e.path();
    for (const auto &e : fs::directory_iterator(dir_))
        EXPECT_EQ(e.path().filename().string().rfind(".glyphline-tmp", 0), std::string::npos) << e.path();
}

TEST_F(Work, UnreadableFileIsBadInput)
{
    if (::geteuid() == 0) GTEST_SKIP() << "root reads every file";
    const std::string in = path("locked.gpkg");
    writeFixture(in, "GPKG", false, true);
    ::chmod(in.c_str(), 0);
    const ToolRun r = tool({"space", "-d", "5", in});
    EXPECT_EQ(r.rc, 2);
    EXPECT_NE(r.err.find("cannot read " + in + ": Permission denied"), std::string::npos) << r.err;
}

// Several layers: -l picks one; without it the tool asks.
TEST_F(Work, LayerIsChosenWithL)
{
    const std::string in = path("two.gpkg");
    GDALDriver *d = GetGDALDriverManager()->GetDriverByName("GPKG");
    {
        std::unique_ptr<GDALDataset> ds(d->Create(in.c_str(), 0, 0, 0, GDT_Unknown, nullptr));
        for (const char *name : {"roads", "rivers"}) {
            OGRLayer *layer = ds->CreateLayer(name, nullptr, wkbLineString, nullptr);
            OGRFeature f(layer->GetLayerDefn());
            OGRGeometry *g = nullptr;
            OGRGeometryFactory::createFromWkt(std::string(name) == "roads" ? "LINESTRING (0 0, 3 4)"
                                                                           : "LINESTRING (0 0, 6 8)",
                                              nullptr, &g);
            f.SetGeometryDirectly(g);
            ASSERT_EQ(layer->CreateFeature(&f), OGRERR_NONE);
        }
    }
    ToolRun r = tool({"length", in, "-l", "rivers"});
    EXPECT_EQ(r.rc, 0) << r.err;
    EXPECT_EQ(r.out, "10\n");
    r = tool({"length", in});
    EXPECT_EQ(r.rc, 2);
    EXPECT_NE(r.err.find("2 layers (roads, rivers): choose one with -l"), std::string::npos) << r.err;
    // The second layer of intersect is chosen with --with-layer, and the message says so.
    r = tool({"intersect", "LINESTRING (0 0, 6 8)", "--with", in});
    EXPECT_EQ(r.rc, 2);
    EXPECT_NE(r.err.find("2 layers (roads, rivers): choose one with --with-layer\n"), std::string::npos) << r.err;
    // Layers made without a CRS (a GeoPackage calls theirs "Undefined
    // geographic SRS") meet lines without one: (0 0, 3 4) lies on the river.
    r = tool({"intersect", "LINESTRING (0 0, 3 4)", "--with", in, "--with-layer", "rivers"});
    EXPECT_EQ(r.rc, 0) << r.err;
    EXPECT_EQ(r.out, "1003 1 0 1 0 POINT EMPTY\n");  // the first within the second
    r = tool({"intersect", "LINESTRING (0 0, 6 8)", "--with", in, "--with-layer", "rivers"});
    EXPECT_EQ(r.rc, 0) << r.err;
}

// The example GeoPackage through space: every attribute and the CRS kept.
TEST_F(Work, ExampleGeoPackageKeepsAttributesAndCrs)
{
    const std::string in = std::string(GLYPHLINE_EXAMPLES) + "/contours.gpkg", out = path("out.gpkg");
    const ToolRun r = tool({"space", "-d", "50", in, "-o", out});
    ASSERT_EQ(r.rc, 0) << r.err;
    const Read want = readBack(in), got = readBack(out);
    ASSERT_FALSE(want.fields.empty());
    ASSERT_EQ(got.values.size(), want.values.size());
    for (const auto &field : want.fields) EXPECT_EQ(column(got, field), column(want, field)) << field;
    ASSERT_TRUE(want.srs && got.srs);
    EXPECT_TRUE(want.srs->IsProjected());
    EXPECT_TRUE(got.srs->IsSame(want.srs.get()));
}

// Binary formats come through standard input too, without a word of
// complaint from the drivers about options meant for CSV or a file name.
TEST_F(Work, GeoPackageAndFlatGeobufOnStandardInput)
{
    const std::string gpkgIn = path("in.gpkg"), fgbIn = path("in.fgb");
    writeFixture(gpkgIn, "GPKG", false, true);
    writeFixture(fgbIn, "FlatGeobuf", false, true, {"SPATIAL_INDEX=NO"});
    for (const std::string &in : {gpkgIn, fgbIn}) {
        const ToolRun r = tool({"convert"}, in);
        EXPECT_EQ(r.rc, 0) << r.err;
        EXPECT_EQ(r.out, "LINESTRING (500000.1 5000000.333333333, 500010.25 5000100.5, 500020 5000000)\n"
                         "LINESTRING (500100 5000000, 500100 5000050, 500150.125 5000050)\n");
        EXPECT_EQ(r.err, "") << in;
    }
}

// -o names a device or a named pipe (/dev/null, /dev/stdout, a FIFO): the
// output goes into it, and it stays what it is (renaming a finished file
// over it would replace /dev/null itself when run as root).
TEST_F(Work, OutputToANamedPipeGoesIntoIt)
{
    const std::string fifo = path("out.fifo"), got = path("got.txt");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    ASSERT_EQ(std::system(("timeout 20 cat " + quote(fifo) + " > " + quote(got) + " &").c_str()), 0);
    const ToolRun r = tool({"length", "LINESTRING (0 0, 3 4)", "-f", "WKT", "-o", fifo});
    EXPECT_EQ(r.rc, 0) << r.err;
    struct stat st {};
    ASSERT_EQ(::lstat(fifo.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    for (int i = 0; i < 100 && slurp(got).empty(); ++i) ::usleep(100000);
    EXPECT_EQ(slurp(got), "5\n");
    for (const auto &e : fs::directory_iterator(dir_))
        EXPECT_EQ(e.path().filename().string().rfind(".glyphline-tmp", 0), std::string::npos) << e.path();
}

// Replacing a Shapefile replaces all of it. A spatial index (.qix) the old
// data set had beside it would otherwise stay, describing the old lines, and
// a reader that trusts it finds none of the new ones.
TEST_F(Work, ReplacedShapefileKeepsNoFileOfTheOldOne)
{
    const std::string out = path("lines.shp");
    ToolRun r = tool({"convert", "LINESTRING (0 0, 10 10)", "-o", out});
    ASSERT_EQ(r.rc, 0) << r.err;
    {
        std::unique_ptr<GDALDataset> ds(GDALDataset::Open(out.c_str(), GDAL_OF_VECTOR | GDAL_OF_UPDATE));
        ASSERT_TRUE(ds);
        ds->ReleaseResultSet(ds->ExecuteSQL("CREATE SPATIAL INDEX ON lines", nullptr, nullptr));
    }
    ASSERT_TRUE(fs::exists(path("lines.qix")));
    const std::string in = path("new.wkt");
    std::ofstream(in) << "LINESTRING (1000 1000, 1010 1010)\nLINESTRING (2000 2000, 2010 2010)\n";
    r = tool({"convert", in, "-o", out});
    ASSERT_EQ(r.rc, 0) << r.err;
    std::unique_ptr<GDALDataset> ds(GDALDataset::Open(out.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY));
    ASSERT_TRUE(ds);
    OGRLayer *layer = ds->GetLayer(0);
    layer->SetSpatialFilterRect(990, 990, 1020, 1020);
    EXPECT_EQ(layer->GetFeatureCount(TRUE), 1);
}

// convert keeps Z and M; length passes the geometry through as it came too.
TEST_F(Work, ConvertAndLengthKeepZAndM)
{
    const std::string in = path("in.gpkg");
    const char *lines[] = {"LINESTRING Z (500000.1 5000000.3333333333 412.25, 500010 5000100 413)",
                           "LINESTRING ZM (500000 5000000 1 0.5, 500030 5000040 2 0.75)"};
    {
        GDALDriver *d = GetGDALDriverManager()->GetDriverByName("GPKG");
        std::unique_ptr<GDALDataset> ds(d->Create(in.c_str(), 0, 0, 0, GDT_Unknown, nullptr));
        OGRSpatialReference srs = utm33();
        for (const char *wkt : lines) {
            OGRGeometry *g = nullptr;
            OGRGeometryFactory::createFromWkt(wkt, nullptr, &g);
            ASSERT_TRUE(g);
            const std::string name = g->IsMeasured() ? "zm" : "z";
            OGRLayer *layer = ds->CreateLayer(name.c_str(), &srs, g->getGeometryType(), nullptr);
            OGRFeature f(layer->GetLayerDefn());
            f.SetGeometryDirectly(g);
            ASSERT_EQ(layer->CreateFeature(&f), OGRERR_NONE);
        }
    }
    for (const char *wkt : lines) {
        const std::string layer = std::string(wkt).find(" ZM ") != std::string::npos ? "zm" : "z";
        for (const char *command : {"convert", "length"}) {
            const std::string out = path(layer + "-" + command + ".gpkg");
            const ToolRun r = tool({command, in, "-l", layer, "-o", out});
            ASSERT_EQ(r.rc, 0) << r.err;
            EXPECT_EQ(readBack(out).geometries, (std::vector<std::string>{canon(wkt)})) << command;
        }
    }
}

// FlatGeobuf, as GDAL writes it, holds no feature without geometry: such a
// feature is left out, and the tool says so rather than claim it written; a
// table, whose rows all lack a geometry, is refused.
TEST_F(Work, FlatGeobufSaysWhatItLeavesOut)
{
    const std::string in = path("gap.geojson"), out = path("gap.fgb");
    std::ofstream(in) << R"({"type": "FeatureCollection", "features": [)"
                         R"({"type": "Feature", "properties": {"id": 1}, "geometry": {"type": "LineString", "coordinates": [[0, 0], [6, 8]]}},)"
                         R"({"type": "Feature", "properties": {"id": 2}, "geometry": null},)"
                         R"({"type": "Feature", "properties": {"id": 3}, "geometry": {"type": "LineString", "coordinates": [[0, 0], [3, 4]]}}],)"
                         R"("crs": {"type": "name", "properties": {"name": "urn:ogc:def:crs:EPSG::32632"}}})";
    const ToolRun r = tool({"space", "-d", "2.5", in, "-o", out});
    ASSERT_EQ(r.rc, 0) << r.err;
    EXPECT_EQ(column(readBack(out), "id"), (std::vector<std::string>{"1", "3"}));
    EXPECT_NE(r.err.find(out + ": 1 feature without geometry left out (FlatGeobuf holds none); the first: " + in +
                         ", layer gap, feature 2"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;

    // Courses from a table keep its rows' geometry: none.
    const std::string cases = path("cases.csv"), reach = path("reach.fgb");
    std::ofstream(cases) << "lon1,lat1,lon2,lat2\n0,0,10,0\n";
    const ToolRun t = tool({"course", "-i", cases, "-o", reach});
    EXPECT_EQ(t.rc, 2);
    EXPECT_NE(t.err.find("FlatGeobuf holds no feature without geometry"), std::string::npos) << t.err;
    EXPECT_FALSE(fs::exists(reach));
}

}  // namespace

namespace {

// Formats outside the common set the tool starts with are found too: GML out
// by its extension, GML in, and a driver named with -f.
TEST_F(Work, OtherOgrFormatsInAndOut)
{
    const std::string in = path("in.gpkg"), gml = path("out.gml"), back = path("back.gpkg"), kml = path("out.kml");
    writeFixture(in, "GPKG", false, true);
    ToolRun r = tool({"convert", in, "-o", gml});
    ASSERT_EQ(r.rc, 0) << r.err;
    r = tool({"convert", gml, "-o", back});
    ASSERT_EQ(r.rc, 0) << r.err;
    const Read want = readBack(in), got = readBack(back);
    // GDAL's GML writer keeps 15 significant digits.
    ASSERT_EQ(got.geometries.size(), want.geometries.size());
    for (std::size_t i = 0; i < want.geometries.size(); ++i) {
        OGRGeometry *a = nullptr, *b = nullptr;
        OGRGeometryFactory::createFromWkt(want.geometries[i].c_str(), nullptr, &a);
        OGRGeometryFactory::createFromWkt(got.geometries[i].c_str(), nullptr, &b);
        ASSERT_TRUE(a && b);
        const OGRLineString *la = a->toLineString(), *lb = b->toLineString();
        ASSERT_EQ(la->getNumPoints(), lb->getNumPoints());
        for (int k = 0; k < la->getNumPoints(); ++k) {
            EXPECT_NEAR(la->getX(k), lb->getX(k), 1e-6);
            EXPECT_NEAR(la->getY(k), lb->getY(k), 1e-6);
        }
        delete a;
        delete b;
    }
    EXPECT_EQ(column(got, "name"), column(want, "name"));
    r = tool({"convert", in, "-f", "KML", "-o", kml});
    ASSERT_EQ(r.rc, 0) << r.err;
    EXPECT_EQ(readBack(kml).geometries.size(), 2u);
}

}  // namespace
