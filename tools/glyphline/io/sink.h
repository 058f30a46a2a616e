// Where the results go: any vector format OGR writes (chosen by -f or by the
// output file's extension, as ogr2ogr chooses), or WKT text, one geometry
// per line (the default on standard output). Each output feature carries the
// attributes of the input feature it came from and the command's own result
// fields; the coordinate reference system passes through unchanged, or the
// coordinates are reprojected (-t_srs). An existing output is replaced, or
// updated as OutputMode says.
#pragma once

#include <memory>
#include <ostream>
#include <string>
#include <variant>
#include <vector>

#include <ogr_core.h>
#include <ogr_spatialref.h>

#include "shape.h"
#include "source.h"

class GDALDataset;
class OGRLayer;

namespace gltool {

// What happens to an output data set that exists already, as ogr2ogr's
// options say: replaced whole (the default), or updated: a layer added to
// it (-update), features added to its layer of that name (-append), or
// that layer replaced (-overwrite). An update is made on a copy that
// replaces the data set only when complete, so a run that fails leaves it
// as it was.
enum class OutputMode { Replace, Update, Append, Overwrite };

struct OutputOptions {
    std::string output;            // -o: the file; empty for standard output
    std::string format;            // -f: an OGR driver name, or WKT
    int precision = 0;             // -p: significant digits of text numbers; 0 for exact
    std::string layerName;         // -nln: the output layer's name; the input layer's by default
    std::vector<std::string> lco;  // -lco NAME=VALUE
    std::vector<std::string> dsco; // -dsco NAME=VALUE
    std::string targetCrs;         // -t_srs: the CRS the output's coordinates are reprojected to
    bool update = false, append = false, overwrite = false;  // -update, -append, -overwrite
    OutputMode mode() const
    {
        return overwrite ? OutputMode::Overwrite : append ? OutputMode::Append
                           : update ? OutputMode::Update : OutputMode::Replace;
    }
};

// A result field a command adds to each feature.
struct ResultField {
    std::string name;
    OGRFieldType type;                  // OFTInteger, OFTInteger64, OFTReal or OFTString
    OGRFieldSubType subtype = OFSTNone; // OFSTBoolean for a flag (an OFTInteger of 0 or 1)
};

// A result field's value; monostate writes a null field.
using FieldValue = std::variant<std::monostate, long long, double, std::string>;

// The name of the OGR driver the options choose (by -f, else by the output
// file's extension), or "" for WKT text; a UsageError when none fits.
std::string outputDriverName(const OutputOptions &options);

class AtomicOutput;

class FeatureSink {
public:
    // `source` gives the attribute fields to carry (unless copyAttributes is
    // false), the CRS and the default layer name; `type` is the output
    // layer's geometry type.
    FeatureSink(const OutputOptions &options, FeatureSource &source, OGRwkbGeometryType type,
                std::vector<ResultField> fields, bool copyAttributes = true);
    ~FeatureSink();
    FeatureSink(const FeatureSink &) = delete;
    FeatureSink &operator=(const FeatureSink &) = delete;

    // True when writing WKT text.
    bool isText() const { return text_ != nullptr; }
    int precision() const { return options_.precision; }

    // How a feature reads as WKT text: by default its geometry alone. A
    // command whose results are numbers or words says which result fields
    // come first, separated by spaces (a null one as nothing), whether the
    // geometry follows, and what separates the two ("\n" or " ").
    void setTextLayout(std::vector<std::size_t> values, bool geometry, std::string between = " ");
    // The output layer's geometry type, as the command gave it.
    OGRwkbGeometryType geometryType() const { return type_; }

    // Writes one feature: `from`'s attributes (null for none), the shape as
    // its geometry, then the result fields' values in their order.
    void write(const InFeature *from, const Shape &shape, const std::vector<FieldValue> &values = {});
    // The same with an OGR geometry as it is (convert passes through kinds
    // the commands do not take).
    void write(const InFeature *from, const OGRGeometry *geometry, const std::vector<FieldValue> &values = {});

    // Finishes the output; a file appears under its name only now.
    void commit();

private:
    void writeShape(const InFeature *from, const Shape &shape, const std::vector<FieldValue> &values);
    void writeGeometry(const InFeature *from, const OGRGeometry *geometry, const std::vector<FieldValue> &values);
    void writeText(const std::string &wkt, const std::vector<FieldValue> &values);
    std::unique_ptr<OGRGeometry> reprojected(const OGRGeometry &g, const InFeature *from) const;
    void openLayer(FeatureSource &source, OGRwkbGeometryType type, bool csvWkt, char **lco);
    void writeFeature(const InFeature *from, std::unique_ptr<OGRGeometry> geometry, const std::vector<FieldValue> &values);
    OutputOptions options_;
    OGRwkbGeometryType type_;
    std::unique_ptr<AtomicOutput> file_;
    std::vector<std::string> replaced_;  // the files of the data set the output replaces
    std::unique_ptr<std::ostream> ownedText_;
    std::ostream *text_ = nullptr;
    std::string pendingWkt_;          // CSV: the WKT column of the feature being written
    GDALDataset *ds_ = nullptr;
    OGRLayer *layer_ = nullptr;
    std::vector<int> fieldMap_;       // input field index -> output field index, -1 when left out
    std::vector<int> resultIndex_;    // result field -> output field index
    int wktField_ = -1;               // CSV: the column our exact WKT goes into
    bool realsAsText_ = false;        // CSV: real result fields written by formatNumber
    bool dropsEmpty_ = false;         // FlatGeobuf: holds no feature without geometry
    long long written_ = 0, leftOut_ = 0;
    std::string firstLeftOut_;
    bool inTransaction_ = false;      // features are written in transactions of kTransactionSize
    long long pending_ = 0;
    static constexpr long long kTransactionSize = 100000;
    std::vector<ResultField> fields_;
    std::vector<std::size_t> textValues_;  // setTextLayout
    bool textGeometry_ = true;
    std::string textBetween_;
    std::unique_ptr<OGRSpatialReference> target_;      // -t_srs
    std::unique_ptr<OGRCoordinateTransformation> toTarget_;
    bool appending_ = false;  // -append to a layer that was there
};

}  // namespace gltool
