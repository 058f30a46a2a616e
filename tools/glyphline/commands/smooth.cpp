// smooth: each line smoothed in pieces, as a host smooths contours through
// the contour buffer: a few vertices at a time, one Bezier curve per piece.
#include <algorithm>
#include <cstdio>
#include <memory>

#include <glyphline/smooth.hpp>
#include "geodetic.h"
#include "ground_lines.h"
#include "io/messages.h"
#include "io/numbers.h"
#include <glyphline/module_state.hpp>
#include "pipeline.h"
#include "svg.h"

namespace gltool {

namespace {

// Smooths each input line into one joined curve and records how sharply the curves bend. addSmooth
// binds the options to a shared SmoothOptions; smooth() then checks the ones that depend on each
// other, opens the source and gets a frame that decides between two paths: smoothOnGround, or
// projecting to a plane, smoothInPieces and projecting back. Bends gathers the statistics of one
// feature across its lines and fills its result fields. One ModuleState is passed to the smoothing
// calls of the whole run. The output is committed before the optional picture is written.
struct SmoothOptions {
    IoOptions io;
    std::string crs;
    glyphline::PieceOptions pieces;
    bool stats = false;
};

// The bend statistics of one feature's curves: the largest turn, the range
// of directions and the largest one-sided bend over all its lines.
struct Bends {
    // Points and kept are counted by smooth() itself, since they depend on what is written; kept
    // counts lines, not features.
    long long points = 0, pieces = 0, kept = 0;
    // The direction range starts inside out, at 1000 and -1000 degrees, so the first real
    // direction replaces both ends; while it stays inside out, no curve has given a direction and
    // the two fields are written as null.
    double maxTurn = 0, minDir = 1000, maxDir = -1000, runBend = 0;
};

// Merges one line's statistics into the feature's: pieces add up, the others keep the extreme. Two
// lines with largest turns of 12 and 30 degrees give 30, not 42.
void addStats(Bends &b, const glyphline::PieceStats &s)
{
    b.pieces += s.pieces;
    b.maxTurn = std::max(b.maxTurn, s.maxTurn);
    b.minDir = std::min(b.minDir, s.minDir);
    b.maxDir = std::max(b.maxDir, s.maxDir);
    b.runBend = std::max(b.runBend, s.runBend);
}

void smooth(const SmoothOptions &o)
{
    // The parser checks --carry against a fixed limit only, so its relation to --piece is checked
    // here. A piece of 4 with 3 carried brings one new vertex each time; with 4 carried the next
    // piece would bring none.
    if (o.pieces.carry >= o.pieces.pieceVertices)
        throw UsageError("--carry must be less than --piece (" + std::to_string(o.pieces.carry) +
                         " carried of " + std::to_string(o.pieces.pieceVertices) + ")");
    // Steps and carry can each be within range and still be too many together: the largest --steps
    // passes the parser, but with a carry of 1 the sum is one over the limit.
    if (!glyphline::validPieceOptions(o.pieces))
        throw UsageError("--steps plus --carry must be at most " + std::to_string(glyphline::kMaxPieceSteps));
    auto state = std::make_unique<glyphline::ModuleState>();

    auto source = openInput(o.io);
    const auto frame = planarFrame(*source, o.crs);
    // Null unless the frame computes on the ground; this one pointer chooses the sink's type, the
    // shape's kind and the path taken for each line.
    const Geodetic *ground = frame->geodetic();
    // On the ground a line may come out cut at the antimeridian: every
    // feature is then a MULTILINESTRING.
    FeatureSink sink(o.io.out, *source, ground ? wkbMultiLineString : lineResultType(source->geometryType()),
                     {{"points", OFTInteger}, {"pieces", OFTInteger}, {"kept", OFTInteger}, {"maxTurn", OFTReal},
                      {"minDir", OFTReal}, {"maxDir", OFTReal}, {"runBend", OFTReal}});
    SvgPicture picture("smooth: pieces of " + std::to_string(o.pieces.pieceVertices) + " vertices, " +
                       std::to_string(o.pieces.carry) + " carried, " + std::to_string(o.pieces.steps) +
                       " steps each");
    eachFeature(o.io, *source, sink, "smooth", Takes::Lines, [&](const InFeature &f) -> std::optional<Result> {
        Result r;
        // Has to agree with the layer type given to the sink above: on the ground even a single
        // uncut line is a MULTILINESTRING.
        r.shape.kind = ground ? GeomKind::MultiLineString : f.shape.kind;
        Bends b;
        for (std::size_t k = 0; k < f.shape.parts.size(); ++k) {
            const Line &input = f.shape.parts[k];
            if (ground) {
                glyphline::PiecesResult s = smoothOnGround(*ground, *state, input, o.pieces);
                addStats(b, s.stats);
                Line out = std::move(s.line);
                if (out.empty()) {
                    warn(f.where + ": line " + std::to_string(k + 1) + " smooths to fewer than two points; kept as "
                         "it came");
                    out = input;
                    ++b.kept;
                }
                b.points += static_cast<long long>(out.size());
                if (!o.io.svg.empty()) picture.polyline(input, "#999999", 1, true, "line (input)");
                // One line can become several parts here, so on the ground the output's parts need
                // not match the input's one to one. A line kept as it came is cut in the same way.
                for (Line &part : cutAtAntimeridian(out)) r.shape.parts.push_back(std::move(part));
                continue;
            }
            // A copy, because the untouched input is still needed for the end vertices, the
            // fallback and the picture.
            Line plane = input;
            frame->toPlane(plane);
            auto s = glyphline::smoothInPieces(*state, plane, o.pieces);
            Line out;
            if (s.status == glyphline::PiecesStatus::Ok) {
                out = std::move(s.line);
                frame->fromPlane(out);
                // The curve starts and ends at the line's own end vertices;
                // projecting there and back could move them by a rounding.
                out.front() = input.front();
                out.back() = input.back();
                addStats(b, s.stats);
            } else {
                // Smoothed to a single point: a line of one point is no line
                // to any reader, so the line stays as it came.
                warn(f.where + ": line " + std::to_string(k + 1) + " smooths to fewer than two points; kept as "
                     "it came");
                out = input;
                ++b.kept;
            }
            b.points += static_cast<long long>(out.size());
            if (!o.io.svg.empty()) picture.polyline(input, "#999999", 1, true, "line (input)");
            r.shape.parts.push_back(std::move(out));
        }
        // A result that is not finite is written as an empty geometry, so
        // it is not drawn either.
        if (!o.io.svg.empty() && r.shape.allFinite())
            for (const Line &curve : r.shape.parts) picture.polyline(curve, "#1f6fd0", 2, false, "smoothed curve");
        // A curve that never turned has no range of directions.
        const bool turned = b.minDir <= b.maxDir;
        // The order must be that of the field list given to the sink, since the values carry no
        // names.
        r.values = {b.points, b.pieces, b.kept, b.maxTurn, turned ? FieldValue(b.minDir) : FieldValue(),
                    turned ? FieldValue(b.maxDir) : FieldValue(), b.runBend};
        if (o.stats)
            note(f.where + ": " + std::to_string(b.points) + " points in " + std::to_string(b.pieces) +
                 " pieces, largest turn " + formatNumber(b.maxTurn, 6) + " deg, directions " +
                 (turned ? formatNumber(b.minDir, 6) : "-") + ".." + (turned ? formatNumber(b.maxDir, 6) : "-") +
                 " deg, one-sided bend " + formatNumber(b.runBend, 6) + " deg");
        return r;
    });
    // A failure that ends the run throws past this line, so the output is then not committed and
    // no picture is written.
    finish(sink);
    warnIfDegrees(*source, *frame);
    if (!o.io.svg.empty()) picture.write(o.io.svg);
}

}  // namespace

// The options are held by a shared pointer, since the parser writes into them after this function
// has returned and the stored lambda reads them later still.
void addSmooth(CLI::App &app, std::vector<Command> &commands)
{
    auto o = std::make_shared<SmoothOptions>();
    auto *cmd = app.add_subcommand("smooth", "smooth each line in pieces of a few vertices, one Bezier curve per "
                                             "piece, with the bend statistics");
    cmd->group("Lines");
    addIo(cmd, o->io, linesIo(true));
    addCrsOption(cmd, o->crs);
    cmd->add_option("--piece", o->pieces.pieceVertices, "vertices per piece, 2 to 171")
        ->check(CLI::Range(2, glyphline::kMaxPieceVertices))
        ->capture_default_str();
    // The upper limit is the widest that any --piece allows; smooth() compares the two values once
    // both are known.
    cmd->add_option("-c,--carry", o->pieces.carry,
                    "vertices of each piece that start the next one, 0 to --piece minus 1; they are added to the "
                    "next piece's steps")
        ->check(CLI::Range(0, glyphline::kMaxPieceVertices - 1))
        ->capture_default_str();
    cmd->add_option("-s,--steps", o->pieces.steps, "sampling steps asked for each piece, 1 or more")
        ->check(CLI::Range(1, glyphline::kMaxPieceSteps))
        ->capture_default_str();
    cmd->add_flag("--stats", o->stats, "also print each feature's bend statistics to standard error");
    cmd->footer(
        "Each line goes through the library's contour buffer a piece at a time: the piece's vertices are the "
        "control points of one Bezier curve (exact repeats dropped), the last --carry vertices of a piece start the "
        "next, and the curves are joined into one line that starts at the line's first vertex and ends at its "
        "last; a closed line stays closed. Any length of line works. With the defaults, every point of the smoothed "
        "example contours (examples/contours.wkt, traced from a 20 m grid) lies within 0.41 of a grid step of its "
        "contour (8.14 m; bench/notes.md); lines that bend more sharply between their vertices stray further.\n"
        "Units: the data's own; data in longitude and latitude is smoothed in metres, window by window in a "
        "transverse Mercator on the meridian of the window's first vertex (windows of vertices within 300 km of "
        "it; or in the projected CRS --crs names) and brought back, so that the 0.0001 below which samples count "
        "as repeats is a tenth of a millimetre, not of a degree. Such output is MULTILINESTRING, cut where a line "
        "crosses the antimeridian.\n"
        "Input: LINESTRING or MULTILINESTRING features, or POLYGON and MULTIPOLYGON features whose rings are "
        "smoothed as closed lines (written as a MULTILINESTRING); anything else stops the run (exit status 2).\n"
        "Output: one feature per input feature, in order, each line replaced by its curve, with the input's "
        "attributes and the fields points (vertices written), pieces (curves sampled), kept (lines that smooth to "
        "fewer than two points: such a line keeps its input geometry, with a warning), maxTurn (largest turn "
        "within a curve), minDir and maxDir (range of directions, null when no curve turns) and runBend (largest "
        "one-sided bend), in degrees; over a MULTILINESTRING, sums and extremes.\n"
        "A feature without geometry is written as it came, its fields null. One whose curve is not finite "
        "(coordinates near the largest double) is written without geometry, with a warning naming its layer and "
        "feature id.");
    commands.push_back({cmd, [o] { smooth(*o); }});
}

}  // namespace gltool
