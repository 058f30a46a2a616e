// course and destination: one case from the command line, or many from a
// CSV file or standard input.
#pragma once

#include <CLI/CLI.hpp>
#include <ostream>
#include <string>
#include <vector>

namespace gltool {

struct SphereCommand {
    CLI::App *app = nullptr;
    std::vector<double> values;
    std::string input;  // a CSV file of cases, or - for standard input
    int precision = 12;
};

struct SphereCommands {
    SphereCommand course, destination;
};

void addSphereCommands(CLI::App &app, SphereCommands &commands);

// Runs whichever of the two was given; true when one was.
bool runSphereCommands(const SphereCommands &commands, std::ostream &out);

}  // namespace gltool
