// course and destination: one case from the command line, or many in one
// run from any layer OGR reads (a CSV's rows, or point features).
#include <cmath>
#include <iostream>
#include <memory>

#include "batch.h"
#include "geodetic.h"
#include "io/messages.h"
#include "io/numbers.h"
#include "io/text.h"
#include "pipeline.h"
#include "track.h"
#include "validate.h"
#include <glyphline/point_lists.hpp>

namespace gltool {

namespace {

// Answers great-circle questions, either for four values on the command line or for the features
// of an input. addSphere describes the two commands as SphereCommand records and add() turns each
// into a subcommand, whose lambda calls batch() when --input was given and single() otherwise.
// Both fill an array of four values, whose meaning depends on the BatchKind, and pass it to
// solve(). The CaseResult that comes back is checked with allFinite or showValues; single() prints
// it, while batch() turns it into result fields and a geometry for the sink.
struct SphereOptions {
    // In the order of the command's names: lon1 lat1 lon2 lat2 for a course, lon lat distance
    // course for a destination. Stays empty when --input is used, since the parser lets only one
    // of the two be given.
    std::vector<double> v;
    IoOptions io;  // with --input: the cases, and where the results go
    ArcUnits units;
    double line = 0;  // --line: the track's spacing, in the distance units; 0 for none
};

// valueNames and latitude run in step: entry i names value i and says whether it gets the latitude
// check. The strings are plain pointers that are still read when the command runs, so they must
// live that long, as string literals do.
struct SphereCommand {
    const char *name, *description, *names, *help;
    const char *valueNames[4];
    bool latitude[4];
    BatchKind kind;
    const char *input, *output;
};

// One case's result: the course, or the destination; and with --line the
// great-circle track from the start (cut where it crosses the antimeridian).
struct CaseResult {
    // One number for a course, two (longitude, then latitude) for a destination; batch() writes
    // them in this order to its result fields.
    std::vector<double> numbers;
    // Empty without --line; more than one part when the track crosses the antimeridian.
    std::vector<Line> track;
};

// The walk is worked out in degrees of arc: toArc converts a destination's distance and the
// track's spacing, while the distance from arcBetween is used as it comes.
CaseResult solve(const SphereOptions &o, BatchKind kind, const std::array<double, 4> &v, const std::string &where)
{
    CaseResult r;
    double distance = 0, course = 0;
    if (kind == BatchKind::Course) {
        course = courseDegrees(v[0], v[1], v[2], v[3]);
        r.numbers = {course};
        if (o.line > 0) distance = arcBetween(v[0], v[1], v[2], v[3]);
    } else {
        distance = o.units.toArc(v[2]);
        course = v[3];
        const auto [lon, lat] = destinationDegrees(v[0], v[1], distance, course);
        r.numbers = {lon, lat};
    }
    if (o.line > 0) {
        Line line = trackAlong(v[0], v[1], distance, course, o.units.toArc(o.line), glyphline::kDefaultMaxPoints, where);
        // A course's track ends at the second position as given.
        if (kind == BatchKind::Course) line.back() = PtXY{v[2], v[3]};
        r.track = cutAtAntimeridian(line);
    }
    return r;
}

bool allFinite(const CaseResult &r)
{
    for (double d : r.numbers)
        if (!std::isfinite(d)) return false;
    for (const Line &l : r.track)
        for (const PtXY &p : l)
            if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
    return true;
}

// Every feature of the input is a case: written out with its attributes as
// it came and the result fields added; the geometry is the destination
// point (destination), the track (--line), or the input's (course).
void batch(SphereOptions &o, BatchKind kind, const char *command)
{
    // The options are changed here, before openInput and the sink read them; that is why o is not
    // const.
    IoOptions &io = o.io;
    io.in.csvAsTable = true;
    OutputOptions &out = io.out;
    // A table to standard output is CSV unless -f says otherwise; WKT lines
    // would have nowhere to put the results.
    if (out.format.empty() && out.output.empty()) out.format = "CSV";
    const std::string driver = outputDriverName(out);
    if (driver.empty())
        throw UsageError(std::string(command) + " --input writes a table: give -f CSV (the default on standard "
                         "output) or another OGR format, or an output file such as .csv or .gpkg");
    // A CSV passes its columns through as written; any other format gets
    // them as the numbers they are.
    const bool csvOut = upper(driver) == "CSV";
    // The output's driver has to be known before the input is opened, since it decides how the
    // columns are read: from CSV to CSV a value such as 1.50 stays as written, to a GeoPackage it
    // goes as a number.
    io.in.csvTypes = !csvOut;

    auto source = openInput(io);
    std::unique_ptr<BatchReader> reader;
    try {
        // Made before the sink, so that an input the reader refuses ends the run before an output
        // is started.
        reader = std::make_unique<BatchReader>(kind, source->schema(), source->crs(),
                                               source->name() + ", layer " + source->layerName());
    } catch (const BatchError &e) {
        throw InputError(e.what());
    }
    const bool course = kind == BatchKind::Course;
    std::vector<ResultField> fields;
    if (course)
        fields = {{"course", OFTReal}};
    else
        fields = {{"dest_lon", OFTReal}, {"dest_lat", OFTReal}};
    // A CSV table without geometry stays one: dest_lon,dest_lat are the point.
    const bool tableOnly = csvOut && wkbFlatten(source->geometryType()) == wkbNone;
    // The first match wins: --line gives a track layer even for a plain table. Without it,
    // destination from a CSV table to CSV has no geometry, while the same table to a GeoPackage
    // gets points.
    const OGRwkbGeometryType type = o.line > 0 ? wkbMultiLineString
                                    : tableOnly ? wkbNone
                                    : course    ? source->geometryType()
                                                : wkbPoint;
    // The results are in longitude and latitude: a layer without a CRS
    // gets WGS 84's.
    if (!course && !tableOnly && !source->crs()) source->assignCrs("EPSG:4326", "(destination)");
    FeatureSink sink(out, *source, type, fields);
    // Takes::Anything, because the rows of a table have no geometry and would otherwise be written
    // with null results without reaching this function.
    eachFeature(io, *source, sink, command, Takes::Anything, [&](const InFeature &f) -> std::optional<Result> {
        std::array<double, 4> v{};
        try {
            v = reader->read(*f.ogr, f.where);
        } catch (const BatchError &e) {
            // Turned into an InputError so that eachFeature handles a bad row like other failures,
            // and -skipfailures can leave it out.
            throw InputError(e.what());
        }
        const CaseResult c = solve(o, kind, v, f.where);
        Result r;
        // One bad number empties them all: a destination with a finite longitude but a latitude
        // that is not finite gets null in both fields. The row counts as done, not as failed, so
        // the run goes on even without -skipfailures.
        if (!allFinite(c)) {
            warn(f.where + ": " + command + " gave a result that is not finite; written as null");
            r.values.assign(fields.size(), FieldValue());
            r.asIs = course || tableOnly;
            return r;
        }
        r.values.assign(c.numbers.begin(), c.numbers.end());
        if (o.line > 0) {
            r.shape = Shape{GeomKind::MultiLineString, c.track};
        } else if (course || tableOnly) {
            r.asIs = true;
        } else {
            r.shape = Shape{GeomKind::Point, {Line{PtXY{c.numbers[0], c.numbers[1]}}}};
        }
        return r;
    });
    finish(sink);
}

void single(const SphereOptions &o, const SphereCommand &s)
{
    // The four values are not marked as required in the parser, because --input can take their
    // place; with neither given v is empty and the error is raised here.
    if (o.v.size() != 4) throw UsageError(std::string(s.name) + " needs " + s.names + ", or --input FILE");
    std::array<double, 4> v{};
    std::copy(o.v.begin(), o.v.end(), v.begin());
    const CaseResult c = solve(o, s.kind, v, std::string(s.name));
    const int p = o.io.out.precision;
    if (o.line > 0) {
        // showValues guards the plain numbers; the track does not pass through it and so has its
        // own check.
        if (!allFinite(c)) throw InputError(std::string(s.name) + ": the track is not finite");
        std::cout << shapeWkt(Shape{GeomKind::MultiLineString, c.track}, p) << "\n";
        return;
    }
    if (s.kind == BatchKind::Course)
        std::cout << showValues(s.name, o.v, p, {c.numbers[0]}) << "\n";
    else
        std::cout << showValues(s.name, o.v, p, {c.numbers[0], c.numbers[1]}) << "\n";
}

void add(CLI::App &app, std::vector<Command> &commands, const SphereCommand &def)
{
    auto o = std::make_shared<SphereOptions>();
    CLI::App *cmd = app.add_subcommand(def.name, def.description);
    cmd->group("Sphere");
    auto *values = cmd->add_option(def.names, o->v, def.help)->expected(4);
    // Each check is tied to one position by application_index, so for course the second and fourth
    // values get the latitude check and for destination just the second.
    for (int i = 0; i < 4; ++i)
        values->check((def.latitude[i] ? latitude(def.valueNames[i]) : finite(def.valueNames[i]))
                          .application_index(i));
    IoDeclaration what = anythingIo();
    what.inputOption = "-i,--input";
    what.inputHelp = std::string("many cases, one per feature of a file or data set OGR reads, or - for standard "
                                 "input: ") + def.input;
    what.outputHelp = "with --input: write to this file instead of standard output; its extension picks the format "
                      "(.csv, .gpkg, .geojson, .shp, .fgb) unless -f is given";
    const std::vector<CLI::Option *> io = addIo(cmd, o->io, what);
    // Relies on addIo returning the input option first; excludes and needs below would otherwise
    // tie the options to the wrong one.
    CLI::Option *input = io.front();
    values->excludes(input);
    // The shared options are about --input's features; the precision also
    // serves a single case.
    for (CLI::Option *opt : io)
        if (opt != input && opt->get_name() != "--precision") opt->needs(input);
    if (def.kind == BatchKind::Destination)
        cmd->add_option("--units", o->units.unit,
                        "the unit of the distance (and of --line): deg, degrees of arc (the default); m, metres, or "
                        "km, kilometres, on a sphere of --radius")
            ->check(CLI::IsMember({"deg", "m", "km"}))
            ->capture_default_str();
    else
        cmd->add_option("--units", o->units.unit,
                        "the unit of --line's spacing: deg, degrees of arc (the default); m or km on a sphere of "
                        "--radius")
            ->check(CLI::IsMember({"deg", "m", "km"}))
            ->capture_default_str();
    cmd->add_option("--radius", o->units.radiusMetres,
                    "the sphere's radius in metres, for --units m and km (the default: the Earth's mean radius)")
        ->check(finitePositive())
        ->capture_default_str();
    // The check refuses 0, which leaves the default of 0 free to mean that no track was asked for.
    cmd->add_option("--line", o->line,
                    "write the great-circle track from the start instead of a point: a line with a point every "
                    "SPACING (in --units) and at its end, cut where it crosses the antimeridian")
        ->check(finitePositive());
    cmd->footer(std::string(def.output) +
                "\nA result that is not finite is not printed: the command fails with exit status 2 (with --input, "
                "the row gets null results and a warning names it). A latitude outside -90..90 or a value that is "
                "not a finite number fails with exit status 2, naming it (with --input: the file, the feature - "
                "for a CSV its data row, counted from 1 - and the column; with -skipfailures that feature is "
                "left out and the run goes on), and no output file is written.");
    // def refers to a temporary made in addSphere, so the lambda takes a copy; its pointers stay
    // good because they point to string literals.
    const SphereCommand s = def;
    commands.push_back({cmd, [o, s] {
                            if (!o->io.in.input.empty()) return batch(*o, s.kind, s.name);
                            single(*o, s);
                        }});
}

}  // namespace

// The two brace lists fill SphereCommand by position, so a member added or moved there must be
// matched in both.
void addSphere(CLI::App &app, std::vector<Command> &commands)
{
    add(app, commands,
        SphereCommand{"course", "initial great-circle course from one position to another", "lon1 lat1 lon2 lat2",
             "positions in degrees, longitude east positive, latitude within -90..90",
             {"lon1", "lat1", "lon2", "lat2"}, {false, true, false, true}, BatchKind::Course,
             "columns lon1,lat1,lon2,lat2 (names in any case, among other columns; a CSV without a header: "
             "its first four columns), or point features whose geometry is the start (lon1,lat1) with the "
             "fields lon2,lat2",
             "Output: the course in degrees clockwise from north, 0..360 (with --line: the track as WKT).\n"
             "With --input: one output feature per input feature, in order, with its attributes and geometry as "
             "they came (with --line: the track) and the real field course added; CSV on standard output unless "
             "-o or -f say otherwise. A CSV's columns are written as text, exactly as they are, to a CSV, and as "
             "numbers where they hold numbers to a format with types (GeoPackage, Shapefile, ...); point features "
             "must be in longitude and latitude (or have no CRS)."});
    add(app, commands,
        SphereCommand{"destination", "where a great circle leads from a position, a course and a distance",
             "lon lat distance course",
             "start in degrees (longitude east positive, latitude within -90..90), distance in --units (degrees "
             "of arc by default), course in degrees clockwise from north",
             {"lon", "lat", "distance", "course"}, {false, true, false, false}, BatchKind::Destination,
             "columns lon,lat,distance,course (names in any case, among other columns; a CSV without a header: "
             "its first four columns), or point features whose geometry is the start (lon,lat) with the fields "
             "distance,course",
             "Output: 'lon lat' of the destination in degrees, longitude east positive (with --line: the track "
             "as WKT).\n"
             "With --input: one output feature per input feature, in order, with its attributes and the real "
             "fields dest_lon,dest_lat added; its geometry is the destination POINT (with --line: the track from "
             "the start), in longitude and latitude, except in a CSV made from a table without geometry, where "
             "dest_lon,dest_lat are the point. CSV on standard output unless -o or -f say otherwise. A CSV's "
             "columns are written as text, exactly as they are, to a CSV, and as numbers where they hold numbers "
             "to a format with types (GeoPackage, Shapefile, ...); point features must be in longitude and "
             "latitude (or have no CRS)."});
}

}  // namespace gltool
