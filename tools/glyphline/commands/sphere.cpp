// course and destination: one case from the command line, or many from a
// CSV file or standard input in one run.
#include <fstream>
#include <iostream>
#include <memory>

#include "batch.h"
#include "io/errors.h"
#include "io/numbers.h"
#include "pipeline.h"
#include "validate.h"

namespace gltool {

namespace {

struct SphereOptions {
    std::vector<double> v;
    std::string input;  // a CSV file of cases, or - for standard input
    std::string output;
    int precision = 0;
};

struct SphereCommand {
    const char *name, *description, *names, *help;
    const char *valueNames[4];
    bool latitude[4];
    BatchKind kind;
    const char *columns, *output;
};

void batch(const SphereOptions &o, BatchKind kind)
{
    const BatchOptions b{kind, o.input == "-" ? std::string("standard input") : o.input, o.precision};
    std::ifstream file;
    if (o.input != "-") {
        file.open(o.input);
        if (!file) throw InputError("cannot read " + o.input);
    }
    std::istream &in = o.input == "-" ? std::cin : file;
    if (o.output.empty()) {
        runBatch(in, std::cout, b);
        return;
    }
    // The file appears only when every row went through.
    const std::string temp = o.output + ".tmp-glyphline";
    {
        std::ofstream out(temp);
        if (!out) throw UsageError("cannot write " + o.output);
        try {
            runBatch(in, out, b);
        } catch (...) {
            out.close();
            std::remove(temp.c_str());
            throw;
        }
        out.close();
        if (!out) {
            std::remove(temp.c_str());
            throw UsageError("cannot write " + o.output);
        }
    }
    if (std::rename(temp.c_str(), o.output.c_str()) != 0) throw UsageError("cannot write " + o.output);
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
    auto *input = cmd->add_option("-i,--input", o->input,
                                  std::string("many cases from a CSV file (- for standard input): ") + def.columns);
    values->excludes(input);
    cmd->add_option("-o,--output", o->output, "with --input: write the CSV to this file instead of standard output")
        ->needs(input);
    cmd->add_option("-p,--precision", o->precision,
                    "significant digits; 0 (the default) writes the shortest text that reads back to the same number")
        ->check(CLI::Range(0, 17));
    cmd->footer(std::string(def.output) +
                "\nA result that is not finite is not printed: the command fails with exit status 2. A latitude "
                "outside -90..90 or a value that is not a finite number fails likewise, naming it (and its row).");
    const SphereCommand s = def;
    commands.push_back({cmd, [o, s] {
                            if (!o->input.empty()) return batch(*o, s.kind);
                            if (o->v.size() != 4)
                                throw UsageError(std::string(s.name) + " needs " + s.names + ", or --input FILE");
                            const auto &v = o->v;
                            if (s.kind == BatchKind::Course) {
                                std::cout << showValues(s.name, v, o->precision, {courseDegrees(v[0], v[1], v[2], v[3])})
                                          << "\n";
                            } else {
                                const auto [lon, lat] = destinationDegrees(v[0], v[1], v[2], v[3]);
                                std::cout << showValues(s.name, v, o->precision, {lon, lat}) << "\n";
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
             "a header naming lon1,lat1,lon2,lat2 (other columns pass through), or those four numbers per row",
             "Output: the course in degrees clockwise from north, 0..360. With --input: the rows as CSV with the "
             "column course added."});
    add(app, commands,
        SphereCommand{"destination", "where a great circle leads from a position, a course and a distance",
             "lon lat distance course",
             "start in degrees (longitude east positive, latitude within -90..90), distance in degrees of arc, "
             "course in degrees clockwise from north",
             {"lon", "lat", "distance", "course"}, {false, true, false, false}, BatchKind::Destination,
             "a header naming lon,lat,distance,course (other columns pass through), or those four numbers per row",
             "Output: 'lon lat' of the destination in degrees, longitude east positive. With --input: the rows as "
             "CSV with the columns dest_lon,dest_lat added."});
}

}  // namespace gltool
