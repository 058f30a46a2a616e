// The walk from segment to segment along a chain, shared by SortPolys and
// allChains: which segments are linked at their ends, and which unplaced
// segment continues a chain from its end point.
#pragma once

#include <cstdint>

#include "glyphline.h"
#include "plane/endpoint_grid.h"
#include "plane/scratch.h"

namespace glyphline {

// Walks over segs[0 .. n-1] (numbered from 0), keeping which are placed.
// Every answer is the one comparing every segment with every other gives;
// the grid, when it can be built, only makes it cheaper.
//
// A walk goes on from a point in one of two ways:
//   - lowest segment (SortPolys's rule): the lowest-numbered unplaced
//     segment with an end that coincides with the point;
//   - joints: only where exactly two segment ends meet (the point and one
//     other end, which meets no third), to the segment of that other end.
class ChainWalk {
public:
    static constexpr std::uint32_t kNone = EndpointGrid::kNone;

    // Whether a segment's start and end are linked. By SortPolys's start
    // search: a segment j links i's start when i's start meets j's start
    // (only while no start link is known) or j's end; then i's end is not
    // looked at for this j; otherwise j links i's end when i's end meets j's
    // end (only while no end link is known) or j's start. With joints: an
    // end is linked when it is a joint.
    struct Links {
        bool start, end;
    };

    // One segment placed on the chain.
    struct Step {
        std::uint32_t seg;
        bool reversed;       // placed end for end
        SegXY placed;        // as placed: its start meets the chain's end
        std::uint32_t end;   // the chain's new end (see endOf())
    };

    ChainWalk(const SegXY *segs, std::uint32_t n, double tol, bool joints)
        : segs_(segs), n_(n), tol_(tol), joints_(joints)
    {
    }

    // Obtains the placed flags, all clear, and, when it can, the grid. False
    // when not even the flags can be had.
    bool prepare(Scratch &scratch);

    Links links(std::uint32_t i) const;

    bool placed(std::uint32_t i) const { return placed_[i] != 0; }
    void place(std::uint32_t i);

    // A name for segment i's end (0 start, 1 end) that step() takes as the
    // chain's end, or kNone for a point that is no segment's end.
    std::uint32_t endOf(std::uint32_t i, std::uint32_t end) const
    {
        return indexed_ ? grid_.position(i, end) : 2 * i + end;
    }

    // Continues the chain from its end point (px, py), which is the end
    // named `at` (or kNone): the segment the walk's rule gives, turned so
    // that its start meets the point (a match at the segment's start
    // preferred). With preferShort, the lowest-numbered segment whose two
    // ends coincide goes before any other. The segment is placed. False when
    // nothing continues the chain.
    bool step(double px, double py, std::uint32_t at, bool preferShort, Step &out);

private:
    using Entry = EndpointGrid::Entry;

    // The point of an end named by endOf().
    PtXY pointOf(std::uint32_t at) const;
    // The segment of the one other end meeting end `at`, kNone when no
    // other segment's end does, EndpointGrid::kMany when it takes a look.
    std::uint32_t otherSegment(std::uint32_t at) const;
    // The end that end `at` is joined to in a joint, or kNone.
    std::uint32_t joint(std::uint32_t at) const;
    // Calls visit(j) for every segment j with an end meeting (x, y) (once
    // or twice).
    template <class Visit>
    void segmentsAt(double x, double y, Visit visit) const;
    // Places the segment of the grid's entry m, which meets the chain's end.
    Step take(std::uint32_t m);
    // Places segment k, meeting (px, py) at one end or both.
    Step take(std::uint32_t k, double px, double py);

    const SegXY *segs_;
    std::uint32_t n_;
    double tol_;
    bool joints_;
    EndpointGrid grid_;
    bool indexed_ = false;
    std::uint8_t *placed_ = nullptr;   // by segment
    std::uint32_t firstUnplaced_ = 0;  // without the grid: no segment below it is unplaced
};

}  // namespace glyphline
