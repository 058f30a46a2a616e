// What the geometry commands share: the input and output options, and the
// run over the input one feature at a time (read a feature, compute its
// result, write it with the input's attributes and the result's fields).
#pragma once

#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "io/errors.h"
#include "localproj.h"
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

// True for a feature without geometry (null or empty). A command that
// writes one output feature per input feature writes such a feature as it
// came, its result fields null (writeEmpty), so that output feature n is
// input feature n; an empty line given to a command that writes points
// becomes an empty geometry of the output's kind.
bool isEmpty(const InFeature &f);
void writeEmpty(FeatureSink &sink, const InFeature &f);

// Refuses a feature whose geometry is not a line or lines.
void requireLines(const InFeature &f, const char *command);

// True when every coordinate and every number among the values is finite.
bool finiteResult(const Result &r);

// Runs `fn` over every feature of `source` and writes each result to `sink`,
// one output feature per input feature, in order. A feature without
// geometry is written as it came, with null result fields; so is one for
// which fn returns no result (having said why), and, with a warning, one
// whose result is not finite: such a result is never written.
void eachFeature(FeatureSource &source, FeatureSink &sink, const char *command,
                 const std::function<std::optional<Result>(const InFeature &)> &fn);

// The output layer type for lines made from an input layer of `input` type:
// single or multi as the input declares, unknown when it may vary.
OGRwkbGeometryType lineResultType(OGRwkbGeometryType input);

// The source's CRS, or null when it has none or only a placeholder for none
// (a GeoPackage layer made without a CRS reports "Undefined geographic SRS").
const OGRSpatialReference *definedCrs(const FeatureSource &source);

// --crs: the projected CRS in which a planar command works on data in
// longitude and latitude.
void addCrsOption(CLI::App *cmd, std::string &crs);

// Where a planar command computes for this source: on the ground (metres on
// the data's ellipsoid, see geodetic.h) when its CRS is geographic, in the
// projected CRS --crs names if any, its own coordinates otherwise.
std::unique_ptr<PlanarFrame> planarFrame(FeatureSource &source, const std::string &crs);

// After a planar command's run over a source without a CRS: one warning
// when every coordinate read lay within -180..180 and -90..90, since such
// numbers are often longitudes and latitudes taken as planar units.
void warnIfDegrees(const FeatureSource &source, const PlanarFrame &frame);

// Each command adds itself to the application.
void addSmooth(CLI::App &app, std::vector<Command> &commands);
void addSpace(CLI::App &app, std::vector<Command> &commands);
void addChain(CLI::App &app, std::vector<Command> &commands);
void addIntersect(CLI::App &app, std::vector<Command> &commands);
void addLength(CLI::App &app, std::vector<Command> &commands);
void addConvert(CLI::App &app, std::vector<Command> &commands);
void addValues(CLI::App &app, std::vector<Command> &commands);
void addSphere(CLI::App &app, std::vector<Command> &commands);

// The numbers a value command prints for one case, separated by spaces, or
// an InputError naming the command and its arguments when one is not
// finite: such a command has nothing else to write, and "nan" is no number
// to a reader.
std::string showValues(const char *command, const std::vector<double> &args, int precision,
                       std::initializer_list<double> results);

}  // namespace gltool
