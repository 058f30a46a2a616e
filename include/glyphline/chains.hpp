// Chaining loose segments end to end into lines and rings.
//
// Coordinates are in the caller's unit; two points coincide when both
// coordinates differ by less than 1 / (1000 * scale) (0.001 for a scale of
// 1), strictly. Errors: SortPolys never throws (it reports nothing; without
// working memory it writes nothing). allChains returns its result and throws
// only what a standard container throws: std::bad_alloc when memory runs out,
// std::length_error for more than 2^31 - 2 segments.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include <glyphline.h>
#include <glyphline/export.hpp>

namespace glyphline {

// One segment of a chain: which input segment, and whether it was turned
// end for end to fit (then its end point comes first in the chain).
struct ChainLink {
    std::uint32_t segment;  // index into the input, 0-based
    bool reversed;
};

// One line or ring. With k links, points holds k + 1 points:
//
//   points[0]      the start of links[0] as placed (its end when reversed)
//   points[i]      the end of links[i-1] as placed, i = 1 .. k
//
// Consecutive segments of a chain meet within the tolerance, so points[i]
// (the end of one segment) may differ from the start of the next one by
// less than the tolerance; every point is a coordinate pair of the input.
// A chain is closed when its last point coincides with its first; the last
// point is then replaced by a copy of the first, so a ring comes back
// exactly closed.
struct Chain {
    std::vector<PtXY> points;
    std::vector<ChainLink> links;
    bool closed = false;
};

// All lines and rings of segs: every input segment appears in exactly one
// chain, once, turned where needed so that each starts where the previous
// one ends. segs is only read. scale should be positive: with a negative or
// NaN scale nothing coincides (each segment is a chain of its own), with 0
// every two finite points do. End points with a NaN or infinite coordinate
// coincide with nothing.
//
// Order and direction follow SortPolys:
//   - chains start, in input order, at each segment with a free end (an
//     end that SortPolys's start search finds unlinked), beginning at that
//     end; the segments left after that (rings and what is linked all
//     round) start at the lowest-numbered one in its given direction;
//   - from a chain's end the lowest-numbered unplaced segment that meets it
//     comes next, a match at that segment's start preferred to one at its
//     end; when nothing meets the end, the chain is extended from its start
//     in the same way (the extension is put in front of it), then ends.
// So segments forming one open chain, none shorter than the tolerance, give
// exactly the points of SortPolys's result.
//
// A segment whose two ends coincide (shorter than the tolerance, as contour
// tracers write them) never starts a chain while a longer segment can, and a
// chain's end takes such a segment before any longer one; so it neither
// splits a line nor becomes a chain of its own in the line's middle.
//
// Time and memory are about linear in the number of segments on ordinary
// data. Throws std::bad_alloc when memory runs out and std::length_error
// beyond 2^31 - 2 segments.
GLYPHLINE_CXX_API std::vector<Chain> allChains(std::span<const SegXY> segs, double scale);

// One chain per call, in the arrays of the caller, exactly as the C export
// SortPolys (glyphline.h describes the 1-based arrays, the gaps it leaves and
// the segments it leaves out): entries 1 .. count-1 of segs are rearranged
// into chain order, work (count entries, not overlapping segs) receives the
// same chain, entry 0 of either is never touched. Working memory of up to
// about 150 bytes per segment is taken from the C heap and released before
// returning; when it cannot be had, nothing is written.
GLYPHLINE_CXX_API void SortPolys(double scale, std::int32_t count, SegXY *segs, SegXY *work);

}  // namespace glyphline
