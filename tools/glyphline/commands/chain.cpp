// chain: loose segments put end to end.
#include <memory>

#include "io/numbers.h"
#include "pipeline.h"
#include "plane/chain.h"
#include "svg.h"
#include "validate.h"

namespace gltool {

namespace {

struct ChainOptions {
    IoOptions io;
    std::string crs;
    double scale = 1;
};

void chain(const ChainOptions &o)
{
    // Every segment of every input line, as loose segments; the chain needs
    // them all at once. Entry 0 is unused: the chaining counts from 1.
    auto source = FeatureSource::open(o.io.in);
    const auto frame = planarFrame(*source, o.crs);
    std::vector<SegXY> segs(1, SegXY{0, 0, 0, 0});
    std::vector<Line> input;
    Progress progress(source->countHint());
    InFeature f;
    while (source->next(f)) {
        // A feature without geometry adds no segment.
        if (isEmpty(f)) continue;
        requireLines(f, "chain");
        for (const Line &original : f.shape.parts) {
            Line line = original;
            frame->toPlane(line);
            for (std::size_t i = 1; i < line.size(); ++i) {
                segs.push_back(SegXY{line[i - 1].x, line[i - 1].y, line[i].x, line[i].y});
                if (!o.io.svg.empty()) input.push_back(Line{original[i - 1], original[i]});
            }
        }
        progress.tick();
    }
    if (segs.size() > 2147483647u) throw InputError(source->name() + ": too many segments for one chain");
    std::vector<SegXY> work(segs.size(), SegXY{0, 0, 0, 0});
    glyphline::SortPolys(o.scale, static_cast<std::int32_t>(segs.size()), segs.data(), work.data());

    Result r;
    r.shape.kind = GeomKind::MultiLineString;
    // Where nothing continued the chain, SortPolys sets the next segment's
    // x1 to 0; that mark stays 0 in the data's coordinates too.
    std::vector<bool> gap(segs.size(), false);
    for (std::size_t m = 1; m < segs.size(); ++m) {
        Line seg{PtXY{segs[m].x1, segs[m].y1}, PtXY{segs[m].x2, segs[m].y2}};
        gap[m] = m > 1 && segs[m].x1 == 0 && (segs[m - 1].x2 != 0 || segs[m - 1].y2 != segs[m].y1);
        frame->fromPlane(seg);
        if (gap[m]) seg[0].x = 0;
        r.shape.parts.push_back(std::move(seg));
    }
    r.values = {static_cast<long long>(r.shape.parts.size())};
    FeatureSink sink(o.io.out, *source, wkbMultiLineString, {{"segments", OFTInteger}}, false);
    if (!finiteResult(r)) throw InputError(source->name() + ": chain gave a coordinate that is not finite");
    sink.write(nullptr, r.shape, r.values);
    sink.commit();
    if (!o.io.svg.empty()) {
        SvgPicture picture("chain: segments in chain order (scale " + formatNumber(o.scale, 6) + ")");
        for (const Line &seg : input) picture.polyline(seg, "#cccccc", 5, false, "input segments");
        // The gap marks start at x = 0, which is no place in the data: the
        // picture leaves them out, so that its extent is the data's.
        std::vector<Line> drawn;
        for (std::size_t m = 1; m < segs.size(); ++m)
            if (!gap[m]) drawn.push_back(r.shape.parts[m - 1]);
        picture.chain(drawn, "chain");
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
    cmd->add_option("--scale", o->scale, "ends closer than 1/(1000*scale) in x and in y coincide (in the data's "
                                         "units, or metres for longitude and latitude); finite and above 0")
        ->check(finitePositive())
        ->capture_default_str();
    addCrsOption(cmd, o->crs);
    cmd->footer("Input: LINESTRING or MULTILINESTRING features, all read before chaining.\n"
                "Output: one MULTILINESTRING feature of the segments in chain order, reversed where needed, with the "
                "field segments; the CRS of the input. A segment starting at x = 0 after a gap marks where no "
                "segment continued the chain. A result that is not finite stops the run (exit status 2).");
    commands.push_back({cmd, [o] { chain(*o); }});
}

}  // namespace gltool
