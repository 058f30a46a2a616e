// intersect: two segments or lines, with a graded result code.
#include <cmath>
#include <memory>

#include "pipeline.h"
#include <glyphline/plane.hpp>
#include "crossings.h"
#include "io/messages.h"
#include "geodetic.h"
#include "svg.h"

namespace gltool {

namespace {

struct IntersectOptions {
    IoOptions io;
    std::string crs;
    // An empty input here is what makes intersect compare two single segments instead of two
    // layers.
    InputOptions with;  // --with: a second line layer; its input is empty when not given
    int mode = 1;
};

// One code can stand for two outcomes, told apart by whether a point came with it. For example,
// kInterNone with a point means the lines cross outside the segments, and without one that a
// segment was too short.
std::string meaning(std::int32_t code, bool written)
{
    switch (code) {
    case glyphline::kInterCross:
        return written ? "crossing: the point where they meet" : "parallel lines (mode 0): no point";
    case glyphline::kInterNone:
        return written ? "no crossing within the segments: the crossing of the lines through them"
                       : "a segment shorter than 0.0001: no point";
    case glyphline::kInterDisjoint:
        return "parallel or disjoint: no point";
    case glyphline::kInterSecondInFirst:
        return "the second segment lies within the first: no point";
    case glyphline::kInterFirstInSecond:
        return "the first segment lies within the second: no point";
    case glyphline::kInterOverlap:
        return "the segments overlap partly: no point";
    }
    // Reached for a code that none of the cases above names.
    return "unknown";
}

// The lines of every feature of a layer, projected to where the crossings
// are computed, with the feature id and part number of each.
struct LayerLines {
    // In plane coordinates, or still in longitude and latitude when the frame is geodetic.
    std::vector<Line> lines;
    // Runs parallel to lines: owner[i] describes lines[i], so the two must grow together. A
    // crossing carries only the line index and finds its feature here.
    std::vector<std::pair<long long, long long>> owner;  // feature id, part
    // Stays empty unless a picture was asked for.
    std::vector<Line> drawn;                             // as read, for the picture
};

// Gathers a whole layer in memory. A MULTILINESTRING gives one entry per part, numbered from 0, so
// feature 7 with two parts adds the owners (7, 0) and (7, 1).
LayerLines readLines(const IoOptions &io, FeatureSource &source, const PlanarFrame &frame, bool keepForPicture)
{
    LayerLines out;
    long long position = 0;
    eachInput(io, source, "intersect", [&](const InFeature &f) {
        // A feature without an id of its own gets a running number that starts at 0.
        const long long fid = f.ogr && f.ogr->GetFID() != OGRNullFID ? static_cast<long long>(f.ogr->GetFID()) : position;
        ++position;
        for (std::size_t k = 0; k < f.shape.parts.size(); ++k) {
            // A copy, because f is const and toPlane changes the line in place. The copy for the
            // picture must be taken before that projection.
            Line l = f.shape.parts[k];
            if (keepForPicture) out.drawn.push_back(l);
            // A geodetic frame has no single plane to project to; findCrossingsOnGround takes the
            // coordinates as read.
            if (!frame.geodetic()) frame.toPlane(l);
            out.lines.push_back(std::move(l));
            out.owner.emplace_back(fid, static_cast<long long>(k));
        }
    });
    return out;
}

// Reads both layers completely, has the crossings found in one common frame, and writes a point
// feature for each crossing as it is handed to the callback.
void intersectLayers(const IntersectOptions &o)
{
    if (o.mode < 1)
        throw UsageError("--mode 0 (infinite lines) has no meaning for two layers of segments: use 1 or more");
    auto first = openInput(o.io);
    auto second = FeatureSource::open(o.with);
    const OGRSpatialReference *a = definedCrs(*first), *b = definedCrs(*second);
    // Two layers without a CRS are accepted, and one with and one without are refused. The first
    // test also ensures that b is not null when IsSame is called.
    if ((a == nullptr) != (b == nullptr) || (a && !a->IsSame(b)))
        throw UsageError(second->name() + ": its CRS differs from that of " + first->name() +
                         "; reproject one of them first (convert -t_srs)");
    // Built from the first layer alone and used for both, which holds because their CRSs were just
    // found to be the same.
    const auto frame = planarFrame(*first, o.crs);
    const bool picture = !o.io.svg.empty();
    const LayerLines la = readLines(o.io, *first, *frame, picture), lb = readLines(o.io, *second, *frame, picture);

    // The order of these fields matters twice: the text layout below picks them by index (6 is
    // code, 0 a_fid, 2 a_seg, 3 b_fid, 5 b_seg), and the values passed to sink.write must follow
    // it.
    FeatureSink sink(o.io.out, *first, wkbPoint,
                     {{"a_fid", OFTInteger64}, {"a_part", OFTInteger}, {"a_seg", OFTInteger}, {"b_fid", OFTInteger64},
                      {"b_part", OFTInteger}, {"b_seg", OFTInteger}, {"code", OFTInteger}, {"meaning", OFTString}},
                     false);
    // As text: "CODE a_fid a_seg b_fid b_seg POINT (x y)".
    sink.setTextLayout({6, 0, 2, 3, 5}, true, " ");
    SvgPicture pic("intersect: crossings of " + first->name() + " with " + second->name());
    Line points;
    long long count = 0;
    const Geodetic *ground = frame->geodetic();
    auto each = [&](const Crossing &c) {
        Shape point;
        point.kind = GeomKind::Point;
        // Collinear overlaps come without a point. The shape then keeps its Point kind but has no
        // parts, and is written as POINT EMPTY.
        if (c.point) {
            // Crossings found on the ground are already in longitude and latitude; the others are
            // in the plane and must be taken back to the input's coordinates.
            const PtXY p = ground ? *c.point : frame->fromPlane(*c.point);
            point.parts.push_back(Line{p});
            if (picture) points.push_back(p);
        }
        const auto &[fa, pa] = la.owner[c.lineA];
        const auto &[fb, pb] = lb.owner[c.lineB];
        const std::string text = meaning(c.code, c.point.has_value());
        // No input feature is passed, since a crossing belongs to a pair of them; a_fid and b_fid
        // carry the link instead.
        sink.write(nullptr, point,
                   {fa, pa, static_cast<long long>(c.segA), fb, pb, static_cast<long long>(c.segB),
                    static_cast<long long>(c.code), text});
        ++count;
    };
    if (ground)
        findCrossingsOnGround(*ground, la.lines, lb.lines, o.mode, each);
    else
        findCrossings(la.lines, lb.lines, o.mode, each);
    finish(sink);
    // Judges by the bounds met while reading, so it has to come after readLines.
    warnIfDegrees(*first, *frame);
    note("glyphline: " + std::to_string(count) + " crossings");
    if (picture) {
        for (const Line &l : la.drawn) pic.polyline(l, "#1f6fd0", 1.5, false, first->name());
        for (const Line &l : lb.drawn) pic.polyline(l, "#2a9d3a", 1.5, false, second->name());
        if (!points.empty()) pic.points(points, "#d03030", 4, "crossings");
        pic.write(o.io.svg);
    }
}

// Runs the two-segment form, or hands over to intersectLayers when --with was given. The segments
// may come from two features or from one MULTILINESTRING, since the parts of all features are
// gathered into one list first.
void intersect(const IntersectOptions &o)
{
    if (!o.with.input.empty()) return intersectLayers(o);
    auto source = openInput(o.io);
    const auto frame = planarFrame(*source, o.crs);
    // Two parallel lists: segments is projected for computing, while drawn keeps the coordinates
    // as read for the picture.
    std::vector<Line> segments, drawn;
    std::string where;
    eachInput(o.io, *source, "intersect", [&](const InFeature &f) {
        for (const Line &l : f.shape.parts) {
            drawn.push_back(l);
            segments.push_back(l);
            if (!frame->geodetic()) frame->toPlane(segments.back());
        }
        where = f.where;
    });
    // Checked only once the whole input is read, so where names the last feature that gave lines.
    // The indexing of a, b and drawn below relies on exactly two lines of two points.
    if (segments.size() != 2 || segments[0].size() != 2 || segments[1].size() != 2)
        throw InputError(where + ": intersect needs two segments: two 2-point LINESTRINGs or a MULTILINESTRING of two");
    // NaN marks the outputs as untouched: if both are still NaN after the call, no point was
    // written. A plain 0 could not serve, being a valid coordinate.
    const double sentinel = std::nan("");
    double x = sentinel, y = sentinel;
    const Line &a = segments[0], &b = segments[1];
    const Geodetic *ground = frame->geodetic();
    const std::int32_t code =
        ground ? lineIntersOnGround(*ground, a[0], a[1], b[0], b[1], o.mode, &x, &y)
               : glyphline::LineInters(a[0].x, a[0].y, a[1].x, a[1].y, b[0].x, b[0].y, b[1].x, b[1].y, o.mode, &x, &y);
    // One coordinate that is no longer NaN is enough to count as written; the finite test below
    // then decides whether the point can be used.
    const bool written = !std::isnan(x) || !std::isnan(y);
    std::string text = meaning(code, written);
    Shape point;
    point.kind = GeomKind::Point;
    // An infinite coordinate, as from nearly parallel lines, fails here and takes the warning
    // branch, which leaves the point without parts.
    if (written && std::isfinite(x) && std::isfinite(y)) {
        point.parts.push_back(Line{ground ? PtXY{x, y} : frame->fromPlane(PtXY{x, y})});
    } else if (written) {
        // Nearly parallel lines meet far beyond any double.
        warn(where + ": the crossing point is not finite; written as POINT EMPTY");
        // The code stays as it was; the addition shows in the meaning field and in the picture's
        // title.
        text += " (the point is not finite)";
    }
    FeatureSink sink(o.io.out, *source, wkbPoint, {{"code", OFTInteger}, {"meaning", OFTString}}, false);
    // As text: "CODE meaning", then the point on a line of its own.
    sink.setTextLayout({0, 1}, true, "\n");
    sink.write(nullptr, point, {static_cast<long long>(code), text});
    finish(sink);
    warnIfDegrees(*source, *frame);
    if (!o.io.svg.empty()) {
        SvgPicture picture("intersect: code " + std::to_string(code) + ", " + text);
        picture.polyline(drawn[0], "#1f6fd0", 2, true, "first segment");
        picture.polyline(drawn[1], "#2a9d3a", 2, true, "second segment");
        if (!point.parts.empty()) picture.points(point.parts[0], "#d03030", 5, "result point");
        picture.write(o.io.svg);
    }
}

}  // namespace

void addIntersect(CLI::App &app, std::vector<Command> &commands)
{
    auto o = std::make_shared<IntersectOptions>();
    // intersect takes a non-empty with.input to mean that --with was given, so any default the
    // options start with must be removed.
    o->with.input.clear();
    o->with.layerOption = "--with-layer";
    auto *cmd = app.add_subcommand("intersect", "intersect two segments or lines, with a graded result code");
    cmd->group("Plane");
    addIo(cmd, o->io, linesIo(true));
    // The upper bound is the largest 32-bit int, so a larger number is refused while parsing. Mode
    // 0 passes here but is turned down later if --with is given.
    cmd->add_option("-m,--mode", o->mode, "0: infinite lines; 1: segments; 2 or more: segments with a wider "
                                          "parallel tolerance")
        ->check(CLI::Range(0, 2147483647))
        ->capture_default_str();
    cmd->add_option("--with", o->with.input,
                    "a second line layer (any format OGR reads): every crossing of the input's lines with its lines "
                    "is reported");
    cmd->add_option("--with-layer", o->with.layer, "the layer of --with to read");
    addCrsOption(cmd, o->crs);
    cmd->footer("Input: two 2-point LINESTRINGs (or one MULTILINESTRING of two).\n"
                "Output: one POINT feature (POINT EMPTY when there is none) with the fields code and meaning: 1 "
                "crossing; 1000 none within the segments or too short; 1001 parallel or disjoint; 1002 second within "
                "first; 1003 first within second; 1004 partial overlap. As WKT text, a line 'CODE meaning' comes "
                "first. A crossing point that is not finite (nearly parallel lines) is written as POINT EMPTY, with a "
                "warning.\n"
                "With --with: every pair of segments, one from each layer, that meet (code 1, a crossing or a touch, "
                "with its point; 1002, 1003, 1004, collinear overlaps, as POINT EMPTY), found through an R-tree of "
                "the second layer's segments; one POINT feature each, in the order of the input's features and "
                "segments, with the fields a_fid, a_part, a_seg (feature id, line of a MULTILINESTRING and segment, "
                "from 0, of the input) and b_fid, b_part, b_seg (of --with), code and meaning. As WKT text, each line "
                "reads 'CODE a_fid a_seg b_fid b_seg POINT (x y)'. Both layers need the same CRS. Tolerances (0.0001) "
                "are in the data's units, or in metres for longitude and latitude: each pair of segments is then "
                "compared in a transverse Mercator midway between them (or in the projected CRS --crs names).");
    // Copying the shared pointer keeps alive the options that CLI11 fills in while parsing.
    commands.push_back({cmd, [o] { intersect(*o); }});
}

}  // namespace gltool
