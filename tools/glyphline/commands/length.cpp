// length: each line's length as the library accumulates it.
#include <cmath>
#include <cstdio>
#include <memory>

#include "io/numbers.h"
#include "pipeline.h"
#include <glyphline/plane.hpp>

namespace gltool {

namespace {

struct LengthOptions {
    IoOptions io;
    std::string crs;
};

void length(const LengthOptions &o)
{
    const IoOptions &io = o.io;
    auto source = FeatureSource::open(io.in);
    const auto frame = planarFrame(*source, o.crs);
    FeatureSink sink(io.out, *source, source->geometryType(), {{"length", OFTReal}});
    Progress progress(source->countHint());
    InFeature f;
    while (source->next(f)) {
        progress.tick();
        if (isEmpty(f)) {
            // One output record per input record: an empty line of text, or
            // the feature as it came with a null length.
            if (sink.isText())
                sink.text() << "\n";
            else
                writeEmpty(sink, f);
            continue;
        }
        requireLines(f, "length");
        double acc = 0;
        for (Line line : f.shape.parts) {
            frame->toPlane(line);
            for (std::size_t i = 1; i < line.size(); ++i)
                acc = glyphline::GetSegLen(acc, line[i - 1].x, line[i - 1].y, line[i].x, line[i].y);
        }
        if (!std::isfinite(acc)) {
            std::fprintf(stderr, "glyphline: warning: %s: its length is not finite; written as null\n",
                         f.where.c_str());
            if (sink.isText())
                sink.text() << "\n";
            else
                sink.write(&f, f.ogr->GetGeometryRef(), {FieldValue()});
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
    auto o = std::make_shared<LengthOptions>();
    auto *cmd = app.add_subcommand("length", "length of each line, as the library accumulates it");
    cmd->group("Plane");
    addIo(cmd, o->io, false);
    addCrsOption(cmd, o->crs);
    cmd->footer("Input: LINESTRING or MULTILINESTRING features; anything else stops the run (exit status 2).\n"
                "Output: 100000 times each feature's length, summed segment by segment (over all its lines): as WKT "
                "text one number per line; in any other format the input feature with the field length. Lengths "
                "are in the data's units, or in metres when the data is in longitude and latitude (measured in the "
                "projection --crs names). A feature without geometry gives an empty line of text, or a null "
                "length; so does a length that is not finite, with a warning naming the layer and feature id.");
    commands.push_back({cmd, [o] { length(*o); }});
}

}  // namespace gltool
