// GDAL's messages, routed through the tool: errors are kept for the one-line
// message the tool prints when it gives up; warnings go to standard error.
#pragma once

#include <string>

namespace gltool {

// Registers the drivers and installs the handler; once, at start.
void initGdal();

// The last error GDAL reported since CPLErrorReset, on one line; empty if none.
std::string lastGdalError();

}  // namespace gltool
