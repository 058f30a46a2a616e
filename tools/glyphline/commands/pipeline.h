// What the commands share: the table of commands, the input, output, CRS,
// filter and run options (declared once, named as ogr2ogr names them), and
// the run over the input one feature at a time (read a feature, compute its
// result, write it with the input's attributes and the result's fields),
// with -skipfailures, the progress report and polygons taken as rings.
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

// Adds one or more commands to the application; each command's file
// defines one, listed once in commands/list.h.
using AddCommands = void (*)(CLI::App &app, std::vector<Command> &commands);
const std::vector<AddCommands> &commandTable();

// How a run goes, whatever the command: -skipfailures, -progress, -q, and
// whether polygons are taken as their rings.
struct RunOptions {
    bool skipFailures = false;
    bool progress = false;
    bool quiet = false;
    bool refusePolygons = false;
};

struct IoOptions {
    InputOptions in;
    OutputOptions out;
    std::string svg;
    RunOptions run;
};

// What a command's input is: features with lines (polygons give their
// rings unless --no-polygons), or features of any kind (a table of cases,
// features converted as they are).
enum class Takes { Lines, Anything };

// Which of the shared options a command declares besides the input, output,
// CRS and filter options.
struct IoDeclaration {
    Takes takes = Takes::Lines;
    bool svg = false;
    // The input as an option (course -i FILE) instead of the positional
    // argument; the help of each other option then says "with --input".
    const char *inputOption = nullptr;
    std::string inputHelp;
    std::string outputHelp;  // the -o help, when the default does not fit
};

// The declarations most commands make: lines in (svg: with --svg), or
// features of any kind.
inline IoDeclaration linesIo(bool svg)
{
    IoDeclaration d;
    d.svg = svg;
    return d;
}
inline IoDeclaration anythingIo()
{
    IoDeclaration d;
    d.takes = Takes::Anything;
    return d;
}

// The input, output, CRS, filter and run options every command that reads
// features takes, named as ogr2ogr names them where the meaning is the
// same. Returns the options declared.
std::vector<CLI::Option *> addIo(CLI::App *cmd, IoOptions &io, const IoDeclaration &what);

// Rewrites ogr2ogr's one-dash spellings of long options (-t_srs, -where,
// -nln, ...) to the two-dash names the command declares: an argument
// "-name" becomes "--name" when the chosen command has an option --name.
void acceptOneDash(CLI::App &app, std::vector<std::string> &args);

// The number of features left out by -skipfailures in this run; the exit
// status is 1 when there are any.
long long failedFeatures();

// Opens the command's input as the options say, after applying the run
// options (-q, -progress).
std::unique_ptr<FeatureSource> openInput(const IoOptions &io);

// One feature's result: its geometry and the values of the command's result
// fields.
struct Result {
    Shape shape;
    std::vector<FieldValue> values;
    // The input feature's geometry is written as it is, in place of shape
    // (Z and M, kinds a Shape does not hold, none).
    bool asIs = false;
    // Nothing is written for the feature (said why already).
    bool leaveOut = false;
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


// True when every coordinate and every number among the values is finite.
bool finiteResult(const Result &r);

// Runs `fn` over every feature of `source` and writes each result to `sink`,
// one output feature per input feature, in order. With Takes::Lines, a
// feature without geometry is written as it came, with null result fields,
// a polygon's rings come as lines (its shape a MULTILINESTRING), and any
// other kind fails; with Takes::Anything every feature goes to fn as it is.
// A feature for which fn returns no result (having said why) is written as
// it came with null result fields, and, with a warning, one whose result is
// not finite: such a result is never written. A feature that fails (an
// InputError) ends the run, or with -skipfailures is reported, counted and
// left out.
void eachFeature(const IoOptions &io, FeatureSource &source, FeatureSink &sink, const char *command, Takes takes,
                 const std::function<std::optional<Result>(const InFeature &)> &fn);

// The same for a command that needs every feature before it writes any
// (chain, intersect): fn sees each feature with geometry, as above.
void eachInput(const IoOptions &io, FeatureSource &source, const char *command,
               const std::function<void(const InFeature &)> &fn);

// Finishes the output (FeatureSink::commit), then says how many features
// -skipfailures left out.
void finish(FeatureSink &sink);

// The output layer type for lines made from an input layer of `input` type:
// single or multi as the input declares (a polygon layer gives
// MULTILINESTRING, its rings), unknown when it may vary.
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

// The numbers a value command prints for one case, separated by spaces, or
// an InputError naming the command and its arguments when one is not
// finite: such a command has nothing else to write, and "nan" is no number
// to a reader.
std::string showValues(const char *command, const std::vector<double> &args, int precision,
                       std::initializer_list<double> results);

}  // namespace gltool
