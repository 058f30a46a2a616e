// Many great-circle cases in one run: CSV rows in, the same rows with the
// result columns added out.
//
//   lon1,lat1,lon2,lat2            course: adds the column course
//   lon,lat,distance,course        destination: adds dest_lon,dest_lat
//
// A header row names the columns, in any order and among other columns,
// matched without regard to case; without one (the first row all numbers)
// the first four columns are taken in the order above. Every other column
// passes through unchanged. Degrees throughout, longitude east positive,
// distance in degrees of arc.
#pragma once

#include <array>
#include <cstdint>
#include <istream>
#include <ostream>
#include <stdexcept>
#include <string>
#include <utility>

namespace gltool {

// A row that cannot be used: "source:line: column lat1: ..." (exit status 2).
struct BatchError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The single-case commands use these too, so that a batch and a single case
// give the same digits.
double courseDegrees(double lon1, double lat1, double lon2, double lat2);
std::pair<double, double> destinationDegrees(double lon, double lat, double distance, double course);

enum class BatchKind { Course, Destination };

struct BatchOptions {
    BatchKind kind = BatchKind::Course;
    std::string source = "-";  // for messages
    int precision = 0;         // significant digits; 0: the shortest text that reads back the same (formatNumber)
};

// Reads rows from `in` and writes them with the results to `out`. Latitudes
// outside -90..90 and values that are not finite numbers are errors naming
// the row and column. Returns the number of rows computed.
std::size_t runBatch(std::istream &in, std::ostream &out, const BatchOptions &options);

}  // namespace gltool
