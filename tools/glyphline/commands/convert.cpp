// convert: features from one format into another, unchanged.
#include <memory>

#include "pipeline.h"

namespace gltool {

// Declares the convert subcommand and queues its run. Features stream one by one from source to
// sink through eachFeature, and the callback only decides whether a feature is dropped or copied.
void addConvert(CLI::App &app, std::vector<Command> &commands)
{
    auto o = std::make_shared<IoOptions>();
    auto *cmd = app.add_subcommand("convert", "read features in one format and write them in another");
    cmd->group("Input and output");
    addIo(cmd, *o, anythingIo());
    cmd->footer("Output: each input feature with its geometry and attributes, in the chosen format, with the "
                "input's CRS (or reprojected with -t_srs). A feature with a coordinate that is not finite "
                "(infinite) is skipped with a warning naming its layer and feature id.");
    // The callback holds a copy of the shared pointer, because addIo bound the command-line
    // options to fields of *o and the run reads them after this function has returned.
    commands.push_back({cmd, [o] {
                            auto source = openInput(*o);
                            FeatureSink sink(o->out, *source, source->geometryType(), {});
                            eachFeature(*o, *source, sink, "convert", Takes::Anything,
                                        [](const InFeature &f) -> std::optional<Result> {
                                            Result r;
                                            if (!f.shape.allFinite()) {
                                                warnSkipped(f, "a coordinate is not finite");
                                                // eachFeature tests leaveOut before asIs, so setting
                                                // asIs below as well does not bring a dropped
                                                // feature back.
                                                r.leaveOut = true;
                                            }
                                            // Has the sink write the source's own OGR geometry
                                            // instead of one rebuilt from f.shape.
                                            r.asIs = true;
                                            return r;
                                        });
                            finish(sink);
                        }});
}

}  // namespace gltool
