// The one number formatter of the tool's text output.
#pragma once

#include <string>

namespace gltool {

// v as text. With precision 0 (the default) the shortest text that reads
// back to the same double, so that text output loses nothing; with a
// precision of 1 to 17, that many significant digits. Non-finite values
// come out as "nan", "inf" or "-inf": callers that must not write them
// check isfinite first.
std::string formatNumber(double v, int precision = 0);

}  // namespace gltool
