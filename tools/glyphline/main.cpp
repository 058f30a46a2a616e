// glyphline: the library's operations on lines from WKT, GeoJSON or CSV.
//
//   glyphline smooth --steps 40 contours.wkt --svg smooth.svg
//   glyphline space --spacing 50 -f geojson contours.geojson
//   glyphline course 2.35 48.86 -74.01 40.71
//
// Every operation calls the library's own C++ functions, the code paths the
// exports use.
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <memory>
#include <numbers>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "curve/bezier.h"
#include "geoio.h"
#include "module_state.h"
#include "output.h"
#include "plane/angle.h"
#include "plane/all_chains.h"
#include "plane/intersect.h"
#include "plane/rotate.h"
#include "ptlist/contour.h"
#include "ptlist/eqptlist.h"
#include "sphere/greatcircle.h"
#include "svg.h"

namespace gltool {
namespace {

// ---- options shared by the geometry commands ----------------------------------

struct Io {
    std::string input = "-";
    std::string inFormat = "auto";
    std::string outFormat = "wkt";
    int precision = 12;
    std::string output;
    std::string svg;
};

void addIo(CLI::App *cmd, Io &io, bool svg)
{
    cmd->add_option("input", io.input,
                    "WKT text, a file (.wkt, .geojson, .csv), or - for standard input (the default); "
                    "WKT is one geometry per line")
        ->capture_default_str();
    cmd->add_option("--input-format", io.inFormat, "wkt, geojson, csv or auto (by extension or content)")
        ->capture_default_str();
    cmd->add_option("-f,--format", io.outFormat, "output format: wkt, geojson or csv")->capture_default_str();
    cmd->add_option("-p,--precision", io.precision, "significant digits of output coordinates")
        ->check(CLI::Range(1, 17))
        ->capture_default_str();
    cmd->add_option("-o,--output", io.output, "write the result to this file instead of standard output");
    if (svg) cmd->add_option("--svg", io.svg, "also draw the input and the result into this SVG file");
}

// Where results go: standard output or a file that appears only when done.
class Sink {
public:
    explicit Sink(const Io &io)
    {
        if (!io.output.empty()) file_ = std::make_unique<AtomicFile>(io.output);
        writer_ = std::make_unique<GeometryWriter>(file_ ? file_->stream() : std::cout, parseFormat(io.outFormat),
                                                   io.precision);
        svgPath_ = io.svg;
    }
    GeometryWriter &writer() { return *writer_; }
    std::ostream &text() { return file_ ? file_->stream() : std::cout; }
    void done(const SvgPicture *picture)
    {
        writer_->finish();
        if (picture && !svgPath_.empty()) {
            AtomicFile svg(svgPath_);
            svg.stream() << picture->render();
            svg.commit();
        }
        if (file_) file_->commit();
    }

private:
    std::unique_ptr<AtomicFile> file_;
    std::unique_ptr<GeometryWriter> writer_;
    std::string svgPath_;
};

// A progress line on a terminal for long inputs.
class Progress {
public:
    Progress() : show_(::isatty(2) != 0) {}
    ~Progress()
    {
        if (shown_) std::fprintf(stderr, "\r\033[K");
    }
    void tick()
    {
        if (show_ && ++count_ % 1000 == 0) {
            std::fprintf(stderr, "\r%zu geometries", count_);
            shown_ = true;
        }
    }

private:
    bool show_;
    bool shown_ = false;
    std::size_t count_ = 0;
};

void requireLines(const Geometry &g, const char *command)
{
    if (g.kind != "LINESTRING" && g.kind != "MULTILINESTRING")
        throw UsageError(g.where + ": " + command + " needs LINESTRING or MULTILINESTRING, got " + g.kind);
}

// Runs `perLine` over every line of every input geometry, one at a time.
template <class PerLine>
void eachLine(const Io &io, const char *command, PerLine perLine)
{
    auto reader = openInput(io.input, parseFormat(io.inFormat));
    Progress progress;
    Geometry g;
    while (reader->next(g)) {
        requireLines(g, command);
        for (const Line &line : g.lines) perLine(line, g.where);
        progress.tick();
    }
}

std::string num(double v, int precision = 12)
{
    return formatNumber(v, precision);
}

// ---- smooth ------------------------------------------------------------------------

struct SmoothOptions {
    Io io;
    int steps = 20;
    int carry = 0;
    bool stats = false;
};

void smooth(const SmoothOptions &o)
{
    auto state = std::make_unique<glyphline::ModuleState>();
    // The carried count, set as InitContc sets it after a contour buffer
    // that carried that many vertices.
    PtXY none{};
    std::int32_t carry = o.carry;
    glyphline::InitContc(*state, &none, &carry, &none, 0);

    const long long steps = static_cast<long long>(o.steps) + o.carry;
    if (steps > 10000000) throw UsageError("--steps plus --carry is too large (at most 10000000)");
    Sink sink(o.io);
    SvgPicture picture("smooth: Bezier curve of " + std::to_string(o.steps) + " steps over its control polygon");
    std::size_t n = 0;
    eachLine(o.io, "smooth", [&](const Line &cp, const std::string &where) {
        ++n;
        std::vector<PtXY> bsp(static_cast<std::size_t>(std::max<long long>(steps + 2, 100)));
        std::int32_t count = 0, status = 0;
        double maxTurn = 0, minDir = 1000, maxDir = -1000, runBend = 0;
        glyphline::doBezier(*state, o.steps, &count, bsp.data(), static_cast<std::int32_t>(cp.size()), cp.data(),
                            &maxTurn, &minDir, &maxDir, &runBend, &status);
        if (status == glyphline::kBezierRefused)
            throw UsageError(where + ": smooth refused the line (status 101): it needs at least two vertices, "
                                     "and --steps plus --carry must be at least 1 and --steps at least 1");
        bsp.resize(static_cast<std::size_t>(count));
        const bool turned = minDir <= maxDir;
        const std::string props = "{\"points\":" + std::to_string(count) + ",\"maxTurn\":" + num(maxTurn) +
                                  ",\"minDir\":" + (turned ? num(minDir) : "null") + ",\"maxDir\":" +
                                  (turned ? num(maxDir) : "null") + ",\"runBend\":" + num(runBend) + "}";
        sink.writer().lineString(bsp, props);
        if (o.stats)
            std::fprintf(stderr, "line %zu: %d points, largest turn %s deg, directions %s..%s deg, one-sided bend %s deg\n",
                         n, count, num(maxTurn, 6).c_str(), turned ? num(minDir, 6).c_str() : "-",
                         turned ? num(maxDir, 6).c_str() : "-", num(runBend, 6).c_str());
        if (!o.io.svg.empty()) {
            picture.polyline(cp, "#999999", 1, true, "control polygon (input)");
            picture.polyline(bsp, "#1f6fd0", 2, false, "smoothed curve");
        }
    });
    sink.done(&picture);
}

// ---- space / vspace ------------------------------------------------------------------

struct SpaceOptions {
    Io io;
    double spacing = 0;
    double factor = 1;
    int side = 1;
};

template <class Build>
void pointsAlong(const SpaceOptions &o, const char *command, const std::string &title, Build build)
{
    Sink sink(o.io);
    SvgPicture picture(title);
    eachLine(o.io, command, [&](const Line &line, const std::string &where) {
        std::vector<double> x(20000), y(20000);
        std::int32_t n = 0;
        build(line, x.data(), y.data(), &n);
        if (n > 20000) std::fprintf(stderr, "glyphline: %s: the 20000-point cap ended the list\n", where.c_str());
        Line pts;
        for (std::int32_t i = 0; i < std::min<std::int32_t>(n, 20000); ++i)
            pts.push_back(PtXY{x[static_cast<std::size_t>(i)], y[static_cast<std::size_t>(i)]});
        sink.writer().multiPoint(pts, "{\"points\":" + std::to_string(pts.size()) + "}");
        if (!o.io.svg.empty()) {
            picture.polyline(line, "#999999", 1.5, false, "line (input)");
            picture.points(pts, "#e07b00", 3.5, "points along the line");
        }
    });
    sink.done(&picture);
}

void space(const SpaceOptions &o)
{
    pointsAlong(o, "space", "space: a point every " + num(o.spacing, 6) + " along the line",
                [&](const Line &line, double *x, double *y, std::int32_t *n) {
                    glyphline::BuildEqPtListc(line.data(), static_cast<std::int32_t>(line.size()), x, y, o.spacing, n);
                });
}

void vspace(const SpaceOptions &o)
{
    auto state = std::make_unique<glyphline::ModuleState>();
    pointsAlong(o, "vspace",
                "vspace: spacing " + num(o.spacing, 6) + " adjusted by the bends (factor " + num(o.factor, 4) +
                    ", side " + std::to_string(o.side) + ")",
                [&](const Line &line, double *x, double *y, std::int32_t *n) {
                    glyphline::BuildEqPtListv(*state, line.data(), static_cast<std::int32_t>(line.size()), x, y,
                                              o.spacing, n, o.factor, o.side);
                });
}

// ---- chain -----------------------------------------------------------------------------

struct ChainOptions {
    Io io;
    double scale = 1;
    bool verbose = false;
};

void chain(const ChainOptions &o)
{
    // Every segment of every input line, as loose segments; the chains need
    // them all at once.
    std::vector<SegXY> segs;
    eachLine(o.io, "chain", [&](const Line &line, const std::string &) {
        for (std::size_t i = 1; i < line.size(); ++i)
            segs.push_back(SegXY{line[i - 1].x, line[i - 1].y, line[i].x, line[i].y});
    });
    if (segs.size() > 2147483646u) throw UsageError("too many segments to chain");
    const std::vector<glyphline::Chain> chains = glyphline::allChains(segs, o.scale);

    // Lines and rings as they come, rings closed; each as one feature in
    // GeoJSON, all in one MULTILINESTRING otherwise.
    std::size_t rings = 0;
    Sink sink(o.io);
    std::vector<Line> lines;
    std::vector<Line> placed;  // for the picture: every segment as placed, in chain order
    for (const glyphline::Chain &c : chains) {
        rings += c.closed ? 1 : 0;
        lines.emplace_back(c.points.begin(), c.points.end());
        if (parseFormat(o.io.outFormat) == Format::GeoJson)
            sink.writer().lineString(lines.back(), std::string("{\"segments\":") + std::to_string(c.links.size()) +
                                                       ",\"closed\":" + (c.closed ? "true" : "false") + "}");
        if (!o.io.svg.empty())
            for (std::size_t i = 1; i < c.points.size(); ++i) placed.push_back(Line{c.points[i - 1], c.points[i]});
    }
    if (parseFormat(o.io.outFormat) != Format::GeoJson) sink.writer().multiLineString(lines);
    if (o.verbose)
        std::cerr << "chain: " << segs.size() << " segments, " << chains.size() - rings << " lines, " << rings
                  << " rings\n";
    SvgPicture picture("chain: lines and rings (scale " + num(o.scale, 6) + ")");
    if (!o.io.svg.empty())
        for (const SegXY &s : segs) picture.polyline(Line{PtXY{s.x1, s.y1}, PtXY{s.x2, s.y2}}, "#cccccc", 5, false, "input segments");
    picture.chain(placed, "segments in chain order");
    sink.done(&picture);
}

// ---- intersect ----------------------------------------------------------------------------

struct IntersectOptions {
    Io io;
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
    std::vector<Line> segments;
    std::string where;
    eachLine(o.io, "intersect", [&](const Line &line, const std::string &w) {
        segments.push_back(line);
        where = w;
    });
    if (segments.size() != 2 || segments[0].size() != 2 || segments[1].size() != 2)
        throw UsageError((where.empty() ? o.io.input : where) +
                         ": intersect needs two segments: two 2-point LINESTRINGs or a MULTILINESTRING of two");
    const double sentinel = std::nan("");
    double x = sentinel, y = sentinel;
    const Line &a = segments[0], &b = segments[1];
    const std::int32_t code = glyphline::LineInters(a[0].x, a[0].y, a[1].x, a[1].y, b[0].x, b[0].y, b[1].x, b[1].y,
                                                    o.mode, &x, &y);
    const bool written = !std::isnan(x) || !std::isnan(y);
    const std::string text = meaning(code, written);

    Sink sink(o.io);
    if (parseFormat(o.io.outFormat) != Format::GeoJson) sink.text() << code << " " << text << "\n";
    std::optional<PtXY> p;
    if (written) p = PtXY{x, y};
    sink.writer().point(p, "{\"code\":" + std::to_string(code) + ",\"meaning\":\"" + text + "\"}");
    SvgPicture picture("intersect: code " + std::to_string(code) + ", " + text);
    picture.polyline(a, "#1f6fd0", 2, true, "first segment");
    picture.polyline(b, "#2a9d3a", 2, true, "second segment");
    if (p) picture.points(Line{*p}, "#d03030", 5, "result point");
    sink.done(&picture);
}

// ---- length ------------------------------------------------------------------------------

void length(const Io &io)
{
    Sink sink(io);
    eachLine(io, "length", [&](const Line &line, const std::string &) {
        double acc = 0;
        for (std::size_t i = 1; i < line.size(); ++i)
            acc = glyphline::GetSegLen(acc, line[i - 1].x, line[i - 1].y, line[i].x, line[i].y);
        sink.text() << num(acc, io.precision) << "\n";
    });
    sink.done(nullptr);
}

// ---- convert ---------------------------------------------------------------------------

void convert(const Io &io)
{
    Sink sink(io);
    auto reader = openInput(io.input, parseFormat(io.inFormat));
    Progress progress;
    Geometry g;
    while (reader->next(g)) {
        const Line none;
        const Line &first = g.lines.empty() ? none : g.lines.front();
        if (g.kind == "LINESTRING")
            sink.writer().lineString(first);
        else if (g.kind == "MULTILINESTRING")
            sink.writer().multiLineString(g.lines);
        else if (g.kind == "POINT")
            sink.writer().point(first.empty() ? std::optional<PtXY>() : first.front());
        else if (g.kind == "MULTIPOINT")
            sink.writer().multiPoint(first);
        else
            throw UsageError(g.where + ": convert handles lines and points, got " + g.kind);
        progress.tick();
    }
    sink.done(nullptr);
}

// ---- single-value commands ---------------------------------------------------------------

struct Values {
    std::vector<double> v;
    int precision = 12;
};

constexpr double kDegree = std::numbers::pi / 180;

// A command over `count` numbers given on its command line, with its own
// precision option.
CLI::App *valueCommand(CLI::App &app, const char *name, const char *description, const char *group,
                       std::size_t count, const char *names, const char *help, const char *output, Values &values)
{
    CLI::App *cmd = app.add_subcommand(name, description);
    cmd->group(group);
    cmd->add_option(names, values.v, help)->expected(static_cast<int>(count))->required();
    cmd->add_option("-p,--precision", values.precision, "significant digits")->check(CLI::Range(1, 17));
    cmd->footer(output);
    return cmd;
}

}  // namespace
}  // namespace gltool

int main(int argc, char **argv)
{
    using namespace gltool;
    CLI::App app{"glyphline: the glyphline library's geometry operations on lines and points.\n"
                 "Input is WKT (one geometry per line), GeoJSON or CSV (x,y rows); output WKT, GeoJSON or CSV.\n"
                 "Run 'glyphline COMMAND --help' for a command's inputs, units and outputs."};
    app.require_subcommand(1);
    app.set_help_all_flag("--help-all", "list every command's options");

    SmoothOptions so;
    auto *cSmooth = app.add_subcommand("smooth", "Bezier curve through a line's vertices as control points, "
                                                 "sampled in steps, with its bend statistics");
    cSmooth->group("Lines");
    addIo(cSmooth, so.io, true);
    cSmooth->add_option("-s,--steps", so.steps, "sampling steps requested (1 or more)")->capture_default_str();
    cSmooth->add_option("-c,--carry", so.carry,
                        "vertices carried over from a previous contour buffer: added to the steps")
        ->capture_default_str();
    cSmooth->add_flag("--stats", so.stats,
                      "print each line's bend statistics to standard error (GeoJSON output carries them as "
                      "properties: maxTurn, minDir, maxDir, runBend, in degrees)");
    cSmooth->footer("Output: one LINESTRING per input line, the samples in order.");

    SpaceOptions sp;
    auto *cSpace = app.add_subcommand("space", "points at equal distances along each line");
    cSpace->group("Lines");
    addIo(cSpace, sp.io, true);
    cSpace->add_option("-d,--spacing", sp.spacing, "distance between points, in the line's units")->required();
    cSpace->footer("Output: one MULTIPOINT per line: the first vertex, a point every spacing, the last vertex "
                   "(at most 20000 points).");

    SpaceOptions vs;
    auto *cVspace = app.add_subcommand("vspace", "points along each line, spaced wider or narrower with its bends "
                                                 "(within 30% of the spacing)");
    cVspace->group("Lines");
    addIo(cVspace, vs.io, true);
    cVspace->add_option("-d,--spacing", vs.spacing, "plain distance between points, in the line's units")->required();
    cVspace->add_option("--factor", vs.factor, "divides the adjustment; 0.1 to 10, otherwise 1")
        ->capture_default_str();
    cVspace->add_option("--side", vs.side, "which turning sense widens the gaps: 0 or 1")->capture_default_str();
    cVspace->footer("Output: one MULTIPOINT per line (at most 20000 points).");

    ChainOptions ch;
    auto *cChain = app.add_subcommand("chain", "join loose segments into lines and rings (every segment of every input line)");
    cChain->group("Lines");
    addIo(cChain, ch.io, true);
    cChain->add_option("--scale", ch.scale, "ends closer than 1/(1000*scale) in x and in y coincide")
        ->capture_default_str();
    cChain->add_flag("-v,--verbose", ch.verbose, "write the number of segments, lines and rings to standard error");
    cChain->footer("Output: every line and ring the segments form, each segment in exactly one, turned where "
                   "needed; rings closed. WKT: one MULTILINESTRING; CSV: x,y rows, a blank row between lines; "
                   "GeoJSON: one LineString feature per line or ring, with its number of segments and whether it "
                   "is closed. Every point is an end point of an input segment.");

    IntersectOptions is;
    auto *cIntersect = app.add_subcommand("intersect", "intersect two segments or lines, with a graded result code");
    cIntersect->group("Plane");
    addIo(cIntersect, is.io, true);
    cIntersect->add_option("-m,--mode", is.mode, "0: infinite lines; 1: segments; 2 or more: segments with a "
                                                 "wider parallel tolerance")
        ->capture_default_str();
    cIntersect->footer("Input: two 2-point LINESTRINGs (or one MULTILINESTRING of two).\n"
                       "Output: a line 'CODE meaning' (1 crossing; 1000 none within the segments or too short; "
                       "1001 parallel or disjoint; 1002 second within first; 1003 first within second; 1004 partial "
                       "overlap), then the POINT (POINT EMPTY when none). GeoJSON: one Feature with code and meaning.");

    Io len;
    auto *cLength = app.add_subcommand("length", "length of each line, as the library accumulates it");
    cLength->group("Plane");
    addIo(cLength, len, false);
    cLength->footer("Output: one number per line: 100000 times its length, summed segment by segment.");

    Values ang, rot, crs, dst;
    auto *cAngle = valueCommand(app, "angle", "bearing of a vector (dx, dy), and its direction folded into 0..180",
                                "Plane", 2, "dx dy", "the vector: east and north components",
                                "Output: 'bearing B' (degrees clockwise from north, 0..360) and 'folded F' (0..180).",
                                ang);
    auto *cRotate = valueCommand(app, "rotate", "turn a vector counter-clockwise and give it a length", "Plane", 4,
                                 "x y length degrees", "the vector, its new length, the angle to turn by",
                                 "Output: the new vector 'x y'.", rot);
    auto *cCourse = valueCommand(app, "course", "initial great-circle course from one position to another", "Sphere",
                                 4, "lon1 lat1 lon2 lat2", "positions in degrees, longitude east positive",
                                 "Output: the course in degrees clockwise from north, 0..360.", crs);
    auto *cDest = valueCommand(app, "destination",
                               "where a great circle leads from a position, a course and a distance", "Sphere", 4,
                               "lon lat distance course",
                               "start in degrees (longitude east positive), distance in degrees of arc, course in "
                               "degrees clockwise from north",
                               "Output: 'lon lat' of the destination in degrees, longitude east positive.", dst);

    Io conv;
    auto *cConvert = app.add_subcommand("convert", "read geometries in one format and write them in another");
    cConvert->group("Input and output");
    addIo(cConvert, conv, false);
    cConvert->footer("Output: each input geometry unchanged (lines and points), in the chosen format.");

    try {
        app.parse(argc, argv);
        if (*cConvert) convert(conv);
        if (*cSmooth) smooth(so);
        if (*cSpace) space(sp);
        if (*cVspace) vspace(vs);
        if (*cChain) chain(ch);
        if (*cIntersect) intersect(is);
        if (*cLength) length(len);
        if (*cAngle)
            std::cout << "bearing " << num(glyphline::getang(ang.v[0], ang.v[1]), ang.precision) << "\nfolded "
                      << num(glyphline::getang1(ang.v[0], ang.v[1]), ang.precision) << "\n";
        if (*cRotate) {
            double x = rot.v[0], y = rot.v[1];
            glyphline::RotateNode(&x, &y, rot.v[2], rot.v[3]);
            std::cout << num(x, rot.precision) << " " << num(y, rot.precision) << "\n";
        }
        if (*cCourse)
            std::cout << num(glyphline::sphGetbrg(crs.v[0], crs.v[1], crs.v[2], crs.v[3]), crs.precision) << "\n";
        if (*cDest) {
            // The library works in radians with longitudes positive westward.
            double lon = 0, lat = 0;
            glyphline::sphGetpt(-dst.v[0] * kDegree, dst.v[1] * kDegree, dst.v[2] * kDegree, dst.v[3] * kDegree, &lon,
                                &lat);
            // (+ 0.0 turns a longitude of -0 into 0.)
            std::cout << num(-lon / kDegree + 0.0, dst.precision) << " " << num(lat / kDegree, dst.precision) << "\n";
        }
    } catch (const CLI::CallForHelp &e) {
        return app.exit(e);
    } catch (const CLI::CallForAllHelp &e) {
        return app.exit(e);
    } catch (const CLI::ParseError &e) {
        std::string msg = e.what();
        if (msg.empty()) msg = "invalid command line";
        std::fprintf(stderr, "glyphline: %s (see glyphline --help)\n", msg.c_str());
        return 2;
    } catch (const UsageError &e) {
        std::cout.flush();
        std::fprintf(stderr, "glyphline: %s\n", e.what());
        return 2;
    } catch (const std::exception &e) {
        std::cout.flush();
        std::fprintf(stderr, "glyphline: %s\n", e.what());
        return 2;
    }
    return 0;
}
