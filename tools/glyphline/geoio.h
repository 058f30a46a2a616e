// Reading and writing the geometries GIS people have: WKT, GeoJSON and CSV.
#pragma once

#include <cstdint>
#include <istream>
#include <memory>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "glyphline.h"

namespace gltool {

using Line = std::vector<PtXY>;

// A bad input or argument: reported as one line on stderr, exit status 2.
struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

enum class Format { Auto, Wkt, GeoJson, Csv };

Format parseFormat(const std::string &name);

// v with the given number of significant digits, as every output writes it.
std::string formatNumber(double v, int precision = 12);

// One input geometry: its kind as WKT names it and its lines (a point is a
// line of one vertex). `where` says where it came from, for messages.
struct Geometry {
    std::string kind;  // LINESTRING, MULTILINESTRING, POINT, MULTIPOINT, ...
    std::vector<Line> lines;
    std::string where;
};

// Reads geometries one at a time from WKT (one per line), GeoJSON (a
// geometry, Feature or FeatureCollection, or one of those per line) or CSV
// (x,y rows; a blank row starts a new line).
class GeometryReader {
public:
    virtual ~GeometryReader() = default;
    virtual bool next(Geometry &g) = 0;
};

// `source` is WKT text, a file name, or "-" for standard input.
std::unique_ptr<GeometryReader> openInput(const std::string &source, Format format);

// Writes result geometries in the chosen format.
class GeometryWriter {
public:
    GeometryWriter(std::ostream &out, Format format, int precision);
    ~GeometryWriter();
    void lineString(const Line &line, const std::string &propertiesJson = "{}");
    void multiLineString(const std::vector<Line> &lines, const std::string &propertiesJson = "{}");
    void multiPoint(const Line &points, const std::string &propertiesJson = "{}");
    void point(const std::optional<PtXY> &p, const std::string &propertiesJson = "{}");
    void finish();

private:
    void beginFeature();
    std::string number(double v) const { return formatNumber(v, precision_); }
    std::string coords(const Line &line) const;
    std::ostream &out_;
    Format format_;
    int precision_;
    bool first_ = true;
    bool finished_ = false;
    bool csvHeader_ = false;
};

}  // namespace gltool
