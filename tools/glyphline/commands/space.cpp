// space and vspace: points along each line at equal distances, or at
// distances that widen and narrow with the line's bends.
#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

#include "geodetic.h"
#include "io/numbers.h"
#include "pipeline.h"
#include <glyphline/point_lists.hpp>
#include "svg.h"
#include "validate.h"

namespace gltool {

namespace {

// Places points along lines for two commands that differ in the function that builds the points:
// equalPoints for space, bendPoints for vspace. Each command hands pointsAlong that function as a
// Build, and pointsAlong does the rest: it opens the source, lays each line out in a plane, calls
// the builder and takes the points back to the input's coordinates. Data on the ground goes by way
// of unroll and along, other data by way of the frame's toPlane and fromPlane. The points of a
// feature's lines are joined into one MULTIPOINT.
struct SpaceOptions {
    IoOptions io;
    std::string crs;
    double spacing = 0;
    // Factor and side are declared by vspace alone; space leaves them at these values and does not
    // read them.
    double factor = 1;
    int side = 1;
};

// A line's points, in the plane, from the first vertex to the last, with
// where each lies (segment and t) when `places` is given.
using Build = std::function<std::vector<PtXY>(const Line &, std::vector<glyphline::PointPlace> *places)>;

// The builder must return the points in order along the line and, when given a places list, fill
// it with one entry per point, since the ground path reads both by the same index.
void pointsAlong(const SpaceOptions &o, const char *command, const std::string &title, const Build &build)
{
    auto source = openInput(o.io);
    const auto frame = planarFrame(*source, o.crs);
    const Geodetic *ground = frame->geodetic();
    FeatureSink sink(o.io.out, *source, wkbMultiPoint, {{"points", OFTInteger}});
    SvgPicture picture(title);
    eachFeature(o.io, *source, sink, command, Takes::Lines, [&](const InFeature &f) -> std::optional<Result> {
        Result r;
        r.shape.kind = GeomKind::MultiPoint;
        // Shared by all the lines of the feature, so positions in it are counted across lines, and
        // a vertex where two lines meet is written once for each.
        Line pts;
        // Points that are a line's own end vertices: (index in pts, vertex).
        std::vector<std::pair<std::size_t, PtXY>> ends;
        for (const Line &line : f.shape.parts) {
            // On the ground the walk runs along the line unrolled, and each
            // point goes back to its place on the geodesic between the
            // input's vertices (geodetic.h).
            Geodetic::Unrolled unrolled;
            // Kept beyond the call to build(), because the ground step below needs it again, with
            // the places, to find each point on the input line.
            if (ground) unrolled = ground->unroll(line);
            Line plane = ground ? unrolled.plane : line;
            if (!ground) frame->toPlane(plane);
            std::vector<PtXY> along;
            std::vector<glyphline::PointPlace> places;
            try {
                along = build(plane, ground ? &places : nullptr);
            } catch (const std::length_error &) {
                // As an InputError the overflow counts as this feature's failure, which
                // -skipfailures can leave out; a length_error is not one of the failures
                // eachFeature handles that way.
                throw InputError(f.where + ": " + command + ": a line would get more than " +
                                 std::to_string(glyphline::kDefaultMaxPoints) + " points; use a larger spacing");
            }
            if (ground)
                for (std::size_t k = 0; k < along.size(); ++k)
                    along[k] = ground->along(line, unrolled, places[k].segment, places[k].t);
            // Where this line's points begin: after a first line with 5 points the second starts
            // at index 5. If the builder gives none, the size stays equal to first and no end is
            // recorded.
            const std::size_t first = pts.size();
            pts.insert(pts.end(), along.begin(), along.end());
            if (!line.empty() && pts.size() > first) {
                ends.emplace_back(first, line.front());
                const PtXY &last = pts.back();
                if (pts.size() > first + 1 && last.x == plane.back().x && last.y == plane.back().y)
                    ends.emplace_back(pts.size() - 1, line.back());
            }
            if (!o.io.svg.empty()) picture.polyline(line, "#999999", 1.5, false, "line (input)");
        }
        // Points on the ground already went back to longitude and latitude one line at a time;
        // projecting them here would convert them twice.
        if (!ground) frame->fromPlane(pts);
        // A list starts at the line's first vertex and mostly ends at its
        // last: those are written as the input has them, since projecting
        // there and back could move them by a rounding.
        for (const auto &[i, vertex] : ends) pts[i] = vertex;
        // A result that is not finite is written as an empty geometry, so
        // it is not drawn either.
        const bool finite = std::all_of(pts.begin(), pts.end(),
                                        [](const PtXY &p) { return std::isfinite(p.x) && std::isfinite(p.y); });
        if (!o.io.svg.empty() && finite) picture.points(pts, "#e07b00", 3.5, "points along the line");
        // Taken before the move below, after which the size of pts can no longer be relied on.
        r.values = {static_cast<long long>(pts.size())};
        r.shape.parts.push_back(std::move(pts));
        return r;
    });
    finish(sink);
    warnIfDegrees(*source, *frame);
    if (!o.io.svg.empty()) picture.write(o.io.svg);
}

// Both commands show this text, so a change to it has to hold for vspace as well as space.
const std::string kFooter =
    "Input: LINESTRING or MULTILINESTRING features, or POLYGON and MULTIPOLYGON features whose rings are the "
    "lines; anything else stops the run (exit status 2).\n"
    "Output: one MULTIPOINT feature per input feature (the points of all its lines), with the input's attributes "
    "and the field points (how many). Each line gives its first vertex, a point every spacing, and its last vertex, "
    "however long the line (one that would get more than " +
    std::to_string(glyphline::kDefaultMaxPoints) + " points stops the run with exit status 2).\n"
    "Units: the spacing is in the data's units, or in metres on the ground when the data is in longitude and "
    "latitude: measured along each segment's geodesic on the data's ellipsoid, anywhere on Earth (or in the "
    "projected CRS --crs names).\n"
    "A feature without geometry is written as it came, its field null. One with a point that is not finite "
    "(coordinates near the largest double) is written without geometry, with a warning naming its layer and "
    "feature id.";

}  // namespace

// Registers space and vspace, each with an options object of its own, so that a value parsed for
// one does not reach the other.
void addSpace(CLI::App &app, std::vector<Command> &commands)
{
    auto sp = std::make_shared<SpaceOptions>();
    auto *space = app.add_subcommand("space", "points at equal distances along each line");
    space->group("Lines");
    addIo(space, sp->io, linesIo(true));
    space->add_option("-d,--spacing", sp->spacing, "distance between points, in the data's units (metres for "
                                                   "longitude and latitude); finite and above 0")
        ->required()
        ->check(finitePositive());
    addCrsOption(space, sp->crs);
    space->footer(kFooter);
    // The title is formatted when the command runs, because the spacing is still 0 while the
    // commands are being registered. The builder captures sp by reference from the enclosing
    // lambda, which outlives the call to pointsAlong.
    commands.push_back({space, [sp] {
                            pointsAlong(*sp, "space", "space: a point every " + formatNumber(sp->spacing, 6) +
                                                          " along the line",
                                        [&](const Line &line, std::vector<glyphline::PointPlace> *places) {
                                            return glyphline::equalPoints(line.data(), line.size(), sp->spacing,
                                                                          places);
                                        });
                        }});

    auto vs = std::make_shared<SpaceOptions>();
    auto *vspace = app.add_subcommand("vspace", "points along each line, spaced wider or narrower with its bends "
                                                "(within 30% of the spacing)");
    vspace->group("Lines");
    addIo(vspace, vs->io, linesIo(true));
    vspace->add_option("-d,--spacing", vs->spacing, "plain distance between points, in the data's units (metres "
                                                    "for longitude and latitude); finite and above 0")
        ->required()
        ->check(finitePositive());
    vspace->add_option("--factor", vs->factor, "divides the adjustment; 0.1 to 10")
        ->check(finiteWithin(0.1, 10))
        ->capture_default_str();
    vspace->add_option("--side", vs->side, "which turning sense widens the gaps: 0 or 1")
        ->check(CLI::Range(0, 1))
        ->capture_default_str();
    addCrsOption(vspace, vs->crs);
    vspace->footer(kFooter);
    // The same path as space; only the builder here reads the factor and the side.
    commands.push_back({vspace, [vs] {
                            pointsAlong(*vs, "vspace",
                                        "vspace: spacing " + formatNumber(vs->spacing, 6) +
                                            " adjusted by the bends (factor " + formatNumber(vs->factor, 4) +
                                            ", side " + std::to_string(vs->side) + ")",
                                        [&](const Line &line, std::vector<glyphline::PointPlace> *places) {
                                            return glyphline::bendPoints(line.data(), line.size(), vs->spacing,
                                                                         vs->factor, vs->side, places);
                                        });
                        }});
}

}  // namespace gltool
