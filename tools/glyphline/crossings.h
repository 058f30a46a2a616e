// Every crossing between two sets of lines, found through a spatial index.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "glyphline.h"

namespace gltool {

// Where segment segA of line lineA (of the first set) meets segment segB of
// line lineB (of the second set). Segment k of a line runs from its vertex k
// to vertex k + 1. `code` is LineInters's: 1 for a crossing or a touch at one
// point (given in `point`), 1002 when the second segment lies within the
// first, 1003 the other way round, 1004 when they overlap partly (no point).
struct Crossing {
    std::size_t lineA = 0, segA = 0, lineB = 0, segB = 0;
    std::int32_t code = 0;
    std::optional<PtXY> point;
};

// True for the codes that mean the segments meet: 1, 1002, 1003, 1004.
bool segmentsMeet(std::int32_t code);

// Calls `report` for every pair of segments, one from each set, that meet
// as LineInters decides in the given mode (1 or more: segments; 2 or more
// widens the parallel tolerance), in the order of the first set's lines and
// segments, then the second's. Degenerate segments (shorter than 0.0001,
// which LineInters refuses) never meet anything; segments with a non-finite
// end are left out.
//
// The second set's segments go into a Boost.Geometry R-tree; each segment of
// the first set asks it for the segments whose bounding boxes come within
// 0.0002 of its own, so pairs that LineInters's 0.0001 tolerances join are
// found as well. The result is the same as LineInters over all pairs.
void findCrossings(const std::vector<std::vector<PtXY>> &first, const std::vector<std::vector<PtXY>> &second,
                   std::int32_t mode, const std::function<void(const Crossing &)> &report);

std::vector<Crossing> findCrossings(const std::vector<std::vector<PtXY>> &first,
                                    const std::vector<std::vector<PtXY>> &second, std::int32_t mode);

class Geodetic;

// The same for lines in longitude and latitude, on the ground: each pair of
// segments is compared in a transverse Mercator whose central meridian lies
// midway between them (so the 0.0001 tolerances are metres, anywhere on
// Earth and across the antimeridian), and its crossing point comes back in
// longitude and latitude. Candidates come from an R-tree of the segments'
// boxes in Earth-centred coordinates, widened by how far a geodesic bulges
// from its chord.
void findCrossingsOnGround(const Geodetic &ground, const std::vector<std::vector<PtXY>> &first,
                           const std::vector<std::vector<PtXY>> &second, std::int32_t mode,
                           const std::function<void(const Crossing &)> &report);

// Two segments in longitude and latitude through LineInters in a transverse
// Mercator midway between them; the point (if written) comes back in
// longitude and latitude.
std::int32_t lineIntersOnGround(const Geodetic &ground, const PtXY &p1, const PtXY &p2, const PtXY &p3,
                                const PtXY &p4, std::int32_t mode, double *x, double *y);

}  // namespace gltool
