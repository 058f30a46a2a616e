// The end points of a set of segments, grouped by point and filed in a grid
// of cells, so that the ends coinciding with a point are found without
// comparing it with every segment.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "glyphline.h"
#include "plane/prefetch.h"
#include "plane/scratch.h"

namespace glyphline {

// Two points coincide when both coordinates differ by less than tol.
inline bool coincide(double px, double py, double qx, double qy, double tol)
{
    return std::fabs(px - qx) < tol && std::fabs(py - qy) < tol;
}

// A segment whose two ends coincide.
inline bool isShort(const SegXY &s, double tol)
{
    return coincide(s.x1, s.y1, s.x2, s.y2, tol);
}

inline SegXY reversed(const SegXY &s)
{
    return SegXY{s.x2, s.y2, s.x1, s.y1};
}

// Rounds q down to an integer. Exact for every q the grid computes with
// (finite, under 2^41 in size), and it needs no call into the C library.
inline std::int64_t floorToInt(double q)
{
    const auto i = static_cast<std::int64_t>(q);
    return q < static_cast<double>(i) ? i - 1 : i;
}

// The grid over segs[0 .. n-1] (segments numbered from 0).
//
//   entries   every finite end point, bucket by bucket; within a bucket by
//             point (x, then y), and the ends at one point by segment, start
//             before end
//   nodes     the runs of entries at one point (equal coordinates), in the
//             same order; a bucket's nodes are contiguous
//
//   bucket b:   nodes starts_[b] .. starts_[b+1]-1
//   node k:     entries nodes_[k].first .. nodes_[k+1].first-1
//
// Cells are at least twice the tolerance wide, so the points coinciding with
// P (closer than the tolerance in x and in y) lie in the cells that the
// window of one tolerance around P overlaps: at most two per axis. The window
// is widened by a small margin for the rounding of the cell computation,
// which stays far below it while coordinates are under 2^40 cells from the
// origin; cells are made larger where the data reaches further out. Cells
// are about as long as a typical segment, so that a segment's other end
// mostly lies in the same cell or the next, and buckets follow the cells'
// Morton order: a chain, which walks through space, then also walks through
// the grid's memory instead of jumping about in it.
//
// Each entry notes its mate: the one other entry that coincides with it, or
// that none or several do. Most ends of a line meet exactly one other end,
// so most steps along a chain read the mate and go on without a lookup.
//
// End points with an infinite or NaN coordinate coincide with nothing and
// are left out.
class EndpointGrid {
public:
    static constexpr std::uint32_t kNone = 0xFFFFFFFFu;
    static constexpr std::uint32_t kMany = 0xFFFFFFFEu;  // as a mate: two or more

    struct Entry {
        double x, y;
        std::uint32_t seg;
        std::uint32_t tag;      // node | taken << 29 | short << 30 | end << 31
        std::uint32_t partner;  // the entry of the segment's other end, or kNone
        std::uint32_t mate;     // the one other coinciding entry, kNone or kMany

        std::uint32_t node() const { return tag & kNodeMask; }
        std::uint32_t end() const { return tag >> 31; }  // 0 start, 1 end
        bool isShort() const { return (tag >> 30 & 1) != 0; }
        // Its segment is placed (kept here too, since a walk reads the
        // entries it is at, where the flags by segment lie anywhere).
        bool taken() const { return (tag >> 29 & 1) != 0; }
    };
    static_assert(sizeof(Entry) == 32, "two entries to a cache line");

    struct Node {
        double x, y;
        std::uint32_t first;
        // Where a look for the lowest-numbered unplaced segment (or short
        // segment) at this point resumes: segments are never unplaced, so
        // nothing before it needs a second look.
        std::uint32_t cursor, shortCursor;
        std::uint32_t crowded;  // another node coincides with this one
    };

    // False when the grid cannot be built: a tolerance that is not a
    // positive finite number, more than 2^28 segments, or no memory.
    bool build(Scratch &scratch, const SegXY *segs, std::uint32_t n, double tol);

    std::uint32_t size() const { return points_; }
    const Entry &at(std::uint32_t i) const { return entries_[i]; }
    void take(std::uint32_t i) { entries_[i].tag |= 1u << 29; }
    // Asks for entry i's memory ahead of its use.
    void askFor(std::uint32_t i) const { prefetch(entries_ + i); }
    Node &node(std::uint32_t k) { return nodes_[k]; }
    const Node &node(std::uint32_t k) const { return nodes_[k]; }
    std::uint32_t nodeEnd(std::uint32_t k) const { return nodes_[k + 1].first; }

    // The entry of segment seg's end (0 start, 1 end), or kNone when that end
    // was left out.
    std::uint32_t position(std::uint32_t seg, std::uint32_t end) const { return where_[2 * std::size_t{seg} + end]; }

    // Calls visit(k) for every node k whose point coincides with (x, y).
    template <class Visit>
    void nodesAt(double x, double y, Visit visit) const
    {
        if (!std::isfinite(x) || !std::isfinite(y)) return;
        const double qx = x * perCell_;
        const double qy = y * perCell_;
        // Beyond every indexed point by more than a cell: nothing to find.
        if (!(std::fabs(qx) < kIndexLimit + 2 && std::fabs(qy) < kIndexLimit + 2)) return;
        const std::int64_t x0 = floorToInt(qx - reach_), x1 = floorToInt(qx + reach_);
        const std::int64_t y0 = floorToInt(qy - reach_), y1 = floorToInt(qy + reach_);
        // The window spans at most two cells per axis, which differ in the
        // lowest bit of their numbers; a bucket keeps the two lowest bits of
        // both axes (there are at least 16), so each bucket is looked at once.
        for (std::int64_t cx = x0; cx <= x1; ++cx)
            for (std::int64_t cy = y0; cy <= y1; ++cy) {
                const std::size_t b = bucket(cx, cy);
                std::uint32_t k = starts_[b];
                const std::uint32_t last = starts_[b + 1];
                // A crowded bucket is searched by x: its nodes are in order
                // of x, and x - node.x < tol holds from some node on.
                if (last - k > kBisectAbove)
                    k = static_cast<std::uint32_t>(
                        std::partition_point(nodes_ + k, nodes_ + last,
                                             [&](const Node &v) { return !(x - v.x < tol_); }) -
                        nodes_);
                for (; k < last && nodes_[k].x - x < tol_; ++k)
                    if (coincide(x, y, nodes_[k].x, nodes_[k].y, tol_)) visit(k);
            }
    }

private:
    static constexpr double kIndexLimit = 1099511627776.0;  // 2^40 cells
    static constexpr std::uint32_t kNodeMask = (1u << 29) - 1;
    static constexpr std::uint32_t kBisectAbove = 16;

    static double typicalLength(const SegXY *segs, std::uint32_t n);
    bool fileEnds(const SegXY *segs, std::uint32_t n);
    void groupNodes();
    void noteMates();

    // Interleaves the bits of a 32-bit value with zeros.
    static std::uint64_t spread(std::uint64_t v)
    {
        v &= 0xFFFFFFFFull;
        v = (v | (v << 16)) & 0x0000FFFF0000FFFFull;
        v = (v | (v << 8)) & 0x00FF00FF00FF00FFull;
        v = (v | (v << 4)) & 0x0F0F0F0F0F0F0F0Full;
        v = (v | (v << 2)) & 0x3333333333333333ull;
        v = (v | (v << 1)) & 0x5555555555555555ull;
        return v;
    }

    // The cell's Morton code, cut to the table: neighbouring cells mostly get
    // neighbouring buckets; cells far apart may share one, which costs a few
    // more comparisons, never a wrong answer.
    std::size_t bucket(std::int64_t cx, std::int64_t cy) const
    {
        const std::uint64_t m = spread(static_cast<std::uint64_t>(cx)) | spread(static_cast<std::uint64_t>(cy)) << 1;
        return static_cast<std::size_t>(m) & mask_;
    }

    double tol_ = 0;
    double cell_ = 0;
    double perCell_ = 0;  // 1 / cell_: the rounding of q stays far inside the margin
    double reach_ = 0;  // the tolerance in cells, plus a margin for rounding
    std::size_t buckets_ = 0;
    std::size_t mask_ = 0;
    std::uint32_t points_ = 0;
    std::uint32_t nodeCount_ = 0;
    std::uint32_t *where_ = nullptr;   // by 2 * segment + end
    std::uint32_t *starts_ = nullptr;  // by bucket, then the sentinel
    Entry *entries_ = nullptr;
    Node *nodes_ = nullptr;            // then the sentinel
};

}  // namespace glyphline
