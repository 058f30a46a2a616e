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
    ChainWalk walk(segs + 1, n, tol);
    // Without the placed flags nothing is written.
    if (!walk.prepare(scratch)) return;

    // ---- start segment: the lowest-numbered segment with a free end ----
    // Noting what meets each end costs a lookup per end point, so the first
    // few segments are tried directly: ordinary data (many lines) has a free
    // end among them.
    constexpr std::uint32_t kTriedDirectly = 64;
    constexpr std::uint32_t kNotesAhead = 16;
    bool started = false;
    for (std::uint32_t i = 0; i < n; ++i) {
        if (walk.indexed() && !walk.notesKnown() && i >= kTriedDirectly) walk.noteWhatMeetsEachEnd();
        if (i + kNotesAhead < n) walk.askAhead(i + kNotesAhead);
        const ChainWalk::Links l = walk.links(i);
        if (!l.start || !l.end) {
            walk.place(i);
            // The free end begins the chain.
            work[1] = l.start ? reversed(segs[i + 1]) : segs[i + 1];
            walk.endAt(i, l.start ? 0 : 1);
            started = true;
            break;
        }
    }
    if (!started) {
        // No segment has a free end (a closed ring): the chain starts with
        // segment 1 as it is given. Starting from whatever work[1] held
        // instead would lose a segment and put a point that is no segment's
        // end at the head of the chain.
        walk.place(0);
        work[1] = segs[1];
        walk.endAt(0, 1);
    }

    // ---- chaining: the lowest-numbered unplaced segment that connects ----
    for (std::int32_t m = 1; m < count - 1; ++m) {
        const double px = work[m].x2;
        const double py = work[m].y2;
        work[m + 1].x1 = 0;  // marks a gap when nothing connects
        ChainWalk::Step s;
        if (walk.step(px, py, false, s)) work[m + 1] = s.placed;
    }

    for (std::int32_t m = 1; m < count; ++m) segs[m] = work[m];
}

}  // namespace glyphline
