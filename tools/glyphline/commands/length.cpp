// length: each line's length as the library accumulates it.
#include <cctype>
#include <cmath>
#include <cstdio>
#include <memory>

#include <ogr_spatialref.h>

#include "geodetic.h"
#include "io/messages.h"
#include "io/numbers.h"
#include "pipeline.h"
#include <glyphline/plane.hpp>

namespace gltool {

namespace {

struct LengthOptions {
    IoOptions io;
    std::string crs;
};

// The result field's name says its unit: length_m for metres (on the ground
// for longitude and latitude), length_ft and the like for a projected CRS in
// another unit, plain length in the coordinates' own units when there is no
// CRS.
std::string fieldName(const FeatureSource &source, const PlanarFrame &frame)
{
    if (frame.geodetic() || frame.projected()) return "length_m";
    const OGRSpatialReference *srs = definedCrs(source);
    if (!srs) return "length";
    const char *unit = nullptr;
    const double metres = srs->GetLinearUnits(&unit);
    if (metres == 1.0) return "length_m";
    const std::string u = unit ? unit : "";
    if (u == "US survey foot" || u == "Foot_US") return "length_ftUS";
    if (u == "foot" || u == "Foot" || u == "International Foot") return "length_ft";
    std::string name = "length_";
    for (char c : u) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
}

void length(const LengthOptions &o)
{
    const IoOptions &io = o.io;
    auto source = openInput(io);
    const auto frame = planarFrame(*source, o.crs);
    const Geodetic *ground = frame->geodetic();
    FeatureSink sink(io.out, *source, source->geometryType(), {{fieldName(*source, *frame), OFTReal}});
    // As text, one number per line (an empty line for a feature without
    // one), the feature's place kept.
    sink.setTextLayout({0}, false);
    eachFeature(io, *source, sink, "length", Takes::Lines, [&](const InFeature &f) -> std::optional<Result> {
        double acc = 0;
        for (Line line : f.shape.parts) {
            if (ground) {
                acc += ground->length(line);
                continue;
            }
            frame->toPlane(line);
            // The library keeps 100000 times the length; the field holds the
            // length itself.
            double scaled = 0;
            for (std::size_t i = 1; i < line.size(); ++i)
                scaled = glyphline::GetSegLen(scaled, line[i - 1].x, line[i - 1].y, line[i].x, line[i].y);
            acc += scaled / 100000;
        }
        Result r;
        r.asIs = true;
        r.values = {acc};
        if (!std::isfinite(acc)) {
            warn(f.where + ": its length is not finite; written as null");
            r.values = {FieldValue()};
        }
        return r;
    });
    finish(sink);
    warnIfDegrees(*source, *frame);
}

}  // namespace

void addLength(CLI::App &app, std::vector<Command> &commands)
{
    auto o = std::make_shared<LengthOptions>();
    auto *cmd = app.add_subcommand("length", "length of each line: metres on the ground for longitude and latitude, "
                                             "the CRS's unit otherwise");
    cmd->group("Plane");
    addIo(cmd, o->io, linesIo(false));
    addCrsOption(cmd, o->crs);
    cmd->footer("Input: LINESTRING or MULTILINESTRING features (a polygon's rings count as its lines); anything "
                "else stops the run (exit status 2).\n"
                "Output: each feature's length, summed segment by segment over all its lines: as WKT text one "
                "number per line; in any other format the input feature with a field whose name says the unit: "
                "length_m in metres (data in longitude and latitude: the geodesic length on the data's ellipsoid; "
                "or measured in the projected CRS --crs names; or a projected CRS in metres), length_ft, "
                "length_ftUS, ... in a projected CRS's other unit, and length in coordinate units when the data "
                "has no CRS. A feature without geometry gives an empty line of text, or a null length; so does a "
                "length that is not finite, with a warning naming the layer and feature id.");
    commands.push_back({cmd, [o] { length(*o); }});
}

}  // namespace gltool
