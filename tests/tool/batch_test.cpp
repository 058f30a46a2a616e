// Where a batch's four values come from in a layer, and which features are
// refused, on layers built in memory as OGR's drivers hand them over: a CSV's
// columns as text, a GeoPackage's as reals, point geometries.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include <ogr_feature.h>
#include <ogr_geometry.h>
#include <ogr_spatialref.h>

#include "batch.h"

namespace {

using gltool::BatchError;
using gltool::BatchKind;
using gltool::BatchReader;

// A layer's fields, all of one type, and whether it has a geometry field.
struct Layer {
    std::shared_ptr<OGRFeatureDefn> defn;

    Layer(const std::vector<const char *> &names, OGRFieldType type = OFTString, bool geometry = false)
        : defn(new OGRFeatureDefn("cases"), [](OGRFeatureDefn *d) { d->Release(); })
    {
        defn->Reference();
        if (!geometry) defn->SetGeomType(wkbNone);
        for (const char *n : names) {
            OGRFieldDefn f(n, type);
            defn->AddFieldDefn(&f);
        }
    }

    // A feature with these values as text (set as the field's type reads
    // them; nullptr leaves a field null) and this geometry as WKT.
    std::unique_ptr<OGRFeature> feature(const std::vector<const char *> &values, const char *wkt = nullptr) const
    {
        auto f = std::make_unique<OGRFeature>(defn.get());
        for (std::size_t i = 0; i < values.size(); ++i)
            if (values[i]) f->SetField(static_cast<int>(i), values[i]);
        if (wkt) {
            OGRGeometry *g = nullptr;
            OGRGeometryFactory::createFromWkt(wkt, nullptr, &g);
            f->SetGeometryDirectly(g);
        }
        return f;
    }
};

std::array<double, 4> read(BatchKind kind, const Layer &layer, const std::vector<const char *> &values,
                           const char *wkt = nullptr)
{
    const BatchReader r(kind, *layer.defn, nullptr, "cases.csv, layer cases");
    return r.read(*layer.feature(values, wkt), "cases.csv, layer cases, feature 1");
}

// Columns are found by name in any case, among others and in any order;
// their text is read to the last bit.
TEST(BatchReader, ColumnsByNameAmongOthers)
{
    const Layer csv({"name", "LAT2", "lon2", "Lat1", "note", "lon1"});
    EXPECT_EQ(read(BatchKind::Course, csv, {"a, b", "0.1", "-1e-20", " +45.5 ", "x", "1.7976931348623157e308"}),
              (std::array<double, 4>{1.7976931348623157e308, 45.5, -1e-20, 0.1}));
    const Layer dest({"course", "Distance", "id", "LAT", "Lon"});
    EXPECT_EQ(read(BatchKind::Destination, dest, {"291.79", "50", "7", "48.86", "2.35"}),
              (std::array<double, 4>{2.35, 48.86, 50, 291.79}));
}

// A GeoPackage or Shapefile hands its numbers over as reals or integers.
TEST(BatchReader, NumericFields)
{
    const Layer real({"lon1", "lat1", "lon2", "lat2"}, OFTReal);
    EXPECT_EQ(read(BatchKind::Course, real, {"0.1", "-89.99999999999999", "3", "4"}),
              (std::array<double, 4>{0.1, -89.99999999999999, 3, 4}));
    const Layer integer({"lon", "lat", "distance", "course"}, OFTInteger64);
    EXPECT_EQ(read(BatchKind::Destination, integer, {"-180", "90", "9007199254740992", "0"}),
              (std::array<double, 4>{-180, 90, 9007199254740992.0, 0}));
}

// A CSV without a header: OGR names its columns field_1, field_2, ...; the
// first four are the case, in order, and the rest pass through.
TEST(BatchReader, HeaderlessCsvTakesTheFirstFourColumns)
{
    const Layer csv({"field_1", "field_2", "field_3", "field_4", "field_5"});
    EXPECT_EQ(read(BatchKind::Course, csv, {"1", "2", "3", "4", "extra"}), (std::array<double, 4>{1, 2, 3, 4}));
}

// Without columns for the start, the point geometry is the start: x is
// the longitude, y the latitude.
TEST(BatchReader, PointGeometryIsTheStart)
{
    const Layer course({"name", "lon2", "lat2"}, OFTString, true);
    EXPECT_EQ(read(BatchKind::Course, course, {"Paris", "-74.01", "40.71"}, "POINT (2.35 48.86)"),
              (std::array<double, 4>{2.35, 48.86, -74.01, 40.71}));
    const Layer dest({"distance", "course"}, OFTReal, true);
    EXPECT_EQ(read(BatchKind::Destination, dest, {"50", "291.79"}, "POINT Z (-0.5 -90 12)"),
              (std::array<double, 4>{-0.5, -90, 50, 291.79}));
    // Columns for the start win over the geometry.
    const Layer both({"lon", "lat", "distance", "course"}, OFTString, true);
    EXPECT_EQ(read(BatchKind::Destination, both, {"1", "2", "3", "4"}, "POINT (10 20)"),
              (std::array<double, 4>{1, 2, 3, 4}));
}

// Every refusal names the feature and the column, and says why.
TEST(BatchReader, BadValuesNameTheFeatureAndColumn)
{
    const Layer course({"lon1", "lat1", "lon2", "lat2"});
    const Layer dest({"lon", "lat", "distance", "course"});
    const Layer headerless({"field_1", "field_2", "field_3", "field_4"});
    const Layer points({"lon2", "lat2"}, OFTReal, true);
    struct Case {
        BatchKind kind;
        const Layer &layer;
        std::vector<const char *> values;
        const char *wkt;
        const char *message;
    };
    const char *feature = "cases.csv, layer cases, feature 1: ";
    const Case cases[] = {
        {BatchKind::Course, course, {"0", "95", "10", "10"}, nullptr, "column lat1: latitude outside -90..90: 95"},
        {BatchKind::Course, course, {"0", "0", "10", "-90.5"}, nullptr, "column lat2: latitude outside -90..90: -90.5"},
        {BatchKind::Destination, dest, {"0", "-91", "1", "1"}, nullptr, "column lat: latitude outside -90..90: -91"},
        // A CSV without a header: the column and the value it stands for.
        {BatchKind::Course, headerless, {"0", "91", "1", "1"}, nullptr, "column field_2 (lat1): latitude outside"},
        {BatchKind::Course, course, {"0", "0", "x", "4"}, nullptr, "column lon2: not a finite number: x"},
        {BatchKind::Course, course, {"0", "0", "1 2", "4"}, nullptr, "column lon2: not a finite number: 1 2"},
        {BatchKind::Course, course, {"0", "0", "nan", "4"}, nullptr, "column lon2: not a finite number: nan"},
        {BatchKind::Destination, dest, {"0", "0", "inf", "4"}, nullptr, "column distance: not a finite number: inf"},
        {BatchKind::Destination, dest, {"0", "0", "1", ""}, nullptr, "column course: not a finite number: (empty)"},
        {BatchKind::Destination, dest, {"0", "0", "1", nullptr}, nullptr, "column course: not a finite number: (empty)"},
        {BatchKind::Course, points, {"1", "2"}, "POINT (0 95)", "the point's y (lat1): latitude outside -90..90: 95"},
        {BatchKind::Course, points, {"1", "2"}, nullptr, "no point (the start, lon1,lat1)"},
        {BatchKind::Course, points, {"1", "2"}, "POINT EMPTY", "no point (the start, lon1,lat1)"},
        {BatchKind::Course, points, {"1", "2"}, "LINESTRING (0 0, 1 1)", "must be a POINT, got LINESTRING"},
    };
    for (const Case &c : cases) {
        try {
            const auto v = read(c.kind, c.layer, c.values, c.wkt);
            ADD_FAILURE() << c.message << ": accepted as " << v[0] << " " << v[1] << " " << v[2] << " " << v[3];
        } catch (const BatchError &e) {
            EXPECT_EQ(std::string(e.what()).rfind(feature, 0), 0u) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

// A layer without the columns a case needs is refused before any feature.
TEST(BatchReader, MissingColumnsAreNamed)
{
    OGRSpatialReference utm;
    utm.importFromEPSG(32633);
    OGRSpatialReference wgs84;
    wgs84.importFromEPSG(4326);
    struct Case {
        BatchKind kind;
        Layer layer;
        const OGRSpatialReference *crs;
        const char *message;
    };
    const Case cases[] = {
        {BatchKind::Course, Layer({"lon1", "lat1", "lon2"}), nullptr, "cases.csv, layer cases: no column lat2;"},
        {BatchKind::Course, Layer({"lon1", "lon2", "lat2"}), nullptr, "no column lat1;"},
        // Half a start is not made up from the geometry.
        {BatchKind::Course, Layer({"lat1", "lon2", "lat2"}, OFTString, true), nullptr, "no column lon1;"},
        {BatchKind::Course, Layer({"lon2", "lat2"}), nullptr, "no column lon1; course needs the columns lon1,lat1,lon2,lat2"},
        {BatchKind::Destination, Layer({"lon", "lat", "dist", "course"}), nullptr, "no column distance;"},
        {BatchKind::Destination, Layer({"field_1", "field_2", "field_3"}), nullptr, "no column lon;"},
        {BatchKind::Destination, Layer({"distance", "course"}, OFTReal, true), &utm,
         "the points' CRS (WGS 84 / UTM zone 33N) is not longitude and latitude"},
    };
    for (const Case &c : cases) {
        try {
            BatchReader r(c.kind, *c.layer.defn, c.crs, "cases.csv, layer cases");
            ADD_FAILURE() << c.message << ": accepted";
        } catch (const BatchError &e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
    // Points in longitude and latitude are taken.
    EXPECT_NO_THROW(BatchReader(BatchKind::Destination, *Layer({"distance", "course"}, OFTReal, true).defn, &wgs84,
                                "cases.csv, layer cases"));
}

}  // namespace
