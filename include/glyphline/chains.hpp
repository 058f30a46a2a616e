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

// How lines meet at a junction, a point where other than two segment ends
// meet (within the tolerance):
//
//   through (the default)            stop
//
//          C                               C
//          |                               |          three lines: A-J, J-B
//          |                               |          and J-C, each ending
//   A------J------B                 A------J------B   at the junction J
//
//   two lines: A-J-B (the lowest-       a ring that touches a line at J is a
//   numbered segment at J goes on),     ring of its own, closed at J; a ring
//   and J-C                             that touches nothing stays a ring
//
// through: from a chain's end the walk goes on with the lowest-numbered
// unplaced segment that meets it, as SortPolys does, so lines run through
// junctions and may pass the same point more than once.
// stop: a chain goes on only where exactly two segment ends meet (the one it
// arrives at and one other end, which meets no third), as GIS line merging
// does; a line ends at every junction and at every free end.
enum class Junctions { through, stop };

struct ChainOptions {
    Junctions junctions = Junctions::through;
    // Leave out segments whose two ends coincide (shorter than the tolerance
    // in x and in y: zero length at the tolerance). They are listed in
    // ChainSet::dropped, never left out unsaid.
    //
    //   A-------P.Q-------B     P-Q shorter than the tolerance
    //
    //   kept, through:   one line A-P-Q-B (the short segment is taken where
    //                    the line reaches it)
    //   kept, stop:      P and Q are one point where four ends meet: three
    //                    lines, A-P, P-Q and Q-B
    //   dropped:         one line A-P, Q-B in either mode; P-Q in `dropped`
    //
    // Contour data stopped at junctions wants them dropped.
    bool dropZeroLength = false;
};

struct ChainSet {
    std::vector<Chain> chains;
    std::vector<std::uint32_t> dropped;  // segments left out, in input order
};

// Turns segs into all its lines and rings: every input segment appears in
// exactly one chain, once (unless dropped), turned where needed so that each
// starts where the previous one ends. Two points coincide when both
// coordinates differ by less than 1 / (1000 * scale), as in SortPolys. scale
// should be positive: with a negative or NaN scale nothing coincides (each
// segment is a chain of its own), with 0 every two finite points do.
//
// Order and direction follow SortPolys:
//   - chains start, in input order, at each segment with a free end (going
//     through junctions, an end that SortPolys's start search finds
//     unlinked; stopping at them, an end that is no joint of exactly two
//     ends), beginning at that end; the segments left after that (rings and
//     what is linked all round) start at the lowest-numbered one in its
//     given direction;
//   - from a chain's end the next segment comes as the junction rule says
//     (through: the lowest-numbered unplaced segment that meets it; stop: the
//     other end of a joint), turned so that its start meets the chain (a
//     match at its start preferred to one at its end); when nothing follows,
//     the chain is extended from its start in the same way (the extension
//     is put in front of it), then ends.
// So segments forming one open chain, none shorter than the tolerance, give
// exactly the points of SortPolys's result in either mode.
//
// Going through junctions, a segment whose two ends coincide (shorter than
// the tolerance, as contour tracers write them) never starts a chain while a
// longer segment can, and a chain's end takes such a segment before any
// longer one; so it neither splits a line nor becomes a chain of its own in
// the line's middle.
//
// End points with a NaN or infinite coordinate coincide with nothing.
//
// Time and memory are about linear in the number of segments on ordinary
// data: one grid of the end points serves all chains. segs is only read.
// Throws std::bad_alloc when memory runs out and std::length_error beyond
// 2^31 - 2 segments.
GLYPHLINE_CXX_API ChainSet allChains(std::span<const SegXY> segs, double scale, const ChainOptions &options);

// The same through junctions, nothing dropped: the chains alone.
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
