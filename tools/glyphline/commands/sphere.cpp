// course and destination: one case from the command line, or many in one
// run from any layer OGR reads (a CSV's rows, or point features).
#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>

#include "batch.h"
#include "io/errors.h"
#include "io/numbers.h"
#include "io/progress.h"
#include "pipeline.h"
#include "validate.h"

namespace gltool {

namespace {

struct SphereOptions {
    std::vector<double> v;
    std::string input;  // the cases: a file or data set, or - for standard input
    InputOptions in;    // -l, --if, --oo for it
    OutputOptions out;
};

struct SphereCommand {
    const char *name, *description, *names, *help;
    const char *valueNames[4];
    bool latitude[4];
    BatchKind kind;
    const char *input, *output;
};

std::string upper(std::string s)
{
    for (char &c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Every feature of the input is a case: written out with its attributes
// (and its geometry) as it came, and the result fields added.
void batch(const SphereOptions &o, BatchKind kind, const char *command)
{
    InputOptions in = o.in;
    in.input = o.input;
    in.csvAsTable = true;
    OutputOptions out = o.out;
    // A table to standard output is CSV unless -f says otherwise; WKT lines
    // would have nowhere to put the results.
    if (out.format.empty() && out.output.empty()) out.format = "CSV";
    if (upper(out.format) == "WKT" ||
        (out.format.empty() && upper(std::filesystem::path(out.output).extension().string()) == ".WKT"))
        throw UsageError(std::string(command) + " --input writes a table: give -f CSV (the default on standard "
                         "output) or another OGR format, or an output file such as .csv or .gpkg");

    auto source = FeatureSource::open(in);
    BatchReader reader(kind, source->schema(), source->crs(), source->name() + ", layer " + source->layerName());
    const bool course = kind == BatchKind::Course;
    std::vector<ResultField> fields;
    if (course)
        fields = {{"course", OFTReal}};
    else
        fields = {{"dest_lon", OFTReal}, {"dest_lat", OFTReal}};
    FeatureSink sink(out, *source, source->geometryType(), fields);
    Progress progress(source->countHint());
    InFeature f;
    std::vector<FieldValue> values(fields.size());
    while (source->next(f)) {
        progress.tick();
        const auto v = reader.read(*f.ogr, f.where);
        bool finite = true;
        if (course) {
            const double c = courseDegrees(v[0], v[1], v[2], v[3]);
            finite = std::isfinite(c);
            values[0] = c;
        } else {
            const auto [lon, lat] = destinationDegrees(v[0], v[1], v[2], v[3]);
            finite = std::isfinite(lon) && std::isfinite(lat);
            values[0] = lon;
            values[1] = lat;
        }
        if (!finite) {
            std::fprintf(stderr, "glyphline: warning: %s: %s gave a result that is not finite; written as null\n",
                         f.where.c_str(), command);
            for (FieldValue &value : values) value = FieldValue();
        }
        sink.write(&f, f.ogr->GetGeometryRef(), values);
    }
    sink.commit();
}

void add(CLI::App &app, std::vector<Command> &commands, const SphereCommand &def)
{
    auto o = std::make_shared<SphereOptions>();
    CLI::App *cmd = app.add_subcommand(def.name, def.description);
    cmd->group("Sphere");
    auto *values = cmd->add_option(def.names, o->v, def.help)->expected(4);
    for (int i = 0; i < 4; ++i)
        values->check((def.latitude[i] ? latitude(def.valueNames[i]) : finite(def.valueNames[i]))
                          .application_index(i));
    auto *input = cmd->add_option("-i,--input", o->input, std::string("many cases, one per feature of a file or data "
                                                                      "set OGR reads, or - for standard input: ") +
                                                              def.input);
    values->excludes(input);
    cmd->add_option("-l,--layer", o->in.layer, "with --input: the layer to read (needed when there are several)")
        ->needs(input);
    cmd->add_option("--if", o->in.driver, "with --input: the OGR driver to open it with")->needs(input);
    cmd->add_option("--oo", o->in.openOptions, "with --input: an open option NAME=VALUE of the driver")
        ->expected(1)
        ->take_all()
        ->needs(input);
    cmd->add_option("-o,--output", o->out.output,
                    "with --input: write to this file instead of standard output; its extension picks the format "
                    "(.csv, .gpkg, .geojson, .shp, .fgb) unless -f is given")
        ->needs(input);
    cmd->add_option("-f,--format", o->out.format,
                    "with --input: the output format, an OGR driver name (CSV, the default on standard output; "
                    "GPKG, GeoJSON, ...)")
        ->needs(input);
    cmd->add_option("--nln", o->out.layerName, "with --input: the output layer's name")->needs(input);
    cmd->add_option("--lco", o->out.lco, "with --input: a layer creation option NAME=VALUE of the output driver")
        ->expected(1)
        ->take_all()
        ->needs(input);
    cmd->add_option("--dsco", o->out.dsco, "with --input: a data set creation option NAME=VALUE of the output driver")
        ->expected(1)
        ->take_all()
        ->needs(input);
    cmd->add_option("-p,--precision", o->out.precision,
                    "significant digits of the results as text (and of GeoJSON numbers); 0 (the default) writes "
                    "the shortest text that reads back to the same number")
        ->check(CLI::Range(0, 17));
    cmd->footer(std::string(def.output) +
                "\nA result that is not finite is not printed: the command fails with exit status 2 (with --input, "
                "the row gets null results and a warning names it). A latitude outside -90..90 or a value that is "
                "not a finite number fails with exit status 2, naming it (with --input: the file, the feature - "
                "for a CSV its data row, counted from 1 - and the column), and no output file is written.");
    const SphereCommand s = def;
    commands.push_back({cmd, [o, s] {
                            if (!o->input.empty()) return batch(*o, s.kind, s.name);
                            if (o->v.size() != 4)
                                throw UsageError(std::string(s.name) + " needs " + s.names + ", or --input FILE");
                            const auto &v = o->v;
                            const int p = o->out.precision;
                            if (s.kind == BatchKind::Course) {
                                std::cout << showValues(s.name, v, p, {courseDegrees(v[0], v[1], v[2], v[3])}) << "\n";
                            } else {
                                const auto [lon, lat] = destinationDegrees(v[0], v[1], v[2], v[3]);
                                std::cout << showValues(s.name, v, p, {lon, lat}) << "\n";
                            }
                        }});
}

}  // namespace

void addSphere(CLI::App &app, std::vector<Command> &commands)
{
    add(app, commands,
        SphereCommand{"course", "initial great-circle course from one position to another", "lon1 lat1 lon2 lat2",
             "positions in degrees, longitude east positive, latitude within -90..90",
             {"lon1", "lat1", "lon2", "lat2"}, {false, true, false, true}, BatchKind::Course,
             "columns lon1,lat1,lon2,lat2 (names in any case, among other columns; a CSV without a header: "
             "its first four columns), or point features whose geometry is the start (lon1,lat1) with the "
             "fields lon2,lat2",
             "Output: the course in degrees clockwise from north, 0..360.\n"
             "With --input: one output feature per input feature, in order, with its attributes and geometry as "
             "they came and the field course added; CSV on standard output unless -o or -f say otherwise. A "
             "CSV's columns are read and written as text, exactly as they are; point features must be in "
             "longitude and latitude (or have no CRS)."});
    add(app, commands,
        SphereCommand{"destination", "where a great circle leads from a position, a course and a distance",
             "lon lat distance course",
             "start in degrees (longitude east positive, latitude within -90..90), distance in degrees of arc, "
             "course in degrees clockwise from north",
             {"lon", "lat", "distance", "course"}, {false, true, false, false}, BatchKind::Destination,
             "columns lon,lat,distance,course (names in any case, among other columns; a CSV without a header: "
             "its first four columns), or point features whose geometry is the start (lon,lat) with the fields "
             "distance,course",
             "Output: 'lon lat' of the destination in degrees, longitude east positive.\n"
             "With --input: one output feature per input feature, in order, with its attributes and geometry as "
             "they came (a point layer keeps its start points as the geometry) and the fields dest_lon,dest_lat "
             "added; CSV on standard output unless -o or -f say otherwise. A CSV's columns are read and written "
             "as text, exactly as they are; point features must be in longitude and latitude (or have no CRS)."});
}

}  // namespace gltool
