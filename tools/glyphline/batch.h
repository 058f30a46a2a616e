// Many great-circle cases in one run: each feature of a layer OGR reads (a
// CSV's rows, or the points of a GeoPackage, GeoJSON, Shapefile, ...) is
// one case, and its four values come from columns named
//
//   lon1,lat1,lon2,lat2            course
//   lon,lat,distance,course        destination
//
// matched without regard to case, among any other columns. When the layer
// has no columns for the start (lon1,lat1 or lon,lat), each feature's point
// geometry is the start and only the other two values are columns. A CSV
// without a header row (OGR takes a first row with any number in it for
// data) has OGR's column names field_1, field_2, ...: its first four
// columns are then taken in the order above. Degrees throughout, longitude east positive, distance in degrees
// of arc.
#pragma once

#include <array>
#include <stdexcept>
#include <string>
#include <utility>

#include <ogr_feature.h>
#include <ogr_spatialref.h>

namespace gltool {

// A layer or a feature that cannot be used (exit status 2). The message
// names the feature and the column: "cases.csv, layer cases, feature 12:
// column lat1: latitude outside -90..90: 95".
struct BatchError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The single-case commands use these too, so that a batch and a single case
// give the same digits. (The library's glyphline::courseDegrees and
// glyphline::destinationDegrees.)
double courseDegrees(double lon1, double lat1, double lon2, double lat2);
std::pair<double, double> destinationDegrees(double lon, double lat, double distance, double course);

enum class BatchKind { Course, Destination };

// The names of a case's four values, in order.
const std::array<const char *, 4> &batchNames(BatchKind kind);

// Where each of a case's four values comes from in one layer.
class BatchReader {
public:
    // `layer` names the layer in messages ("cases.csv, layer cases"). A
    // layer without the columns needed, or whose point geometry would be the
    // start but whose CRS is projected, is a BatchError.
    BatchReader(BatchKind kind, const OGRFeatureDefn &defn, const OGRSpatialReference *crs,
                const std::string &layer);

    // The four values of one feature, checked: finite numbers, latitudes
    // within -90..90. `where` names the feature in a BatchError.
    std::array<double, 4> read(const OGRFeature &f, const std::string &where) const;

    // True when the start is each feature's point geometry.
    bool startFromGeometry() const { return fromGeometry_; }
    // The field read for each value; -1 for the two taken from the geometry.
    int field(std::size_t k) const { return field_[k]; }

private:
    BatchKind kind_;
    std::array<int, 4> field_{-1, -1, -1, -1};
    std::array<std::string, 4> shown_;  // the column as the layer names it, for messages
    bool fromGeometry_ = false;
};

}  // namespace gltool
