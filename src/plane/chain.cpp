#include "plane/chain.h"

#include "plane/chain_walk.h"

namespace glyphline {

void SortPolys(double scale, std::int32_t count, SegXY *segs, SegXY *work, const ScratchAllocator &alloc)
{
    if (count <= 1) return;

    // The product first, then its reciprocal.
    const double tol = 1 / (1000 * scale);

    // Segment k of the walk is entry k + 1.
    const auto n = static_cast<std::uint32_t>(count - 1);
    Scratch scratch(alloc);
    ChainWalk walk(segs + 1, n, tol, false);
    // Without the placed flags nothing is written.
    if (!walk.prepare(scratch)) return;

    // The start: the lowest-numbered segment with a free end, which begins
    // the chain. When no segment has one (a closed ring), segment 1 as it is
    // given: starting from whatever work[1] held instead would lose a
    // segment and put a point that is no segment's end at the head.
    std::uint32_t first = 0;
    ChainWalk::Links l{false, true};
    for (std::uint32_t i = 0; i < n; ++i) {
        l = walk.links(i);
        if (!l.start || !l.end) {
            first = i;
            break;
        }
    }
    walk.place(first);
    const bool turned = l.start && !l.end;
    work[1] = turned ? reversed(segs[first + 1]) : segs[first + 1];
    std::uint32_t at = walk.endOf(first, turned ? 0 : 1);

    // Each next entry: the lowest-numbered unplaced segment meeting the
    // chain's end. Where there is none, the entry keeps work's values with
    // x1 set to 0, and the chain goes on from its end point all the same.
    for (std::int32_t m = 1; m < count - 1; ++m) {
        work[m + 1].x1 = 0;
        ChainWalk::Step s;
        if (walk.step(work[m].x2, work[m].y2, at, false, s)) {
            work[m + 1] = s.placed;
            at = s.end;
        } else {
            at = ChainWalk::kNone;
        }
    }

    for (std::int32_t m = 1; m < count; ++m) segs[m] = work[m];
}

}  // namespace glyphline
