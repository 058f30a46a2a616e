// ogr2ogr's options as the tool takes them, run as a user runs them on the
// kinds of data GIS users have: a GeoPackage of several layers (roads,
// lakes with an island, wells), a Shapefile, and a GeoJSON of mixed kinds.
// Outputs are read back with OGR.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include <gdal_priv.h>
#include <ogr_spatialref.h>
#include <ogrsf_frmts.h>

#include "file_content.h"
#include "run_tool.h"

namespace fs = std::filesystem;

namespace {

struct Road {
    const char *name;
    int lanes;
    std::vector<std::pair<double, double>> points;  // longitude, latitude
};

const Road kRoads[] = {
    {"A1", 4, {{8.0, 50.0}, {8.1, 50.05}, {8.2, 50.1}}},
    {"B7", 2, {{8.5, 50.5}, {8.6, 50.5}}},
    {"L3", 1, {{9.0, 51.0}, {9.0, 51.2}}},
    {"K9", 1, {{8.05, 50.02}, {8.06, 50.03}}},
};

OGRLineString lineOf(const Road &r)
{
    OGRLineString l;
    for (const auto &[x, y] : r.points) l.addPoint(x, y);
    return l;
}

OGRLinearRing *ring(std::initializer_list<std::pair<double, double>> pts)
{
    auto *r = new OGRLinearRing;
    for (const auto &[x, y] : pts) r->addPoint(x, y);
    return r;
}

// A lake with an island, and a small pond.
std::vector<std::pair<std::string, OGRPolygon>> lakes()
{
    OGRPolygon lake;
    lake.addRingDirectly(ring({{8.3, 50.3}, {8.4, 50.3}, {8.4, 50.4}, {8.3, 50.4}, {8.3, 50.3}}));
    lake.addRingDirectly(ring({{8.33, 50.33}, {8.33, 50.35}, {8.35, 50.35}, {8.33, 50.33}}));
    OGRPolygon pond;
    pond.addRingDirectly(ring({{9.1, 51.1}, {9.11, 51.1}, {9.11, 51.11}, {9.1, 51.1}}));
    return {{"Lake", lake}, {"Pond", pond}};
}

// Arguments that choose features of the GeoPackage's layers, and the names
// of those chosen, in order.
struct Selection {
    const char *args;
    std::vector<std::string> expected;
};

class OgrOptions : public ::testing::Test {
protected:
    // Runs length with each case's arguments and reads the names back.
    void expectSelections(std::span<const Selection> cases);

    void SetUp() override
    {
        GDALAllRegister();
        dir = fs::path(TOOL_WORKDIR) / ("ogr_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }

    std::string at(const std::string &name) const { return (dir / name).string(); }

    // The inputs, each written when a test first asks for it.
    std::string gpkg()
    {
        if (!fs::exists(at("data.gpkg"))) writeGeoPackage();
        return at("data.gpkg");
    }
    std::string shapefile()
    {
        if (!fs::exists(at("roads_utm.shp"))) writeShapefile();
        return at("roads_utm.shp");
    }
    std::string mixed()
    {
        if (!fs::exists(at("mixed.geojson"))) writeMixedGeoJson();
        return at("mixed.geojson");
    }

    static OGRSpatialReference epsg(int code)
    {
        OGRSpatialReference s;
        s.importFromEPSG(code);
        s.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
        return s;
    }

    void writeGeoPackage()
    {
        std::unique_ptr<GDALDataset> ds(GetGDALDriverManager()->GetDriverByName("GPKG")->Create(
            at("data.gpkg").c_str(), 0, 0, 0, GDT_Unknown, nullptr));
        ASSERT_NE(ds, nullptr);
        OGRSpatialReference wgs84 = epsg(4326);
        OGRLayer *roads = ds->CreateLayer("roads", &wgs84, wkbLineString, nullptr);
        OGRFieldDefn name("name", OFTString), lanes("lanes", OFTInteger);
        roads->CreateField(&name);
        roads->CreateField(&lanes);
        for (const Road &r : kRoads) {
            OGRFeature f(roads->GetLayerDefn());
            f.SetField("name", r.name);
            f.SetField("lanes", r.lanes);
            OGRLineString l = lineOf(r);
            f.SetGeometry(&l);
            ASSERT_EQ(roads->CreateFeature(&f), OGRERR_NONE);
        }
        OGRLayer *lakeLayer = ds->CreateLayer("lakes", &wgs84, wkbPolygon, nullptr);
        lakeLayer->CreateField(&name);
        for (auto &[n, p] : lakes()) {
            OGRFeature f(lakeLayer->GetLayerDefn());
            f.SetField("name", n.c_str());
            f.SetGeometry(&p);
            ASSERT_EQ(lakeLayer->CreateFeature(&f), OGRERR_NONE);
        }
        OGRLayer *wells = ds->CreateLayer("wells", &wgs84, wkbPoint, nullptr);
        wells->CreateField(&name);
        OGRFeature w(wells->GetLayerDefn());
        w.SetField("name", "W1");
        OGRPoint p(8.2, 50.2);
        w.SetGeometry(&p);
        ASSERT_EQ(wells->CreateFeature(&w), OGRERR_NONE);
    }

    // The roads again, in UTM zone 32 (metres), as a Shapefile.
    void writeShapefile()
    {
        std::unique_ptr<GDALDataset> ds(GetGDALDriverManager()->GetDriverByName("ESRI Shapefile")->Create(
            at("roads_utm.shp").c_str(), 0, 0, 0, GDT_Unknown, nullptr));
        ASSERT_NE(ds, nullptr);
        OGRSpatialReference utm = epsg(25832), wgs84 = epsg(4326);
        std::unique_ptr<OGRCoordinateTransformation> ct(OGRCreateCoordinateTransformation(&wgs84, &utm));
        OGRLayer *layer = ds->CreateLayer("roads_utm", &utm, wkbLineString, nullptr);
        OGRFieldDefn name("name", OFTString);
        layer->CreateField(&name);
        for (const Road &r : kRoads) {
            OGRFeature f(layer->GetLayerDefn());
            f.SetField("name", r.name);
            OGRLineString l = lineOf(r);
            l.transform(ct.get());
            f.SetGeometry(&l);
            ASSERT_EQ(layer->CreateFeature(&f), OGRERR_NONE);
        }
    }

    // A line, a point, a polygon and a multilinestring, in that order.
    void writeMixedGeoJson()
    {
        std::ofstream f(at("mixed.geojson"));
        f << R"({"type": "FeatureCollection", "features": [
{"type": "Feature", "properties": {"name": "path"}, "geometry": {"type": "LineString", "coordinates": [[8.0, 50.0], [8.01, 50.0]]}},
{"type": "Feature", "properties": {"name": "well"}, "geometry": {"type": "Point", "coordinates": [8.0, 50.0]}},
{"type": "Feature", "properties": {"name": "field"}, "geometry": {"type": "Polygon", "coordinates": [[[8.0, 50.0], [8.01, 50.0], [8.01, 50.01], [8.0, 50.0]]]}},
{"type": "Feature", "properties": {"name": "paths"}, "geometry": {"type": "MultiLineString", "coordinates": [[[8.0, 50.0], [8.0, 50.01]], [[8.1, 50.0], [8.1, 50.01]]]}}
]})";
    }

    fs::path dir;
};

std::unique_ptr<GDALDataset> openRead(const std::string &path)
{
    return std::unique_ptr<GDALDataset>(GDALDataset::Open(path.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY));
}

// The values of a string field over a layer's features, in order.
std::vector<std::string> names(OGRLayer *layer, const char *field = "name")
{
    std::vector<std::string> out;
    for (auto &f : *layer) out.emplace_back(f->GetFieldAsString(field));
    return out;
}

std::vector<std::string> layerNames(GDALDataset &ds)
{
    std::vector<std::string> out;
    for (int i = 0; i < ds.GetLayerCount(); ++i) out.emplace_back(ds.GetLayer(i)->GetName());
    std::sort(out.begin(), out.end());
    return out;
}

using tooltest::slurp;

bool privateDirectoryLeft(const fs::path &dir)
{
    for (const auto &e : fs::directory_iterator(dir))
        if (e.path().filename().string().rfind(".glyphline-tmp", 0) == 0) return true;
    return false;
}

// `glyphline args` must be refused (exit status 2, `message` on standard
// error) and leave the file at `path` byte for byte as `before`.
void expectRefusedLeaving(const std::string &args, const std::string &message, const std::string &path,
                          const std::string &before)
{
    const tooltest::Ran r = tooltest::runAny(args);
    EXPECT_EQ(r.rc, 2) << args;
    EXPECT_NE(r.err.find(message), std::string::npos) << args << "\n" << r.err;
    EXPECT_EQ(slurp(path), before) << args;
}

// ---- which features are read: -where, -sql (with -dialect), -spat, one
// dash or two, over a layer of a GeoPackage of several

TEST_F(OgrOptions, WhereAndSpatChooseTheFeatures)
{
    const Selection cases[] = {
        {"-l roads -where \"lanes = 1\"", {"L3", "K9"}},
        {"-l roads --where \"name LIKE 'A%' OR lanes > 3\"", {"A1"}},
        {"-l roads -spat 8.04 50.0 8.3 50.2", {"A1", "K9"}},
        {"-l roads -spat 8.55 50.4 9.5 51.5 -where \"lanes = 1\"", {"L3"}},
    };
    expectSelections(cases);
}

TEST_F(OgrOptions, SqlChoosesTheFeatures)
{
    const Selection cases[] = {
        {"-sql \"SELECT * FROM roads WHERE lanes >= 2 ORDER BY name DESC\"", {"B7", "A1"}},
        {"-sql \"SELECT name, geom FROM roads WHERE substr(name, 1, 1) IN ('B', 'K')\" -dialect SQLITE", {"B7", "K9"}},
        {"--sql \"SELECT * FROM roads WHERE name = 'L3'\" --dialect OGRSQL", {"L3"}},
    };
    expectSelections(cases);
}

void OgrOptions::expectSelections(std::span<const Selection> cases)
{
    for (const Selection &c : cases) {
        SCOPED_TRACE(c.args);
        const std::string out = at("selected.gpkg");
        fs::remove(out);
        const tooltest::Ran r = tooltest::runAny("length " + gpkg() + " " + c.args + " -o " + out);
        ASSERT_EQ(r.rc, 0) << r.err;
        auto ds = openRead(out);
        ASSERT_NE(ds, nullptr);
        EXPECT_EQ(names(ds->GetLayer(0)), c.expected);
    }
}

TEST_F(OgrOptions, BadFiltersAreRefusedNamingTheOption)
{
    const std::pair<const char *, const char *> cases[] = {
        {"-l roads -where \"lanes >>> 1\"", "-where lanes >>> 1"},
        {"-sql \"SELECT * FROM nosuch\"", "-sql SELECT * FROM nosuch"},
        {"-l roads -sql \"SELECT * FROM roads\"", "-l and -sql"},
        {"-l roads -spat 9 50 8 51", "-spat needs xmin ymin xmax ymax"},
    };
    for (const auto &[args, message] : cases) {
        SCOPED_TRACE(args);
        const tooltest::Ran r = tooltest::runAny("length " + gpkg() + " " + args + " -o " + at("bad.gpkg"));
        EXPECT_EQ(r.rc, 2);
        EXPECT_NE(r.err.find(message), std::string::npos) << r.err;
        EXPECT_FALSE(fs::exists(at("bad.gpkg")));
    }
    // WKT lines have no attributes to select on.
    const tooltest::Ran r = tooltest::runAny("length -where \"x = 1\" \"LINESTRING (0 0, 1 1)\"");
    EXPECT_EQ(r.rc, 2);
    EXPECT_NE(r.err.find("need a data set OGR reads"), std::string::npos) << r.err;
}

// ---- -t_srs: the output's coordinates reprojected, the computing still on
// the ground: the lengths are the same metres with and without it

TEST_F(OgrOptions, TargetCrsReprojectsTheOutputOnly)
{
    const std::string plain = at("plain.gpkg"), mercator = at("mercator.gpkg");
    ASSERT_EQ(tooltest::runAny("length -l roads " + gpkg() + " -o " + plain).rc, 0);
    const tooltest::Ran r = tooltest::runAny("length -l roads " + gpkg() + " -t_srs EPSG:3857 -o " + mercator);
    ASSERT_EQ(r.rc, 0) << r.err;
    auto a = openRead(plain), b = openRead(mercator);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    OGRLayer *la = a->GetLayer(0), *lb = b->GetLayer(0);
    ASSERT_NE(lb->GetSpatialRef(), nullptr);
    EXPECT_STREQ(lb->GetSpatialRef()->GetAuthorityCode(nullptr), "3857");
    OGRSpatialReference wgs84 = epsg(4326), web = epsg(3857);
    std::unique_ptr<OGRCoordinateTransformation> ct(OGRCreateCoordinateTransformation(&wgs84, &web));
    std::size_t n = 0;
    for (const Road &road : kRoads) {
        SCOPED_TRACE(road.name);
        std::unique_ptr<OGRFeature> fa(la->GetNextFeature()), fb(lb->GetNextFeature());
        ASSERT_TRUE(fa && fb);
        EXPECT_EQ(fa->GetFieldAsDouble("length_m"), fb->GetFieldAsDouble("length_m"));
        EXPECT_GT(fb->GetFieldAsDouble("length_m"), 1000.0);
        OGRLineString want = lineOf(road);
        want.transform(ct.get());
        const OGRLineString *got = fb->GetGeometryRef()->toLineString();
        ASSERT_EQ(got->getNumPoints(), want.getNumPoints());
        for (int i = 0; i < got->getNumPoints(); ++i) {
            EXPECT_NEAR(got->getX(i), want.getX(i), 1e-6);
            EXPECT_NEAR(got->getY(i), want.getY(i), 1e-6);
        }
        ++n;
    }
    EXPECT_EQ(n, std::size(kRoads));
}

// A Shapefile in UTM brought to longitude and latitude; and a WKT input
// given its CRS with -s_srs so that it can be reprojected at all.
TEST_F(OgrOptions, TargetCrsFromAShapefileAndFromAnAssignedCrs)
{
    const tooltest::Ran r = tooltest::runAny("reverse " + shapefile() + " -t_srs EPSG:4326 -f WKT -p 9");
    ASSERT_EQ(r.rc, 0) << r.err;
    const auto lines = tooltest::lines(r.out);
    ASSERT_EQ(lines.size(), std::size(kRoads));
    // B7 reversed runs from (8.6 50.5) to (8.5 50.5).
    EXPECT_EQ(lines[1], "LINESTRING (8.6 50.5, 8.5 50.5)");

    EXPECT_EQ(tooltest::runAny("reverse -t_srs EPSG:3857 \"LINESTRING (0 0, 1 1)\"").rc, 2);
    const tooltest::Ran assigned =
        tooltest::runAny("reverse -s_srs EPSG:4326 -t_srs EPSG:3857 -p 9 \"LINESTRING (0 0, 180 0)\"");
    ASSERT_EQ(assigned.rc, 0) << assigned.err;
    EXPECT_EQ(assigned.out, "LINESTRING (20037508.3 0, 0 0)\n");
}

// ---- the output layer's name: the input layer's, as ogr2ogr names it,
// unless -nln says otherwise

TEST_F(OgrOptions, OutputLayerIsNamedAfterTheInputLayer)
{
    const std::string out = at("named.gpkg");
    ASSERT_EQ(tooltest::runAny("smooth -l roads " + gpkg() + " -o " + out).rc, 0);
    auto ds = openRead(out);
    ASSERT_NE(ds, nullptr);
    EXPECT_EQ(layerNames(*ds), std::vector<std::string>{"roads"});
    ds.reset();
    ASSERT_EQ(tooltest::runAny("smooth -l roads " + gpkg() + " -nln smooth_roads -o " + out).rc, 0);
    ds = openRead(out);
    EXPECT_EQ(layerNames(*ds), std::vector<std::string>{"smooth_roads"});
}

// ---- -update, -append, -overwrite on a GeoPackage of several layers

TEST_F(OgrOptions, UpdateAddsALayerAndRefusesOneThatExists)
{
    const std::string data = gpkg(), out = at("work.gpkg");
    fs::copy_file(data, out);
    tooltest::Ran r = tooltest::runAny("space -d 1000 -l roads " + data + " -o " + out + " -update -nln labels");
    ASSERT_EQ(r.rc, 0) << r.err;
    {
        auto ds = openRead(out);
        ASSERT_NE(ds, nullptr);
        EXPECT_EQ(layerNames(*ds), (std::vector<std::string>{"labels", "lakes", "roads", "wells"}));
        EXPECT_EQ(names(ds->GetLayerByName("labels")), (std::vector<std::string>{"A1", "B7", "L3", "K9"}));
        EXPECT_EQ(ds->GetLayerByName("roads")->GetFeatureCount(), 4);
    }
    // Onto a layer that exists: refused, the file as it was.
    const std::string before = slurp(out);
    expectRefusedLeaving("reverse -l roads " + data + " -o " + out + " -update",
                         "has a layer roads already: give -append", out, before);
    EXPECT_FALSE(privateDirectoryLeft(dir));
}

// -append adds after the features there, fields matched by name;
// -overwrite replaces that layer and keeps the others.
TEST_F(OgrOptions, AppendAndOverwriteALayerOfSeveral)
{
    const std::string data = gpkg(), out = at("work.gpkg");
    fs::copy_file(data, out);
    tooltest::Ran r = tooltest::runAny("reverse -l roads -where \"lanes = 1\" " + data + " -o " + out + " -append");
    ASSERT_EQ(r.rc, 0) << r.err;
    {
        auto ds = openRead(out);
        ASSERT_NE(ds, nullptr);
        OGRLayer *roads = ds->GetLayerByName("roads");
        EXPECT_EQ(names(roads), (std::vector<std::string>{"A1", "B7", "L3", "K9", "L3", "K9"}));
        EXPECT_EQ(names(roads, "lanes"), (std::vector<std::string>{"4", "2", "1", "1", "1", "1"}));
    }
    r = tooltest::runAny("reverse -l roads -where \"name = 'B7'\" " + data + " -o " + out + " -overwrite");
    ASSERT_EQ(r.rc, 0) << r.err;
    {
        auto ds = openRead(out);
        EXPECT_EQ(layerNames(*ds), (std::vector<std::string>{"lakes", "roads", "wells"}));
        EXPECT_EQ(names(ds->GetLayerByName("roads")), std::vector<std::string>{"B7"});
        EXPECT_EQ(names(ds->GetLayerByName("lakes")), (std::vector<std::string>{"Lake", "Pond"}));
    }
    EXPECT_FALSE(privateDirectoryLeft(dir));
}

// A GeoPackage given a layer made from another of its own layers: the run
// reads the file in place and updates a copy. One that fails midway (wells
// are points) leaves it as it was.
TEST_F(OgrOptions, UpdateTheGeoPackageItReads)
{
    const std::string data = gpkg();
    tooltest::Ran r = tooltest::runAny("smooth -l roads " + data + " -o " + data + " -update -nln smooth_roads");
    ASSERT_EQ(r.rc, 0) << r.err;
    {
        auto ds = openRead(data);
        ASSERT_NE(ds, nullptr);
        EXPECT_EQ(layerNames(*ds), (std::vector<std::string>{"lakes", "roads", "smooth_roads", "wells"}));
        EXPECT_EQ(names(ds->GetLayerByName("smooth_roads")), names(ds->GetLayerByName("roads")));
    }
    const std::string before = slurp(data);
    expectRefusedLeaving("length -l wells " + data + " -o " + data + " -update -nln well_lengths",
                         "layer wells, feature 1: length needs LINESTRING", data, before);
    // Replacing it whole is still refused.
    expectRefusedLeaving("smooth -l roads " + data + " -o " + data, "source and destination must be different", data,
                         before);
    EXPECT_FALSE(privateDirectoryLeft(dir));
}

// An append that fails midway (a point among the lines, without
// -skipfailures) leaves the GeoPackage exactly as it was, and no private
// copy behind; so does one whose CRS differs from the layer's.
TEST_F(OgrOptions, FailedAppendLeavesTheDataSetAsItWas)
{
    const std::string out = at("work.gpkg");
    fs::copy_file(gpkg(), out);
    const std::string before = slurp(out);
    expectRefusedLeaving("length " + mixed() + " -o " + out + " -append -nln roads",
                         "mixed.geojson, layer mixed, feature 1: length needs LINESTRING", out, before);
    expectRefusedLeaving("length " + shapefile() + " -o " + out + " -append -nln roads", "its CRS differs", out, before);
    EXPECT_FALSE(privateDirectoryLeft(dir));
}

// A Shapefile is one layer: -append adds to it whatever the input layer's
// name, all its files kept together.
TEST_F(OgrOptions, AppendToAShapefile)
{
    const std::string out = at("copy.shp");
    ASSERT_EQ(tooltest::runAny("convert " + shapefile() + " -o " + out).rc, 0);
    const tooltest::Ran r = tooltest::runAny("convert " + shapefile() + " -where \"name = 'L3'\" -o " + out + " -append");
    ASSERT_EQ(r.rc, 0) << r.err;
    auto ds = openRead(out);
    ASSERT_NE(ds, nullptr);
    EXPECT_EQ(names(ds->GetLayer(0)), (std::vector<std::string>{"A1", "B7", "L3", "K9", "L3"}));
    EXPECT_TRUE(fs::exists(at("copy.dbf")) && fs::exists(at("copy.shx")) && fs::exists(at("copy.prj")));
    EXPECT_FALSE(privateDirectoryLeft(dir));
}

TEST_F(OgrOptions, UpdateNeedsAnOutputFileInAnOgrFormat)
{
    for (const char *args : {"-update", "-append -o out.wkt", "-overwrite -f WKT"}) {
        SCOPED_TRACE(args);
        const tooltest::Ran r = tooltest::runAny("reverse " + mixed() + " -l mixed --no-polygons " + args);
        EXPECT_EQ(r.rc, 2);
        EXPECT_NE(r.err.find("-update, -append and -overwrite need"), std::string::npos) << r.err;
    }
}

// ---- -skipfailures on the mixed GeoJSON: the point is named and left out,
// the rest written, the count told, exit status 1

TEST_F(OgrOptions, SkipFailuresLeavesOutWhatCannotBeUsed)
{
    const std::string out = at("lengths.gpkg");
    const tooltest::Ran r = tooltest::runAny("length " + mixed() + " -skipfailures -o " + out);
    EXPECT_EQ(r.rc, 1) << r.err;
    EXPECT_NE(r.err.find("mixed.geojson, layer mixed, feature 1: length needs LINESTRING or MULTILINESTRING (or "
                         "POLYGON, MULTIPOLYGON), got POINT; feature left out"),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("glyphline: 1 feature left out (-skipfailures)"), std::string::npos) << r.err;
    auto ds = openRead(out);
    ASSERT_NE(ds, nullptr);
    EXPECT_EQ(names(ds->GetLayer(0)), (std::vector<std::string>{"path", "field", "paths"}));

    // Without it, the point ends the run and nothing is written.
    fs::remove(out);
    const tooltest::Ran stop = tooltest::runAny("length " + mixed() + " -o " + out);
    EXPECT_EQ(stop.rc, 2);
    EXPECT_FALSE(fs::exists(out));
}

// ---- polygons: each ring a closed line, in and out; --no-polygons refuses them

TEST_F(OgrOptions, PolygonRingsAreTheLines)
{
    tooltest::Ran r = tooltest::runAny("reverse -l lakes " + gpkg() + " -f WKT");
    ASSERT_EQ(r.rc, 0) << r.err;
    EXPECT_EQ(r.out,
              "MULTILINESTRING ((8.3 50.3, 8.3 50.4, 8.4 50.4, 8.4 50.3, 8.3 50.3), (8.33 50.33, 8.35 50.35, "
              "8.33 50.35, 8.33 50.33))\n"
              "MULTILINESTRING ((9.1 51.1, 9.11 51.11, 9.11 51.1, 9.1 51.1))\n");
    // Smoothed, every ring stays closed on its own first vertex.
    const std::string out = at("smooth_lakes.gpkg");
    r = tooltest::runAny("smooth -l lakes " + gpkg() + " -o " + out);
    ASSERT_EQ(r.rc, 0) << r.err;
    auto ds = openRead(out);
    ASSERT_NE(ds, nullptr);
    OGRLayer *layer = ds->GetLayer(0);
    EXPECT_EQ(wkbFlatten(layer->GetGeomType()), wkbMultiLineString);
    std::unique_ptr<OGRFeature> lake(layer->GetNextFeature());
    ASSERT_NE(lake, nullptr);
    const OGRMultiLineString *rings = lake->GetGeometryRef()->toMultiLineString();
    ASSERT_EQ(rings->getNumGeometries(), 2);
    const OGRLineString *outer = rings->getGeometryRef(0), *island = rings->getGeometryRef(1);
    EXPECT_GT(outer->getNumPoints(), 5);
    for (const OGRLineString *ringLine : {outer, island}) {
        OGRPoint a, b;
        ringLine->StartPoint(&a);
        ringLine->EndPoint(&b);
        EXPECT_TRUE(a.Equals(&b));
    }
    OGRPoint start;
    island->StartPoint(&start);
    EXPECT_EQ(start.getX(), 8.33);
    EXPECT_EQ(start.getY(), 50.33);

    r = tooltest::runAny("reverse -l lakes --no-polygons " + gpkg());
    EXPECT_EQ(r.rc, 2);
    EXPECT_NE(r.err.find("layer lakes, feature 1: reverse needs LINESTRING or MULTILINESTRING, got POLYGON"),
              std::string::npos)
        << r.err;
}

// ---- -progress and -q

TEST_F(OgrOptions, ProgressAndQuiet)
{
    // Standard error is no terminal here: -progress writes the tens.
    tooltest::Ran r = tooltest::runAny("reverse -l roads " + gpkg() + " -progress -o " + at("p.gpkg"));
    ASSERT_EQ(r.rc, 0) << r.err;
    EXPECT_NE(r.err.find("0...10...20...30...40...50...60...70...80...90...100 - done."), std::string::npos) << r.err;
    // A warning during the run starts on a line of its own.
    r = tooltest::runAny("length " + mixed() + " -skipfailures -progress -o " + at("q.gpkg"));
    EXPECT_EQ(r.rc, 1);
    EXPECT_NE(r.err.find("\nglyphline: warning: "), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("0...10glyphline"), std::string::npos) << r.err;
    for (const std::string &line : tooltest::lines(r.err))
        if (line.find("warning") != std::string::npos) {
            EXPECT_EQ(line.rfind("glyphline: warning: ", 0), 0u) << line;
        }

    // -q: no warnings (a CRS-less input of small numbers warns otherwise),
    // no progress; the result unchanged.
    const std::string wkt = "\"LINESTRING (0 0, 3 4)\"";
    const tooltest::Ran loud = tooltest::runAny("length " + wkt);
    const tooltest::Ran quiet = tooltest::runAny("length -q -progress " + wkt);
    EXPECT_NE(loud.err.find("has no CRS"), std::string::npos);
    EXPECT_EQ(quiet.rc, 0);
    EXPECT_EQ(quiet.err, "");
    EXPECT_EQ(quiet.out, loud.out);
}

// GDAL's own messages about the output name the file the user named, not
// the private directory it is written in until complete.
TEST_F(OgrOptions, GdalMessagesNameTheUsersPath)
{
    const std::string out = at("named.gpkg");
    const tooltest::Ran r = tooltest::runAny("reverse \"LINESTRING (0 0, 1 1)\" -o " + out + " -lco NO_SUCH_OPTION=1");
    ASSERT_EQ(r.rc, 0) << r.err;
    EXPECT_NE(r.err.find("glyphline: warning: (GDAL) dataset " + out + " does not support layer creation option "
                         "NO_SUCH_OPTION"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(r.err.find(".glyphline-tmp"), std::string::npos) << r.err;
}

}  // namespace
