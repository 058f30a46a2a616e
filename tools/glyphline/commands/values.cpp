// The commands over a few numbers given on the command line: angle and
// rotate (course and destination, which also take batches, are in sphere.cpp).
#include <cmath>
#include <iostream>
#include <memory>
#include <numbers>
#include <sstream>
#include <string>

#include "io/numbers.h"
#include "pipeline.h"
#include <glyphline/plane.hpp>
#include "validate.h"

namespace gltool {

namespace {

// CLI11 writes the parsed numbers here through references that valueCommand hands it, so an
// instance must stay at one address until the command has run.
struct Values {
    std::vector<double> v;
    int precision = 0;
};

// Builds a subcommand that takes exactly `count` numbers and a precision. `names` must hold
// `count` words, since each word puts a finite check on one place. `values` has to outlive
// parsing.
CLI::App *valueCommand(CLI::App &app, const char *name, const char *description, const char *group, int count,
                       const char *names, const char *help, const std::string &output, Values &values)
{
    CLI::App *cmd = app.add_subcommand(name, description);
    cmd->group(group);
    // Any other number of values is a parse error, which is why the callbacks index `v` without
    // looking at its size.
    auto *numbers = cmd->add_option(names, values.v, help)->expected(count)->required();
    // Each value is checked by its place, and named in the message.
    std::istringstream words(names);
    int place = 0;
    // With "dx dy" the word dx checks place 0 and dy place 1.
    for (std::string word; words >> word; ++place) numbers->check(finite(word).application_index(place));
    cmd->add_option("-p,--precision", values.precision,
                    "significant digits; 0 (the default) writes the shortest text that reads back to the same number")
        ->check(CLI::Range(0, 17));
    cmd->footer(output + "\nA value that is not a finite number fails with exit status 2, naming it; so does a "
                         "result that is not finite (it is not printed).");
    return cmd;
}

}  // namespace

void addValues(CLI::App &app, std::vector<Command> &commands)
{
    // The callback's copy of the pointer keeps the values alive after this function returns; a
    // local would leave the options with dangling references.
    auto ang = std::make_shared<Values>();
    auto *angle = valueCommand(app, "angle", "bearing of a vector (dx, dy), and its direction folded into 0..180",
                               "Plane", 2, "dx dy", "the vector: east and north components",
                               "Output: 'bearing B' (degrees clockwise from north, 0..360) and 'folded F' (0..180).",
                               *ang);
    commands.push_back({angle, [ang] {
                            const double dx = ang->v[0], dy = ang->v[1];
                            // Both texts are made before either is printed, so an exception from
                            // the second leaves no half-written output.
                            const std::string b = showValues("angle", ang->v, ang->precision, {glyphline::getang(dx, dy)});
                            const std::string f = showValues("angle", ang->v, ang->precision, {glyphline::getang1(dx, dy)});
                            std::cout << "bearing " << b << "\nfolded " << f << "\n";
                        }});

    auto rot = std::make_shared<Values>();
    auto *rotate = valueCommand(app, "rotate", "turn a vector counter-clockwise and give it a length", "Plane", 4,
                                "x y length degrees", "the vector, its new length, the angle to turn by",
                                "Output: the new vector 'x y'.", *rot);
    commands.push_back({rotate, [rot] {
                            // RotateNode overwrites x and y, so it gets copies and showValues
                            // still receives the numbers as typed.
                            double x = rot->v[0], y = rot->v[1];
                            glyphline::RotateNode(&x, &y, rot->v[2], rot->v[3]);
                            std::cout << showValues("rotate", rot->v, rot->precision, {x, y}) << "\n";
                        }});
}

}  // namespace gltool
