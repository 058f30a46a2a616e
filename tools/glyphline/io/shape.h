// Geometries as the library's routines take them: runs of PtXY.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <ogr_geometry.h>

#include "glyphline.h"

namespace gltool {

using Line = std::vector<PtXY>;

// The geometry kinds the commands work on. Anything else OGR reads (polygons,
// collections, curves) is Other: passed through by convert, refused by the
// commands that need lines.
enum class GeomKind { Empty, Point, LineString, MultiPoint, MultiLineString, Other };

const char *kindName(GeomKind kind);

// A geometry's kind and its coordinates in x, y: a point is a part of one
// vertex, a multipoint one part of all its points. Z and M are not kept.
struct Shape {
    GeomKind kind = GeomKind::Empty;
    std::vector<Line> parts;

    bool isLines() const { return kind == GeomKind::LineString || kind == GeomKind::MultiLineString; }
    bool allFinite() const;
};

// The kind and coordinates of an OGR geometry (null gives Empty). `where`
// names the feature for the message when a coordinate is NaN, which no
// command can take.
Shape shapeFromOgr(const OGRGeometry *g, const std::string &where);

// An OGR geometry of the shape's kind (Other cannot be converted back).
std::unique_ptr<OGRGeometry> shapeToOgr(const Shape &s);

// The WKT of a shape, numbers in formatNumber's shortest round-trip form or
// with `precision` significant digits. Written here rather than by OGR,
// whose WKT export prints values below 1 in fixed notation with at most
// 15 digits, so that 1e-20 comes back as 0.
std::string shapeWkt(const Shape &s, int precision = 0);

}  // namespace gltool
