/*
 * Converts OGR geometries to runs of x, y points and back, and writes those runs as WKT.
 * shapeFromOgr sets the kind that shapeToOgr and shapeWkt later switch on, and that kind decides
 * how the parts are read. NaN is refused on the way in, while infinities pass and are left to
 * allFinite(). Nothing is shared between calls.
 */
#include "shape.h"

#include <cmath>

#include "errors.h"
#include "numbers.h"

namespace gltool {

const char *kindName(GeomKind kind)
{
    switch (kind) {
    case GeomKind::Empty:
        return "EMPTY";
    case GeomKind::Point:
        return "POINT";
    case GeomKind::LineString:
        return "LINESTRING";
    case GeomKind::MultiPoint:
        return "MULTIPOINT";
    case GeomKind::MultiLineString:
        return "MULTILINESTRING";
    case GeomKind::Other:
        break;
    }
    return "OTHER";
}

// True for a shape without parts, so also for Empty and Other.
bool Shape::allFinite() const
{
    for (const Line &l : parts)
        for (const PtXY &p : l)
            if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
    return true;
}

namespace {

Line lineFrom(const OGRSimpleCurve &c)
{
    Line out(static_cast<std::size_t>(c.getNumPoints()));
    for (int i = 0; i < c.getNumPoints(); ++i) out[static_cast<std::size_t>(i)] = PtXY{c.getX(i), c.getY(i)};
    return out;
}

void requireNumbers(const Shape &s, const std::string &where)
{
    for (const Line &l : s.parts)
        for (const PtXY &p : l)
            if (std::isnan(p.x) || std::isnan(p.y))
                throw InputError(where + ": a coordinate is not a number (NaN)");
}

}  // namespace

Shape shapeFromOgr(const OGRGeometry *g, const std::string &where)
{
    Shape s;
    // An empty geometry loses its type here: an empty line string becomes Empty, not LineString.
    if (!g || g->IsEmpty()) return s;
    // wkbFlatten drops the Z and M flags, so a 3D point takes the same case as a flat one.
    switch (wkbFlatten(g->getGeometryType())) {
    case wkbPoint: {
        const auto *p = g->toPoint();
        s.kind = GeomKind::Point;
        s.parts.push_back(Line{PtXY{p->getX(), p->getY()}});
        break;
    }
    case wkbLineString:
        s.kind = GeomKind::LineString;
        s.parts.push_back(lineFrom(*g->toLineString()));
        break;
    case wkbMultiPoint: {
        s.kind = GeomKind::MultiPoint;
        Line pts;
        // An empty member has no position to copy, so the part can hold fewer points than the
        // multipoint has members.
        for (const OGRPoint *p : *g->toMultiPoint())
            if (!p->IsEmpty()) pts.push_back(PtXY{p->getX(), p->getY()});
        s.parts.push_back(std::move(pts));
        break;
    }
    case wkbMultiLineString:
        s.kind = GeomKind::MultiLineString;
        for (const OGRLineString *l : *g->toMultiLineString()) s.parts.push_back(lineFrom(*l));
        break;
    // Other leaves with no parts, so there are no coordinates for requireNumbers to look at.
    default:
        s.kind = GeomKind::Other;
        return s;
    }
    requireNumbers(s, where);
    return s;
}

std::unique_ptr<OGRGeometry> shapeToOgr(const Shape &s)
{
    auto line = [](const Line &l) {
        auto ls = std::make_unique<OGRLineString>();
        // FALSE skips zeroing the new points, since the loop sets every one of them.
        ls->setNumPoints(static_cast<int>(l.size()), FALSE);
        for (std::size_t i = 0; i < l.size(); ++i) ls->setPoint(static_cast<int>(i), l[i].x, l[i].y);
        return ls;
    };
    switch (s.kind) {
    case GeomKind::Point:
        if (s.parts.empty() || s.parts[0].empty()) return std::make_unique<OGRPoint>();
        return std::make_unique<OGRPoint>(s.parts[0][0].x, s.parts[0][0].y);
    case GeomKind::LineString:
        return s.parts.empty() ? std::make_unique<OGRLineString>() : line(s.parts[0]);
    case GeomKind::MultiPoint: {
        auto mp = std::make_unique<OGRMultiPoint>();
        // addGeometryDirectly takes ownership of the new point, so nothing here deletes it.
        for (const Line &l : s.parts)
            for (const PtXY &p : l) mp->addGeometryDirectly(new OGRPoint(p.x, p.y));
        return mp;
    }
    case GeomKind::MultiLineString: {
        auto ml = std::make_unique<OGRMultiLineString>();
        // release() hands the line over to the collection, which frees it from then on.
        for (const Line &l : s.parts) ml->addGeometryDirectly(line(l).release());
        return ml;
    }
    case GeomKind::Empty:
    case GeomKind::Other:
        break;
    }
    // Empty gives null as Other does, so callers must test the result before using it.
    return nullptr;
}

namespace {

// The points (1, 2) and (3.5, 4) give "(1 2, 3.5 4)" at the default precision.
std::string coordList(const Line &l, int precision)
{
    std::string s = "(";
    for (std::size_t i = 0; i < l.size(); ++i) {
        if (i) s += ", ";
        s += formatNumber(l[i].x, precision) + " " + formatNumber(l[i].y, precision);
    }
    return s + ")";
}

}  // namespace

std::string shapeWkt(const Shape &s, int precision)
{
    // Kinds other than MultiLineString keep their coordinates in parts[0], so that part decides
    // whether they are empty; the test of parts comes first because parts[0] may not exist.
    const bool empty = s.parts.empty() || (s.kind != GeomKind::MultiLineString && s.parts[0].empty());
    switch (s.kind) {
    case GeomKind::Point:
        return empty ? "POINT EMPTY" : "POINT " + coordList(s.parts[0], precision);
    case GeomKind::LineString:
        return empty ? "LINESTRING EMPTY" : "LINESTRING " + coordList(s.parts[0], precision);
    case GeomKind::MultiPoint: {
        if (empty) return "MULTIPOINT EMPTY";
        std::string w = "MULTIPOINT (";
        // Each point goes through coordList as a line of one vertex, which gives it its own
        // parentheses: "MULTIPOINT ((1 2), (3 4))".
        for (std::size_t i = 0; i < s.parts[0].size(); ++i)
            w += (i ? ", " : "") + coordList(Line{s.parts[0][i]}, precision);
        return w + ")";
    }
    case GeomKind::MultiLineString: {
        if (empty) return "MULTILINESTRING EMPTY";
        std::string w = "MULTILINESTRING (";
        for (std::size_t i = 0; i < s.parts.size(); ++i) w += (i ? ", " : "") + coordList(s.parts[i], precision);
        return w + ")";
    }
    case GeomKind::Empty:
    case GeomKind::Other:
        break;
    }
    // The text for a shape without a kind of its own to name, the same as
    // FeatureSink::writeGeometry writes for a null geometry.
    return "GEOMETRYCOLLECTION EMPTY";
}

}  // namespace gltool
