// Checks of option values, as CLI11 validators: a value out of range stops
// the command line's parsing with a message that names the option, and the
// tool exits with status 2. The library's exports keep their defined
// behaviour for such values (a spacing of 0 repeats the first vertex, a
// negative one walks backwards, a scale of 0 joins nothing); the tool refuses
// them because no user means them.
#pragma once

#include <CLI/CLI.hpp>
#include <optional>
#include <string>

namespace gltool {

// The number in `text` when all of it is a finite number.
std::optional<double> finiteNumber(const std::string &text);

// A finite number above 0: spacings, scales.
CLI::Validator finitePositive();

// A finite number within -90 and 90: latitudes. `what` names the value in
// the message when one option takes several (e.g. "lat2").
CLI::Validator latitude(const std::string &what = "latitude");

// A finite number within lo and hi, both included: factors.
CLI::Validator finiteWithin(double lo, double hi);

// Any finite number: longitudes, distances, courses, vector components.
CLI::Validator finite(const std::string &what = "value");

}  // namespace gltool
