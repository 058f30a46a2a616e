// smooth: the Bezier curve of each line, its vertices taken as control points.
#include <algorithm>
#include <cstdio>
#include <memory>

#include "curve/bezier.h"
#include "io/numbers.h"
#include "module_state.h"
#include "pipeline.h"
#include "ptlist/contour.h"
#include "svg.h"

namespace gltool {

namespace {

struct SmoothOptions {
    IoOptions io;
    int steps = 20;
    int carry = 0;
    bool stats = false;
};

// The bend statistics of one feature's curves: the largest turn, the range
// of directions and the largest one-sided bend over all its parts.
struct Bends {
    long long points = 0;
    double maxTurn = 0, minDir = 1000, maxDir = -1000, runBend = 0;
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

    auto source = FeatureSource::open(o.io.in);
    FeatureSink sink(o.io.out, *source, lineResultType(source->geometryType()),
                     {{"points", OFTInteger}, {"maxTurn", OFTReal}, {"minDir", OFTReal}, {"maxDir", OFTReal},
                      {"runBend", OFTReal}});
    SvgPicture picture("smooth: Bezier curve of " + std::to_string(o.steps) + " steps over its control polygon");
    eachFeature(*source, sink, "smooth", [&](const InFeature &f) -> std::optional<Result> {
        requireLines(f, "smooth");
        Result r;
        r.shape.kind = f.shape.kind;
        Bends b;
        for (const Line &cp : f.shape.parts) {
            std::vector<PtXY> bsp(static_cast<std::size_t>(std::max<long long>(steps + 2, 100)));
            std::int32_t count = 0, status = 0;
            double maxTurn = 0, minDir = 1000, maxDir = -1000, runBend = 0;
            glyphline::doBezier(*state, o.steps, &count, bsp.data(), static_cast<std::int32_t>(cp.size()), cp.data(),
                                &maxTurn, &minDir, &maxDir, &runBend, &status);
            if (status == glyphline::kBezierRefused)
                throw InputError(f.where + ": smooth refused the line (status 101): it needs at least two vertices, "
                                           "and --steps plus --carry must be at least 1 and --steps at least 1");
            bsp.resize(static_cast<std::size_t>(count));
            b.points += count;
            b.maxTurn = std::max(b.maxTurn, maxTurn);
            b.minDir = std::min(b.minDir, minDir);
            b.maxDir = std::max(b.maxDir, maxDir);
            b.runBend = std::max(b.runBend, runBend);
            if (!o.io.svg.empty()) {
                picture.polyline(cp, "#999999", 1, true, "control polygon (input)");
                picture.polyline(bsp, "#1f6fd0", 2, false, "smoothed curve");
            }
            r.shape.parts.push_back(std::move(bsp));
        }
        // A curve that never turned has no range of directions.
        const bool turned = b.minDir <= b.maxDir;
        r.values = {b.points, b.maxTurn, turned ? FieldValue(b.minDir) : FieldValue(),
                    turned ? FieldValue(b.maxDir) : FieldValue(), b.runBend};
        if (o.stats)
            std::fprintf(stderr, "%s: %lld points, largest turn %s deg, directions %s..%s deg, one-sided bend %s deg\n",
                         f.where.c_str(), b.points, formatNumber(b.maxTurn, 6).c_str(),
                         turned ? formatNumber(b.minDir, 6).c_str() : "-",
                         turned ? formatNumber(b.maxDir, 6).c_str() : "-", formatNumber(b.runBend, 6).c_str());
        return r;
    });
    sink.commit();
    if (!o.io.svg.empty()) picture.write(o.io.svg);
}

}  // namespace

void addSmooth(CLI::App &app, std::vector<Command> &commands)
{
    auto o = std::make_shared<SmoothOptions>();
    auto *cmd = app.add_subcommand("smooth", "Bezier curve through a line's vertices as control points, sampled in "
                                             "steps, with its bend statistics");
    cmd->group("Lines");
    addIo(cmd, o->io, true);
    cmd->add_option("-s,--steps", o->steps, "sampling steps requested (1 or more)")->capture_default_str();
    cmd->add_option("-c,--carry", o->carry, "vertices carried over from a previous contour buffer: added to the steps")
        ->capture_default_str();
    cmd->add_flag("--stats", o->stats, "also print each feature's bend statistics to standard error");
    cmd->footer(
        "Input: LINESTRING or MULTILINESTRING features; anything else stops the run (exit status 2).\n"
        "Output: one feature per input feature, each line replaced by its curve, with the input's attributes and "
        "the fields points (samples written), maxTurn (largest turn between samples), minDir and maxDir (range of "
        "directions, null when the curve never turns) and runBend (largest one-sided bend), in degrees; over a "
        "MULTILINESTRING, the sum of points and the extremes of the others.\n"
        "A feature whose curve is not finite (coordinates near the largest double) is skipped with a warning "
        "naming its layer and feature id.");
    commands.push_back({cmd, [o] { smooth(*o); }});
}

}  // namespace gltool
