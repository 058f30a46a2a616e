// convert: features from one format into another, unchanged.
#include <memory>

#include "pipeline.h"

namespace gltool {

namespace {

void convert(const IoOptions &io)
{
    auto source = FeatureSource::open(io.in);
    FeatureSink sink(io.out, *source, source->geometryType(), {});
    Progress progress(source->countHint());
    InFeature f;
    while (source->next(f)) {
        progress.tick();
        if (!f.shape.allFinite()) {
            warnSkipped(f, "a coordinate is not finite");
            continue;
        }
        sink.write(&f, f.ogr->GetGeometryRef());
    }
    sink.commit();
}

}  // namespace

void addConvert(CLI::App &app, std::vector<Command> &commands)
{
    auto o = std::make_shared<IoOptions>();
    auto *cmd = app.add_subcommand("convert", "read features in one format and write them in another");
    cmd->group("Input and output");
    addIo(cmd, *o, false);
    cmd->footer("Output: each input feature with its geometry and attributes, in the chosen format, with the "
                "input's CRS. A feature with a coordinate that is not finite (infinite) is skipped with a warning naming its layer and "
                "feature id.");
    commands.push_back({cmd, [o] { convert(*o); }});
}

}  // namespace gltool
