// What the geometry commands share: the input and output options, and the
// run over the input one feature at a time (read a feature, compute its
// result, write it with the input's attributes and the result's fields).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "io/errors.h"
#include "io/progress.h"
#include "io/sink.h"
#include "io/source.h"

namespace gltool {

// A command of the tool: its CLI11 subcommand and what runs when it is chosen.
struct Command {
    CLI::App *app;
    std::function<void()> run;
};

struct IoOptions {
    InputOptions in;
    OutputOptions out;
    std::string svg;
};

// The input, output and format options every geometry command takes, named
// as ogr2ogr names them where the meaning is the same.
void addIo(CLI::App *cmd, IoOptions &io, bool svg);

// One feature's result: its geometry and the values of the command's result
// fields.
struct Result {
    Shape shape;
    std::vector<FieldValue> values;
};

// Reports a feature left out of the output, naming its layer and feature id.
void warnSkipped(const InFeature &f, const std::string &why);

// Warns and returns true for a feature without geometry (null or empty),
// which the geometry commands leave out.
bool skipEmpty(const InFeature &f);

// Refuses a feature whose geometry is not a line or lines.
void requireLines(const InFeature &f, const char *command);

// True when every coordinate and every number among the values is finite.
bool finiteResult(const Result &r);

// Runs `fn` over every feature of `source` and writes each result to `sink`.
// fn returns no result to leave a feature out (having said why); a result
// that is not finite is left out with a warning, never written.
void eachFeature(FeatureSource &source, FeatureSink &sink, const char *command,
                 const std::function<std::optional<Result>(const InFeature &)> &fn);

// The output layer type for lines made from an input layer of `input` type:
// single or multi as the input declares, unknown when it may vary.
OGRwkbGeometryType lineResultType(OGRwkbGeometryType input);

// Each command adds itself to the application.
void addSmooth(CLI::App &app, std::vector<Command> &commands);
void addSpace(CLI::App &app, std::vector<Command> &commands);
void addChain(CLI::App &app, std::vector<Command> &commands);
void addIntersect(CLI::App &app, std::vector<Command> &commands);
void addLength(CLI::App &app, std::vector<Command> &commands);
void addConvert(CLI::App &app, std::vector<Command> &commands);
void addValues(CLI::App &app, std::vector<Command> &commands);

}  // namespace gltool
