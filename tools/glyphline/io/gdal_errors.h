// GDAL's messages, routed through the tool: errors are kept for the one-line
// message the tool prints when it gives up; warnings go to standard error.
#pragma once

#include <optional>
#include <string>

namespace gltool {

// Installs the handler and registers the drivers of the common vector
// formats (GeoPackage, Shapefile, GeoJSON, GeoJSON lines, FlatGeobuf, CSV);
// once, at start.
void initGdal();

// Registers every other driver GDAL has. Registering them all costs about
// 7 MB, more than streaming a large file does, so it waits until an input or
// an output needs a driver outside the common set. Returns false when they
// were all registered already (nothing new to try).
bool registerAllDrivers();

// The last error GDAL reported since CPLErrorReset, on one line; empty if none.
std::string lastGdalError();

// Every error GDAL reports through the tool's handler, not only the last:
// resetGdalErrors forgets them (and calls CPLErrorReset), gdalErrorSinceReset
// gives the first one since, on one line (an error may come with an empty
// message), or nothing. Errors under a quiet handler pushed with
// CPLPushErrorHandler are not seen.
void resetGdalErrors();
std::optional<std::string> gdalErrorSinceReset();

}  // namespace gltool
