// Whole-line operations on the ground for data in longitude and latitude,
// built from the measures of geodetic.h. They need no GDAL: the Python
// module calls them with the ellipsoid it reads from the data's CRS.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include <glyphline/module_state.hpp>
#include <glyphline/point_lists.hpp>
#include <glyphline/smooth.hpp>

#include "geodetic.h"

namespace gltool {

// How bendPoints widens and narrows the gaps (see point_lists.hpp).
struct BendSpacing {
    double factor = 1;
    int side = 1;
};

// Where a point of a point list lies on its line: the distance from the
// line's first vertex measured along the line (in the line's units in the
// plane, metres on the ground) and the line's direction there, in degrees
// clockwise from north in [0, 360) (on the ground the geodesic's azimuth);
// NaN for a line of one vertex.
struct AlongLine {
    double distance = 0;
    double bearing = 0;
};

// Points along a planar line every `spacing` (or with gaps that follow its
// bends, when `bend` is given): equalPoints's or bendPoints's points, with
// where each lies on the line when `along` is given.
std::vector<PtXY> spaceInPlane(const Line &line, double spacing, const BendSpacing *bend = nullptr,
                               std::size_t maxPoints = glyphline::kDefaultMaxPoints,
                               std::vector<AlongLine> *along = nullptr);

// Points along a line of longitudes and latitudes every `spacing` metres on
// the ground (or with gaps that follow its bends, when `bend` is given): the
// walk runs along the line unrolled and each point goes back to its place on
// the geodesic between the line's vertices. The first point is the line's
// first vertex and, unless the walk ended on a point of its own that equals
// it, the last point is its last vertex, both exactly as given. Throws
// std::length_error as equalPoints does, for more than maxPoints points.
// With `along`, where each point lies on the line.
std::vector<PtXY> spaceOnGround(const Geodetic &ground, const Line &line, double spacing,
                                const BendSpacing *bend = nullptr,
                                std::size_t maxPoints = glyphline::kDefaultMaxPoints,
                                std::vector<AlongLine> *along = nullptr);

// A line of longitudes and latitudes smoothed window by window (see
// Geodetic::windows), each window in a transverse Mercator on the meridian
// of its first vertex; the windows' curves meet at the vertices the windows
// share, and the result starts and ends at the line's own end vertices.
// status is TooFewPoints (and the line empty) when no window smooths to two
// points, BadOptions when the options are out of range. The statistics are
// gathered over every window's pieces.
glyphline::PiecesResult smoothOnGround(const Geodetic &ground, glyphline::ModuleState &state, const Line &line,
                                       const glyphline::PieceOptions &options);

// Prepares segments in longitude and latitude for the planar chaining: ends
// within `tolerance` metres east and north of each other on the ground are
// made one point (Geodetic::snapEnds). Returns the scale to chain them with,
// one that joins exactly the ends made equal: ends left apart differ by at
// least the tolerance in metres, so by more than tolerance / 111,695 degrees
// in latitude or longitude, and a chaining tolerance of tolerance / 200,000
// degrees joins none of them, at any latitude and across the antimeridian.
double snapForChaining(const Geodetic &ground, std::vector<SegXY> &segments, double tolerance);

}  // namespace gltool
