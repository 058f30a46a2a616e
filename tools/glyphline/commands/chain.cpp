// chain: loose segments joined into lines and rings.
#include <iostream>
#include <memory>

#include <algorithm>

#include "geodetic.h"
#include "io/messages.h"
#include "io/numbers.h"
#include "pipeline.h"
#include <glyphline/chains.hpp>
#include "svg.h"
#include "validate.h"

namespace gltool {

namespace {

struct ChainOptions {
    IoOptions io;
    std::string crs;
    double scale = 1;
    std::string junctions = "through";
    bool dropZeroLength = false;
    bool verbose = false;
};

void chain(const ChainOptions &o)
{
    // Every segment of every input line, as loose segments; the chains need
    // them all at once.
    auto source = openInput(o.io);
    const auto frame = planarFrame(*source, o.crs);
    const Geodetic *ground = frame->geodetic();
    std::vector<SegXY> segs;
    std::vector<SegXY> given;  // the same segments in the input's coordinates, as read
    eachInput(o.io, *source, "chain", [&](const InFeature &f) {
        for (const Line &original : f.shape.parts) {
            Line line = original;
            if (!ground) frame->toPlane(line);
            for (std::size_t i = 1; i < line.size(); ++i) {
                segs.push_back(SegXY{line[i - 1].x, line[i - 1].y, line[i].x, line[i].y});
                given.push_back(SegXY{original[i - 1].x, original[i - 1].y, original[i].x, original[i].y});
            }
        }
    });
    if (segs.size() > 2147483646u) throw InputError(source->name() + ": too many segments to chain");
    double scale = o.scale;
    if (ground) {
        // On the ground, ends within the tolerance of each other in metres
        // east and north are made one point first; the chaining then needs
        // only to join equal ends, in degrees. Ends left apart differ by at
        // least the tolerance in metres, so by more than tolerance / 111,695
        // in latitude or longitude: a tolerance of tolerance / 200,000 degrees
        // joins none of them, at any latitude and across the antimeridian.
        ground->snapEnds(segs, 1 / (1000 * o.scale));
        scale = std::min(o.scale * 200000, 1e300);
    }
    glyphline::ChainOptions options;
    options.junctions = o.junctions == "stop" ? glyphline::Junctions::stop : glyphline::Junctions::through;
    options.dropZeroLength = o.dropZeroLength;
    const glyphline::ChainSet found = glyphline::allChains(segs, scale, options);
    const std::vector<glyphline::Chain> &chains = found.chains;

    // Each line or ring is a feature of its own. A chain joins segments of
    // many input features, so no input attributes go with it.
    // On the ground a chain may come out cut at the antimeridian: every
    // feature is then a MULTILINESTRING.
    FeatureSink sink(o.io.out, *source, ground ? wkbMultiLineString : wkbLineString,
                     {{"segments", OFTInteger}, {"closed", OFTInteger, OFSTBoolean}}, false);
    std::size_t rings = 0;
    std::vector<Line> placed;  // for the picture: every segment as placed, in chain order
    for (const glyphline::Chain &c : chains) {
        rings += c.closed ? 1 : 0;
        // The chain's points are segment ends: they are taken from the input
        // as it came, not brought back from the plane, which would move
        // longitudes and latitudes by a rounding. points[0] is the start of
        // the first link as placed, points[i] the end of link i - 1.
        Shape line{GeomKind::LineString, {Line(c.points.size())}};
        Line &pts = line.parts[0];
        for (std::size_t i = 0; i < c.links.size(); ++i) {
            const SegXY &s = given[c.links[i].segment];
            const PtXY start{s.x1, s.y1}, end{s.x2, s.y2};
            if (i == 0) pts[0] = c.links[i].reversed ? end : start;
            pts[i + 1] = c.links[i].reversed ? start : end;
        }
        // A ring closes exactly.
        if (c.closed && pts.size() > 1) pts.back() = pts.front();
        // Every point is an input end point, so only an infinite input
        // coordinate gives a chain that is not finite.
        if (!line.allFinite())
            throw InputError(source->name() + ": chain met a coordinate that is not finite");
        if (!o.io.svg.empty())
            for (std::size_t i = 1; i < pts.size(); ++i) placed.push_back(Line{pts[i - 1], pts[i]});
        if (ground) {
            std::vector<Line> parts = cutAtAntimeridian(pts);
            line = Shape{GeomKind::MultiLineString, std::move(parts)};
        }
        sink.write(nullptr, line, {static_cast<long long>(c.links.size()), c.closed ? 1LL : 0LL});
    }
    finish(sink);
    warnIfDegrees(*source, *frame);
    if (o.verbose)
        note("chain: " + std::to_string(segs.size()) + " segments, " + std::to_string(chains.size() - rings) +
             " lines, " + std::to_string(rings) + " rings, " + std::to_string(found.dropped.size()) +
             " zero-length segments dropped");
    if (!o.io.svg.empty()) {
        SvgPicture picture("chain: lines and rings (scale " + formatNumber(o.scale, 6) + ")");
        for (const SegXY &s : given)
            picture.polyline(Line{{s.x1, s.y1}, {s.x2, s.y2}}, "#cccccc", 5, false, "input segments");
        picture.chain(placed, "segments in chain order");
        picture.write(o.io.svg);
    }
}

}  // namespace

void addChain(CLI::App &app, std::vector<Command> &commands)
{
    auto o = std::make_shared<ChainOptions>();
    auto *cmd = app.add_subcommand("chain",
                                   "join loose segments into lines and rings (every segment of every input line)");
    cmd->group("Lines");
    addIo(cmd, o->io, linesIo(true));
    cmd->add_option("--scale", o->scale, "ends closer than 1/(1000*scale) in x and in y coincide (in the data's "
                                         "units, or metres for longitude and latitude); finite and above 0")
        ->check(finitePositive())
        ->capture_default_str();
    cmd->add_option("--junctions", o->junctions,
                    "where other than two segment ends meet: 'through' goes on with the lowest-numbered segment "
                    "there (as SortPolys does), 'stop' ends the lines there (a T gives three lines, a ring "
                    "touching a line is a ring of its own)")
        ->check(CLI::IsMember({"through", "stop"}))
        ->capture_default_str();
    cmd->add_flag("--drop-zero-length", o->dropZeroLength,
                  "leave out segments whose two ends coincide (-v counts them)");
    addCrsOption(cmd, o->crs);
    cmd->add_flag("-v,--verbose", o->verbose, "write the number of segments, lines and rings to standard error");
    cmd->footer("Input: LINESTRING or MULTILINESTRING features (or polygons: their rings), all read before chaining (memory grows with the "
                "input).\n"
                "Output: one LINESTRING feature per line or ring the segments form, each segment in exactly one, "
                "turned where needed, rings closed; with the fields segments (how many) and closed (true for a "
                "ring), and the input's CRS. Every point is an end point of an input segment. An input coordinate "
                "that is not finite stops the run (exit status 2).\n"
                "Longitude and latitude: ends closer than the tolerance in metres east and north on the ground "
                "coincide, also across the antimeridian and near the poles; each chain is written as a "
                "MULTILINESTRING, cut where it crosses the antimeridian (RFC 7946).");
    commands.push_back({cmd, [o] { chain(*o); }});
}

}  // namespace gltool
