/*
 * Gives the commands their common options and carries a run from opening the input to committing
 * the output. A command binds options with addIo, opens its source with openInput and, if it
 * measures, picks a computing frame with planarFrame. Features then pass through eachFeature,
 * which writes a result as it goes, or eachInput, which only hands them over for the command to
 * gather. Both loops work inside guarded, which either lets a bad feature end the run or adds it
 * to a count shared by the whole process. finish commits the sink and reports that count, and
 * warnIfDegrees needs the bounds collected by reading, so both come after the loop.
 */
#include "pipeline.h"

#include <cmath>
#include <cstdio>

#include "io/messages.h"
#include "io/numbers.h"

namespace gltool {

namespace {

// Shared by every loop of the process and not reset here, so a command that reads two layers
// reports one total for both.
long long failed = 0;

}  // namespace

// Declares the options and returns them in the order of declaration. They are bound by reference
// to fields of io, so io must stay alive and in place until parsing and the run are over.
std::vector<CLI::Option *> addIo(CLI::App *cmd, IoOptions &io, const IoDeclaration &what)
{
    std::vector<CLI::Option *> declared;
    // Records the option and passes it through, so that modifiers such as expected or check can be
    // chained to the call.
    auto add = [&](CLI::Option *o) {
        declared.push_back(o);
        return o;
    };
    const std::string inputHelp =
        !what.inputHelp.empty()
            ? what.inputHelp
            : "a file or data set in any vector format OGR reads (GeoPackage, Shapefile, GeoJSON, FlatGeobuf, CSV "
              "with x/y or WKT columns, ...), a .wkt file of one geometry per line, - for standard input (the "
              "default), or WKT text when no file of that name exists";
    // With a named input option there is no positional input and no --wkt. The input is cleared so
    // that an empty string means the option was not given.
    if (what.inputOption) {
        io.in.input.clear();
        add(cmd->add_option(what.inputOption, io.in.input, inputHelp));
    } else {
        add(cmd->add_option("input", io.in.input, inputHelp)->capture_default_str());
        add(cmd->add_flag("--wkt", io.in.wkt, "take the input argument as WKT text, even if a file of that name exists"));
    }
    // Input: which data set, layer and features.
    add(cmd->add_option("-l,--layer", io.in.layer, "the input layer to read (needed when there are several)"));
    add(cmd->add_option("--if", io.in.driver, "the OGR driver to open the input with (or WKT)"));
    // expected(1) takes one value per occurrence and take_all keeps those of repeated occurrences:
    // --oo A=1 --oo B=2 gives both. Without the first, the list could swallow a positional input
    // that follows.
    add(cmd->add_option("--oo", io.in.openOptions, "an input open option NAME=VALUE of the driver")
            ->expected(1)
            ->take_all());
    add(cmd->add_option("--where", io.in.where,
                        "read only the features for which this OGR SQL condition on their attributes holds "
                        "(\"pop > 1000 AND kind = 'road'\")"));
    add(cmd->add_option("--sql", io.in.sql,
                        "read the result of this SQL statement on the input instead of a layer (\"SELECT * FROM "
                        "roads WHERE ...\")"));
    add(cmd->add_option("--dialect", io.in.dialect,
                        "the dialect of --sql: OGRSQL, SQLITE, or the data source's own (a GeoPackage's SQLite by "
                        "default)"));
    // Exactly four numbers are taken, so an argument after ymax is not drawn into the rectangle.
    add(cmd->add_option("--spat", io.in.spat,
                        "read only the features whose geometry meets this rectangle: xmin ymin xmax ymax, in the "
                        "input's coordinates")
            ->expected(4));
    // CRS.
    add(cmd->add_option("--a_srs,--s_srs", io.in.assignCrs,
                        "the CRS of the input's coordinates (EPSG:4326, WKT, a PROJ string), in place of the one it "
                        "declares or for an input without one (a CSV or WKT of longitudes and latitudes); the "
                        "output carries it"));
    add(cmd->add_option("--t_srs", io.out.targetCrs,
                        "reproject the output to this CRS (EPSG:3857, WKT, a PROJ string); computing still happens "
                        "on the input's coordinates (metres on the ground for longitude and latitude)"));
    // Output.
    add(cmd->add_option("-o,--output", io.out.output,
                        !what.outputHelp.empty()
                            ? what.outputHelp
                            : "write to this file instead of standard output; its extension picks the format (.gpkg, "
                              ".shp, .fgb, .geojson, .csv, .wkt) unless -f is given. An existing file is replaced "
                              "(unless -update, -append or -overwrite), and a file appears only when complete"));
    add(cmd->add_option("-f,--format", io.out.format,
                        "output format: an OGR driver name (GPKG, \"ESRI Shapefile\", GeoJSON, FlatGeobuf, CSV, "
                        "...) or WKT (one geometry per line)"));
    // 17 significant digits are enough to tell any two doubles apart, hence the upper limit.
    add(cmd->add_option("-p,--precision", io.out.precision,
                        "significant digits of numbers written as text: coordinates in WKT and GeoJSON output, a "
                        "CSV's WKT column and result fields; 0 (the default) writes the shortest text that reads "
                        "back to the same number")
            ->check(CLI::Range(0, 17))
            ->capture_default_str());
    add(cmd->add_option("--nln", io.out.layerName, "the output layer's name (by default the input layer's)"));
    add(cmd->add_option("--lco", io.out.lco, "a layer creation option NAME=VALUE of the output driver")
            ->expected(1)
            ->take_all());
    add(cmd->add_option("--dsco", io.out.dsco, "a data set creation option NAME=VALUE of the output driver")
            ->expected(1)
            ->take_all());
    add(cmd->add_flag("--update", io.out.update,
                      "add the output layer to the existing data set -o names (a GeoPackage, say) instead of "
                      "replacing it; the data set is updated as a copy, which replaces it only when complete"));
    add(cmd->add_flag("--append", io.out.append,
                      "add the features to the existing layer of the output's name (-nln), creating it if missing; "
                      "fields are matched by name"));
    add(cmd->add_flag("--overwrite", io.out.overwrite,
                      "replace the layer of the output's name in the existing data set, keeping its other layers"));
    // The run.
    add(cmd->add_flag("--skipfailures", io.run.skipFailures,
                      "leave out a feature that cannot be used (of the wrong kind, its result unwritable) with a "
                      "warning naming it, and go on; the count is told at the end and the exit status is 1"));
    // Offered only to commands that take lines, since refusePolygons is looked at in requireLines
    // alone.
    if (what.takes == Takes::Lines)
        add(cmd->add_flag("--no-polygons", io.run.refusePolygons,
                          "refuse POLYGON and MULTIPOLYGON features instead of taking each ring as a closed line"));
    add(cmd->add_flag("--progress", io.run.progress,
                      "show progress from the start (written as 0...10...20 when standard error is no terminal)"));
    add(cmd->add_flag("-q,--quiet", io.run.quiet,
                      "print no warnings, counts or progress; errors, and the count -skipfailures left out, are still "
                      "printed"));
    if (what.svg) add(cmd->add_option("--svg", io.svg, "also draw the input and the result into this SVG file"));
    return declared;
}

// Lets long options be written with one dash, as the OGR tools do, by rewriting args in place. It
// has to run before CLI11 parses them.
void acceptOneDash(CLI::App &app, std::vector<std::string> &args)
{
    CLI::App *chosen = nullptr;
    for (std::string &a : args) {
        if (!chosen) {
            // The filter that accepts everything makes CLI11 list the declared subcommands;
            // without a filter it would list those already parsed, and nothing has been parsed
            // yet.
            for (CLI::App *sub : app.get_subcommands([](CLI::App *) { return true; }))
                if (sub->check_name(a)) chosen = sub;
            // Arguments up to and including the subcommand's name stay as they are, because the
            // options to compare with are known only after it.
            continue;
        }
        // What follows a bare -- is positional, even if it starts with a dash.
        if (a == "--") break;
        // Leaves alone a lone dash (standard input), one-letter options such as -o, and names that
        // already have two dashes.
        if (a.size() < 3 || a[0] != '-' || a[1] == '-') continue;
        // Only a name the chosen command declares is changed: -lco becomes --lco, which CLI11
        // would otherwise read as -l with the value co. A number such as -180 stays, as there is
        // no option --180.
        if (chosen->get_option_no_throw("-" + a)) a = "-" + a;
    }
}

long long failedFeatures()
{
    return failed;
}

// Quiet and progress are set before opening, so they already apply to messages given while the
// source is opened. Quiet wins when both flags are present.
std::unique_ptr<FeatureSource> openInput(const IoOptions &io)
{
    setQuiet(io.run.quiet);
    setProgressMode(io.run.quiet ? ProgressMode::Never : io.run.progress ? ProgressMode::Always : ProgressMode::Auto);
    return FeatureSource::open(io.in);
}

void warnSkipped(const InFeature &f, const std::string &why)
{
    warn(f.where + ": " + why + "; feature skipped");
}

bool isEmpty(const InFeature &f)
{
    return f.shape.kind == GeomKind::Empty;
}

// Writes a feature that has nothing to compute, with no result values, so its place in the output
// is kept.
void writeEmpty(FeatureSink &sink, const InFeature &f)
{
    const OGRGeometry *g = f.ogr ? f.ogr->GetGeometryRef() : nullptr;
    // An empty line given to a command that writes points (space) becomes
    // an empty geometry of the output's kind, which a layer of points holds.
    const OGRwkbGeometryType out = wkbFlatten(sink.geometryType());
    // Only point outputs need the replacement: a LINESTRING EMPTY going to a MULTIPOINT layer
    // becomes MULTIPOINT EMPTY. A missing geometry stays missing.
    if (g && (out == wkbMultiPoint || out == wkbPoint) && wkbFlatten(g->getGeometryType()) != out) {
        const std::unique_ptr<OGRGeometry> empty(OGRGeometryFactory::createGeometry(out));
        sink.write(&f, empty.get(), {});
        return;
    }
    sink.write(&f, g, {});
}

namespace {

// A polygon's or multipolygon's rings as the lines of a MULTILINESTRING,
// each closed as it came.
bool ringsAsLines(InFeature &f)
{
    // Works from the OGR geometry rather than f.shape, and leaves f unchanged when it returns
    // false.
    const OGRGeometry *g = f.ogr ? f.ogr->GetGeometryRef() : nullptr;
    if (!g) return false;
    const OGRwkbGeometryType t = wkbFlatten(g->getGeometryType());
    if (t != wkbPolygon && t != wkbMultiPolygon) return false;
    Shape rings;
    rings.kind = GeomKind::MultiLineString;
    auto addPolygon = [&](const OGRPolygon &p) {
        for (const OGRLinearRing *ring : p) {
            Line line;
            line.reserve(static_cast<std::size_t>(ring->getNumPoints()));
            // Only x and y are kept; a height is not carried into the lines.
            for (const OGRPoint &pt : *ring) line.push_back(PtXY{pt.getX(), pt.getY()});
            if (!line.empty()) rings.parts.push_back(std::move(line));
        }
    };
    if (t == wkbPolygon)
        addPolygon(*g->toPolygon());
    else
        for (const OGRPolygon *p : *g->toMultiPolygon()) addPolygon(*p);
    // A polygon without any points still counts as handled but leaves an empty shape, which is why
    // callers test isEmpty again after requireLines.
    f.shape = rings.parts.empty() ? Shape{} : std::move(rings);
    return true;
}

// The feature's lines, or an InputError saying what it is instead.
void requireLines(InFeature &f, const char *command, const RunOptions &run)
{
    // The order matters: lines pass untouched, then polygons are turned into lines unless refused,
    // and what is left is an error.
    if (f.shape.isLines()) return;
    if (!run.refusePolygons && ringsAsLines(f)) return;
    const OGRGeometry *g = f.ogr ? f.ogr->GetGeometryRef() : nullptr;
    // For a kind that Shape does not model, OGR's own name tells the user more than the general
    // one.
    const std::string kind = f.shape.kind == GeomKind::Other && g ? g->getGeometryName() : kindName(f.shape.kind);
    throw InputError(f.where + ": " + command + " needs LINESTRING or MULTILINESTRING" +
                     (run.refusePolygons ? "" : " (or POLYGON, MULTIPOLYGON)") + ", got " + kind);
}

// Runs `step` for one feature; with -skipfailures a failure is told and
// counted, otherwise it ends the run.
template <class Step>
void guarded(const RunOptions &run, Step step)
{
    // Without -skipfailures nothing is caught, so the first exception leaves the loop and ends the
    // run.
    if (!run.skipFailures) {
        step();
        return;
    }
    try {
        // Only an InputError is taken as the fault of one feature; other kinds of exception still
        // end the run.
        step();
    } catch (const InputError &e) {
        ++failed;
        warn(std::string(e.what()) + "; feature left out (-skipfailures)");
    }
}

}  // namespace

// Checks the coordinates and those result values that hold a double. Integers, text and nulls
// cannot be infinite and pass.
bool finiteResult(const Result &r)
{
    if (!r.shape.allFinite()) return false;
    for (const FieldValue &v : r.values)
        if (const double *d = std::get_if<double>(&v); d && !std::isfinite(*d)) return false;
    return true;
}

// Calls fn for each usable feature and writes what it returns. With Takes::Lines, empty features
// bypass fn and are written directly; with Takes::Anything they reach fn too.
void eachFeature(const IoOptions &io, FeatureSource &source, FeatureSink &sink, const char *command, Takes takes,
                 const std::function<std::optional<Result>(const InFeature &)> &fn)
{
    Progress progress(source.countHint());
    InFeature f;
    while (source.next(f)) {
        progress.tick();
        // Each return inside this lambda ends the work on one feature only, and the loop goes on
        // with the next.
        guarded(io.run, [&] {
            if (takes == Takes::Lines) {
                if (isEmpty(f)) {
                    writeEmpty(sink, f);
                    return;
                }
                requireLines(f, command, io.run);
                // requireLines may just have replaced the shape, so the test above is not enough.
                if (isEmpty(f)) {  // a polygon without rings
                    writeEmpty(sink, f);
                    return;
                }
            }
            std::optional<Result> r = fn(f);
            // No result at all means the feature is written without geometry and without values.
            if (!r) {
                sink.write(&f, static_cast<const OGRGeometry *>(nullptr), {});
                return;
            }
            // Tested before asIs, so a result with both flags set is dropped. It does not add to
            // the failure count.
            if (r->leaveOut) return;
            // The source geometry goes out untouched with any new values. The finite check below
            // is bypassed, so a command that uses asIs has to look at its own values, as length
            // does.
            if (r->asIs) {
                sink.write(&f, f.ogr->GetGeometryRef(), r->values);
                return;
            }
            if (!finiteResult(*r)) {
                warn(f.where + ": " + command + " gave a result that is not finite; written as an empty geometry");
                Shape empty;
                // Keeping the kind makes the empty geometry match what the command would have
                // written, a MULTIPOINT EMPTY for instance. The values are dropped along with the
                // coordinates.
                empty.kind = r->shape.kind;
                sink.write(&f, empty, {});
                return;
            }
            sink.write(&f, r->shape, r->values);
        });
    }
}

// For commands whose output does not match the input feature by feature: fn collects, and the
// command writes afterwards. It accepts lines only, with polygons turned into rings.
void eachInput(const IoOptions &io, FeatureSource &source, const char *command,
               const std::function<void(const InFeature &)> &fn)
{
    Progress progress(source.countHint());
    InFeature f;
    while (source.next(f)) {
        progress.tick();
        // A feature without geometry adds nothing.
        if (isEmpty(f)) continue;
        guarded(io.run, [&] {
            requireLines(f, command, io.run);
            // A polygon without rings is empty only after requireLines, so it gets past the first
            // test and is stopped here.
            if (!isEmpty(f)) fn(f);
        });
    }
}

// The last step of a run that writes features. The commit comes first, so the count is told only
// for output that went through.
void finish(FeatureSink &sink)
{
    sink.commit();
    if (failed > 0)
        report("glyphline: " + std::to_string(failed) + " feature" + (failed == 1 ? "" : "s") +
             " left out (-skipfailures)");
}

OGRwkbGeometryType lineResultType(OGRwkbGeometryType input)
{
    // wkbFlatten drops the Z and M variants, so a LineString with heights matches the plain case.
    switch (wkbFlatten(input)) {
    case wkbLineString:
        return wkbLineString;
    case wkbMultiLineString:
    case wkbPolygon:
    case wkbMultiPolygon:
        // Polygons land here because ringsAsLines turns even a single ring into a MULTILINESTRING.
        return wkbMultiLineString;
    default:
        // Mixed or undeclared layers get no fixed type, since their features may give either kind.
        return wkbUnknown;
    }
}

void addCrsOption(CLI::App *cmd, std::string &crs)
{
    cmd->add_option("--crs", crs,
                    "for data in longitude and latitude: the projected CRS (metres) to compute in, e.g. EPSG:32633; "
                    "by default distances are metres on the ground, computed on the data's ellipsoid anywhere on Earth");
}

// Callers take null to mean that the coordinates have no known unit, so they should ask here and
// not source.crs() directly.
const OGRSpatialReference *definedCrs(const FeatureSource &source)
{
    const OGRSpatialReference *srs = source.crs();
    // A GeoPackage layer made without a CRS reports GeoPackage's "Undefined
    // geographic SRS" (srs_id 0): nobody said the coordinates are degrees.
    const bool undefined = srs && srs->GetName() && std::string(srs->GetName()) == "Undefined geographic SRS";
    return undefined ? nullptr : srs;
}

// Chooses how distances are computed: on the ground, in the CRS named by --crs, or in the
// coordinates as they stand. A CRS that cannot be used is reported as a UsageError naming the
// source.
std::unique_ptr<PlanarFrame> planarFrame(FeatureSource &source, const std::string &crs)
{
    // Without a defined CRS the coordinates are used as they are.
    const OGRSpatialReference *srs = definedCrs(source);
    if (srs && srs->IsGeographic()) {
        // GeoJSON without a "crs" member is longitude and latitude by
        // definition, and OGR says so, yet many such files hold planar
        // coordinates (the example contours run from 0 to 1000). Those
        // cannot be degrees: they are taken as they are. A layer without any
        // coordinates has no extent, and reading then reports the empty layer.
        OGREnvelope env;
        // One bound out of range is enough: an extent of 0 to 1000 in x cannot be degrees. A
        // source without an extent goes on to the ordinary frame.
        if (source.extent(env) && (env.MinX < -180 || env.MaxX > 180 || env.MinY < -90 || env.MaxY > 90)) {
            if (!crs.empty())
                throw UsageError(source.name() + ": --crs " + crs + ": the coordinates lie outside the range of "
                                 "longitude and latitude, so they are not projected");
            warn(source.name() + ": the CRS says longitude and latitude, but the coordinates lie outside "
                 "-180..180 and -90..90; they are taken as planar");
            // A null CRS gives the same frame as data that declares none.
            return std::make_unique<PlanarFrame>(nullptr);
        }
    }
    try {
        return std::make_unique<PlanarFrame>(srs, crs);
    } catch (const ProjectionError &err) {
        throw UsageError(source.name() + ": " + err.what());
    }
}

// Speaks up when planar units were assumed but the numbers could be degrees. Points around 13.4,
// 52.5 cause the warning; a single x of 1000 prevents it.
void warnIfDegrees(const FeatureSource &source, const PlanarFrame &frame)
{
    if (frame.geodetic() || frame.projected() || definedCrs(source)) return;
    OGREnvelope env;
    // Knows only the coordinates read so far, so calling this before the loop would find no bounds
    // and stay silent.
    if (!source.boundsSoFar(env)) return;
    if (env.MinX < -180 || env.MaxX > 180 || env.MinY < -90 || env.MaxY > 90) return;
    warn(source.name() + " has no CRS, so its coordinates were taken as planar units; they all lie within "
         "-180..180 and -90..90: if they are longitude and latitude, say so with -a_srs EPSG:4326 and distances "
         "are metres on the ground");
}

// Joins the results with single spaces, so 1.5 and 2 give "1.5 2". The args serve only the error
// message.
std::string showValues(const char *command, const std::vector<double> &args, int precision,
                       std::initializer_list<double> results)
{
    std::string s;
    for (double r : results) {
        // The first result that is not finite ends the call with an error repeating the command
        // and its arguments; the part already joined is discarded.
        if (!std::isfinite(r)) {
            std::string shown;
            for (double a : args) shown += " " + formatNumber(a);
            throw InputError(std::string(command) + shown + ": the result is not finite");
        }
        s += (s.empty() ? "" : " ") + formatNumber(r, precision);
    }
    return s;
}

}  // namespace gltool
