// reverse: each line's vertices in the opposite order (a contour's downhill
// side, a label's reading direction).
#include <algorithm>
#include <memory>

#include "pipeline.h"

namespace gltool {

// Registers the reverse subcommand together with the lambda that runs it. The options live in a
// shared pointer that the lambda copies, so they outlast this function and are read only after the
// parser has filled them. A run opens the source, makes the sink from it, passes the features
// through eachFeature and commits with finish.
void addReverse(CLI::App &app, std::vector<Command> &commands)
{
    auto io = std::make_shared<IoOptions>();
    auto *cmd = app.add_subcommand("reverse", "turn each line around: its vertices in the opposite order");
    cmd->group("Lines");
    addIo(cmd, *io, linesIo(false));
    cmd->footer("Input: LINESTRING or MULTILINESTRING features, or POLYGON and MULTIPOLYGON features whose rings are "
                "the lines; anything else stops the run (exit status 2).\n"
                "Output: one feature per input feature, in order, with its attributes, each of its lines turned "
                "around (the lines of a MULTILINESTRING keep their order); the coordinates are the input's, "
                "unchanged.");
    commands.push_back({cmd, [io] {
                            auto source = openInput(*io);
                            FeatureSink sink(io->out, *source, lineResultType(source->geometryType()), {});
                            eachFeature(*io, *source, sink, "reverse", Takes::Lines,
                                        [](const InFeature &f) -> std::optional<Result> {
                                            Result r;
                                            r.shape = f.shape;
                                            // Only the order inside a part changes: vertices 1, 2,
                                            // 3 become 3, 2, 1, and the parts stay where they
                                            // were. A closed ring still closes but runs the other
                                            // way round.
                                            for (Line &line : r.shape.parts) std::reverse(line.begin(), line.end());
                                            return r;
                                        });
                            finish(sink);
                        }});
}

}  // namespace gltool
