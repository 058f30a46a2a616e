// intersect: two segments or lines, with a graded result code.
#include <cmath>
#include <memory>

#include "pipeline.h"
#include "plane/intersect.h"
#include "svg.h"

namespace gltool {

namespace {

struct IntersectOptions {
    IoOptions io;
    int mode = 1;
};

std::string meaning(std::int32_t code, bool written)
{
    switch (code) {
    case 1:
        return written ? "crossing: the point where they meet" : "parallel lines (mode 0): no point";
    case 1000:
        return written ? "no crossing within the segments: the crossing of the lines through them"
                       : "a segment shorter than 0.0001: no point";
    case 1001:
        return "parallel or disjoint: no point";
    case 1002:
        return "the second segment lies within the first: no point";
    case 1003:
        return "the first segment lies within the second: no point";
    case 1004:
        return "the segments overlap partly: no point";
    }
    return "unknown";
}

void intersect(const IntersectOptions &o)
{
    auto source = FeatureSource::open(o.io.in);
    std::vector<Line> segments;
    std::string where;
    InFeature f;
    while (source->next(f)) {
        if (skipEmpty(f)) continue;
        requireLines(f, "intersect");
        for (const Line &l : f.shape.parts) segments.push_back(l);
        where = f.where;
    }
    if (segments.size() != 2 || segments[0].size() != 2 || segments[1].size() != 2)
        throw InputError(where + ": intersect needs two segments: two 2-point LINESTRINGs or a MULTILINESTRING of two");
    const double sentinel = std::nan("");
    double x = sentinel, y = sentinel;
    const Line &a = segments[0], &b = segments[1];
    const std::int32_t code = glyphline::LineInters(a[0].x, a[0].y, a[1].x, a[1].y, b[0].x, b[0].y, b[1].x, b[1].y,
                                                    o.mode, &x, &y);
    const bool written = !std::isnan(x) || !std::isnan(y);
    std::string text = meaning(code, written);
    Shape point;
    point.kind = GeomKind::Point;
    if (written && std::isfinite(x) && std::isfinite(y)) {
        point.parts.push_back(Line{PtXY{x, y}});
    } else if (written) {
        // Nearly parallel lines meet far beyond any double.
        std::fprintf(stderr, "glyphline: warning: %s: the crossing point is not finite; written as POINT EMPTY\n",
                     where.c_str());
        text += " (the point is not finite)";
    }
    FeatureSink sink(o.io.out, *source, wkbPoint, {{"code", OFTInteger}, {"meaning", OFTString}}, false);
    if (sink.isText()) sink.text() << code << " " << text << "\n";
    sink.write(nullptr, point, {static_cast<long long>(code), text});
    sink.commit();
    if (!o.io.svg.empty()) {
        SvgPicture picture("intersect: code " + std::to_string(code) + ", " + text);
        picture.polyline(a, "#1f6fd0", 2, true, "first segment");
        picture.polyline(b, "#2a9d3a", 2, true, "second segment");
        if (!point.parts.empty()) picture.points(point.parts[0], "#d03030", 5, "result point");
        picture.write(o.io.svg);
    }
}

}  // namespace

void addIntersect(CLI::App &app, std::vector<Command> &commands)
{
    auto o = std::make_shared<IntersectOptions>();
    auto *cmd = app.add_subcommand("intersect", "intersect two segments or lines, with a graded result code");
    cmd->group("Plane");
    addIo(cmd, o->io, true);
    cmd->add_option("-m,--mode", o->mode, "0: infinite lines; 1: segments; 2 or more: segments with a wider "
                                          "parallel tolerance")
        ->capture_default_str();
    cmd->footer("Input: two 2-point LINESTRINGs (or one MULTILINESTRING of two).\n"
                "Output: one POINT feature (POINT EMPTY when there is none) with the fields code and meaning: 1 "
                "crossing; 1000 none within the segments or too short; 1001 parallel or disjoint; 1002 second within "
                "first; 1003 first within second; 1004 partial overlap. As WKT text, a line 'CODE meaning' comes "
                "first. A crossing point that is not finite (nearly parallel lines) is written as POINT EMPTY, with a "
                "warning.");
    commands.push_back({cmd, [o] { intersect(*o); }});
}

}  // namespace gltool
