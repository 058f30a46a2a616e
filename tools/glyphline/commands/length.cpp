// length: each line's length as the library accumulates it.
#include <cmath>
#include <memory>

#include "io/numbers.h"
#include "pipeline.h"
#include "plane/rotate.h"

namespace gltool {

namespace {

void length(const IoOptions &io)
{
    auto source = FeatureSource::open(io.in);
    FeatureSink sink(io.out, *source, source->geometryType(), {{"length", OFTReal}});
    Progress progress(source->countHint());
    InFeature f;
    while (source->next(f)) {
        if (skipEmpty(f)) continue;
        requireLines(f, "length");
        double acc = 0;
        for (const Line &line : f.shape.parts)
            for (std::size_t i = 1; i < line.size(); ++i)
                acc = glyphline::GetSegLen(acc, line[i - 1].x, line[i - 1].y, line[i].x, line[i].y);
        progress.tick();
        if (!std::isfinite(acc)) {
            warnSkipped(f, "its length is not finite");
            continue;
        }
        if (sink.isText())
            sink.text() << formatNumber(acc, io.out.precision) << "\n";
        else
            sink.write(&f, f.ogr->GetGeometryRef(), {acc});
    }
    sink.commit();
}

}  // namespace

void addLength(CLI::App &app, std::vector<Command> &commands)
{
    auto o = std::make_shared<IoOptions>();
    auto *cmd = app.add_subcommand("length", "length of each line, as the library accumulates it");
    cmd->group("Plane");
    addIo(cmd, *o, false);
    cmd->footer("Input: LINESTRING or MULTILINESTRING features; anything else stops the run (exit status 2).\n"
                "Output: 100000 times each feature's length, summed segment by segment (over all its lines): as WKT "
                "text one number per line; in any other format the input feature with the field length. A length "
                "that is not finite is skipped with a warning naming the layer and feature id.");
    commands.push_back({cmd, [o] { length(*o); }});
}

}  // namespace gltool
