/*
 * Defines the two great-circle subcommands and runs the one that was given, for a single case or
 * for a batch of CSV rows. addSphereCommands binds the CLI11 options to the fields of the
 * SphereCommands passed in, so that object must outlive parsing. runSphereCommands reads the same
 * fields and therefore has to come after the parse.
 */
#include "sphere_commands.h"

#include <charconv>
#include <fstream>
#include <iostream>

#include "batch.h"
#include "validate.h"

namespace gltool {
namespace {

std::string number(double v, int precision)
{
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, precision);
    return std::string(buf, r.ptr);
}

void add(CLI::App &app, SphereCommand &c, const char *name, const char *description, const char *names,
         const char *help, const std::vector<std::string> &valueNames, const std::vector<bool> &latitudes,
         const char *batchColumns, const char *output)
{
    c.app = app.add_subcommand(name, description);
    c.app->group("Sphere");
    // The four numbers are not marked as required, because --input can take their place;
    // runSphereCommands checks that one of the two was given.
    auto *values = c.app->add_option(names, c.values, help)->expected(4);
    // valueNames and latitudes run in parallel, one entry per number. application_index ties each
    // check to its own position, so a longitude of 120 passes while a latitude of 120 is refused.
    for (std::size_t i = 0; i < valueNames.size(); ++i)
        values->check((latitudes[i] ? latitude(valueNames[i]) : finite(valueNames[i]))
                          .application_index(static_cast<int>(i)));
    auto *input = c.app->add_option("-i,--input", c.input,
                                    std::string("many cases from a CSV file (- for standard input): ") + batchColumns);
    values->excludes(input);
    // 17 significant digits are enough to tell any two doubles apart, so more would add nothing.
    c.app->add_option("-p,--precision", c.precision, "significant digits")->check(CLI::Range(1, 17))->capture_default_str();
    c.app->footer(output);
}

void batch(const SphereCommand &c, BatchKind kind, std::ostream &out)
{
    BatchOptions o{kind, c.input, c.precision};
    if (c.input == "-") {
        o.source = "standard input";
        runBatch(std::cin, out, o);
        return;
    }
    // The file is opened before anything goes to out, so an unreadable path fails with no output.
    std::ifstream in(c.input);
    if (!in) throw BatchError("cannot read " + c.input);
    runBatch(in, out, o);
}

}  // namespace

void addSphereCommands(CLI::App &app, SphereCommands &s)
{
    add(app, s.course, "course", "initial great-circle course from one position to another",
        "lon1 lat1 lon2 lat2", "positions in degrees, longitude east positive, latitude within -90..90",
        {"lon1", "lat1", "lon2", "lat2"}, {false, true, false, true},
        "a header naming lon1,lat1,lon2,lat2 (other columns pass through), or those four numbers per row",
        "Output: the course in degrees clockwise from north, 0..360. With --input: the rows as CSV with the "
        "column course added.");
    add(app, s.destination, "destination", "where a great circle leads from a position, a course and a distance",
        "lon lat distance course",
        "start in degrees (longitude east positive, latitude within -90..90), distance in degrees of arc, course "
        "in degrees clockwise from north",
        {"lon", "lat", "distance", "course"}, {false, true, false, false},
        "a header naming lon,lat,distance,course (other columns pass through), or those four numbers per row",
        "Output: 'lon lat' of the destination in degrees, longitude east positive. With --input: the rows as CSV "
        "with the columns dest_lon,dest_lat added.");
}

bool runSphereCommands(const SphereCommands &s, std::ostream &out)
{
    for (const SphereCommand *c : {&s.course, &s.destination}) {
        // A CLI::App converts to true once it has been parsed from the command line.
        if (!*c->app) continue;
        const bool course = c == &s.course;
        if (!c->input.empty()) {
            batch(*c, course ? BatchKind::Course : BatchKind::Destination, out);
        } else if (c->values.size() != 4) {
            // Thrown after parsing, but still as a CLI11 parse error, so the caller must have its
            // handler around this call too. CLI11 adds "is required" to the text.
            throw CLI::RequiredError(std::string(course ? "lon1 lat1 lon2 lat2" : "lon lat distance course") +
                                     " (or --input FILE)");
        } else if (course) {
            const auto &v = c->values;
            out << number(courseDegrees(v[0], v[1], v[2], v[3]), c->precision) << "\n";
        } else {
            const auto &v = c->values;
            // The order is longitude, latitude, distance, course, both here and in the value names
            // given to add.
            const auto [lon, lat] = destinationDegrees(v[0], v[1], v[2], v[3]);
            out << number(lon, c->precision) << " " << number(lat, c->precision) << "\n";
        }
        return true;
    }
    return false;
}

}  // namespace gltool
