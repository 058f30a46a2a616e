// Where the features come from: any vector data set OGR reads (a path, or
// standard input), a file of WKT lines, or WKT text given as the argument.
// Features are read one at a time, so memory stays bounded by the largest.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <ogr_feature.h>
#include <ogr_spatialref.h>

#include "shape.h"

namespace gltool {

// What an error OGR reports while reading a feature does. Fail ends the
// run naming the file and the feature (the default: a damaged file would
// otherwise lose geometry without a word); Skip, for an option such as
// ogr2ogr's -skipfailures, tells it as a warning and leaves the feature out.
enum class ReadErrors { Fail, Skip };

struct InputOptions {
    std::string input = "-";               // a path, "-" for standard input, or WKT text
    bool wkt = false;                      // --wkt: the argument is WKT text even if a file has that name
    std::string layer;                     // -l: the layer to read
    std::string layerOption = "-l";        // the option that names it, for messages
    std::string driver;                    // -if: the OGR driver to try (or WKT)
    std::vector<std::string> openOptions;  // -oo NAME=VALUE
    // A CSV read as a table: its columns as text, exactly as written, and no
    // geometry made from x/y columns (a WKT column still gives one, and -oo
    // options still apply). Otherwise a CSV's x/y or WKT columns are its
    // geometry and the other columns get the types their values have.
    bool csvAsTable = false;
    // With csvAsTable: columns that hold numbers are read as numbers (for
    // an output with typed fields); the geometry is still none.
    bool csvTypes = false;
    // -a_srs / -s_srs: the CRS of the input's coordinates, in any form GDAL
    // takes (EPSG:4326, WKT, PROJ), in place of the one the input declares or
    // for an input that declares none. The output carries it.
    std::string assignCrs;
    std::string assignOption = "-a_srs";   // the option that named it, for messages
    ReadErrors readErrors = ReadErrors::Fail;
    // Which features are read, as ogr2ogr chooses them: -where, an OGR SQL
    // condition on the attributes; -sql, a statement whose result is the
    // layer read (in -dialect: OGRSQL, SQLITE, or the data source's own);
    // -spat xmin ymin xmax ymax, features whose geometry meets the
    // rectangle (in the input's coordinates).
    std::string where;
    std::string sql;
    std::string dialect;
    std::vector<double> spat;
};

// One input feature: its OGR feature (attributes, and the geometry as read)
// and that geometry as the library's routines take it.
struct InFeature {
    OGRFeatureUniquePtr ogr;
    Shape shape;
    std::string where;  // "contours.gpkg, layer contours, feature 12", for messages
};

class FeatureSource {
public:
    // Opens the input as the options say; an InputError says what was tried
    // when it cannot be read.
    static std::unique_ptr<FeatureSource> open(const InputOptions &options);
    virtual ~FeatureSource() = default;

    // The next feature; false at the end. A source that ends without any
    // feature is an InputError: every command needs something to work on.
    bool next(InFeature &f);

    // The attribute fields every feature has.
    virtual OGRFeatureDefn &schema() = 0;
    // The coordinate reference system, or null when the source has none:
    // the one -a_srs assigned, else the one the input declares.
    const OGRSpatialReference *crs() const { return assigned_ ? assigned_.get() : nativeCrs(); }
    // Takes `definition` as the CRS of the coordinates; a UsageError naming
    // `option` when GDAL does not know it.
    void assignCrs(const std::string &definition, const std::string &option);
    // The layer's declared geometry type (wkbUnknown when it may vary).
    virtual OGRwkbGeometryType geometryType() const = 0;
    // How many features there are, when known without reading them all; -1
    // otherwise.
    virtual long long countHint() = 0;
    // The bounds of all the features' coordinates (x = longitude for
    // geographic data), read before the first feature; false when the source
    // cannot tell (WKT text has no CRS, so nothing asks it).
    virtual bool extent(OGREnvelope &) { return false; }
    // True when -where, -sql and -spat apply (a data set OGR reads).
    virtual bool filters() const { return false; }

    // The bounds of the coordinates of the features read so far (x then y);
    // false before any coordinate was read.
    bool boundsSoFar(OGREnvelope &env) const;

    const std::string &name() const { return name_; }            // the file, or <stdin>, <argument>
    const std::string &layerName() const { return layerName_; }  // as OGR names it, or the file's stem

protected:
    virtual bool fetch(InFeature &f) = 0;
    virtual const OGRSpatialReference *nativeCrs() const = 0;
    std::string name_;
    std::string layerName_;

private:
    long long read_ = 0;
    std::unique_ptr<OGRSpatialReference> assigned_;
    OGREnvelope bounds_;
    bool haveBounds_ = false;
};

}  // namespace gltool
