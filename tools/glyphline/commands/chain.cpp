// chain: loose segments put end to end.
#include <memory>

#include "io/numbers.h"
#include "pipeline.h"
#include "plane/chain.h"
#include "svg.h"

namespace gltool {

namespace {

struct ChainOptions {
    IoOptions io;
    double scale = 1;
};

void chain(const ChainOptions &o)
{
    // Every segment of every input line, as loose segments; the chain needs
    // them all at once. Entry 0 is unused: the chaining counts from 1.
    auto source = FeatureSource::open(o.io.in);
    std::vector<SegXY> segs(1, SegXY{0, 0, 0, 0});
    std::vector<Line> input;
    Progress progress(source->countHint());
    InFeature f;
    while (source->next(f)) {
        if (skipEmpty(f)) continue;
        requireLines(f, "chain");
        for (const Line &line : f.shape.parts)
            for (std::size_t i = 1; i < line.size(); ++i) {
                segs.push_back(SegXY{line[i - 1].x, line[i - 1].y, line[i].x, line[i].y});
                if (!o.io.svg.empty()) input.push_back(Line{line[i - 1], line[i]});
            }
        progress.tick();
    }
    if (segs.size() > 2147483647u) throw InputError(source->name() + ": too many segments for one chain");
    std::vector<SegXY> work(segs.size(), SegXY{0, 0, 0, 0});
    glyphline::SortPolys(o.scale, static_cast<std::int32_t>(segs.size()), segs.data(), work.data());

    Result r;
    r.shape.kind = GeomKind::MultiLineString;
    for (std::size_t m = 1; m < segs.size(); ++m)
        r.shape.parts.push_back(Line{PtXY{segs[m].x1, segs[m].y1}, PtXY{segs[m].x2, segs[m].y2}});
    r.values = {static_cast<long long>(r.shape.parts.size())};
    FeatureSink sink(o.io.out, *source, wkbMultiLineString, {{"segments", OFTInteger}}, false);
    if (!finiteResult(r)) throw InputError(source->name() + ": chain gave a coordinate that is not finite");
    sink.write(nullptr, r.shape, r.values);
    sink.commit();
    if (!o.io.svg.empty()) {
        SvgPicture picture("chain: segments in chain order (scale " + formatNumber(o.scale, 6) + ")");
        for (const Line &seg : input) picture.polyline(seg, "#cccccc", 5, false, "input segments");
        picture.chain(r.shape.parts, "chain");
        picture.write(o.io.svg);
    }
}

}  // namespace

void addChain(CLI::App &app, std::vector<Command> &commands)
{
    auto o = std::make_shared<ChainOptions>();
    auto *cmd = app.add_subcommand("chain", "chain loose segments end to end (every segment of every input line)");
    cmd->group("Lines");
    addIo(cmd, o->io, true);
    cmd->add_option("--scale", o->scale, "ends closer than 1/(1000*scale) in x and in y coincide")
        ->capture_default_str();
    cmd->footer("Input: LINESTRING or MULTILINESTRING features, all read before chaining.\n"
                "Output: one MULTILINESTRING feature of the segments in chain order, reversed where needed, with the "
                "field segments; the CRS of the input. A segment starting at x = 0 after a gap marks where no "
                "segment continued the chain. A result that is not finite stops the run (exit status 2).");
    commands.push_back({cmd, [o] { chain(*o); }});
}

}  // namespace gltool
