#include "plane/chain.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace glyphline {

namespace {

void *heapAllocate(std::size_t bytes) { return std::malloc(bytes); }
void heapRelease(void *block) { std::free(block); }

bool coincide(double px, double py, double qx, double qy, double tol)
{
    return std::fabs(px - qx) < tol && std::fabs(py - qy) < tol;
}

SegXY reversed(const SegXY &s)
{
    return SegXY{s.x2, s.y2, s.x1, s.y1};
}

// Blocks obtained for one call, all released when it returns.
class Scratch {
public:
    explicit Scratch(const ScratchAllocator &alloc) : alloc_(alloc) {}
    Scratch(const Scratch &) = delete;
    Scratch &operator=(const Scratch &) = delete;
    ~Scratch()
    {
        for (int i = 0; i < used_; ++i) alloc_.release(blocks_[i]);
    }

    // n zeroed elements of T, or nullptr when the memory cannot be had.
    template <class T>
    T *get(std::size_t n)
    {
        T *typed = getUnfilled<T>(n);
        if (typed) std::fill(typed, typed + n, T{});
        return typed;
    }

    // The same, left as the allocator gives it, for arrays written in full.
    template <class T>
    T *getUnfilled(std::size_t n)
    {
        if (used_ == kMaxBlocks || n > SIZE_MAX / sizeof(T)) return nullptr;
        void *p = alloc_.allocate(n * sizeof(T));
        if (!p) return nullptr;
        blocks_[used_++] = p;
        return static_cast<T *>(p);
    }

private:
    static constexpr int kMaxBlocks = 8;
    const ScratchAllocator &alloc_;
    void *blocks_[kMaxBlocks] = {};
    int used_ = 0;
};

// A grid over the segments' end points. Cells are at least twice the
// tolerance wide, so a point coinciding with P (closer than the tolerance in
// x and in y) lies in a cell overlapping the window of one tolerance around
// P: at most two cells per axis. The window is widened by a small margin for
// the rounding of the cell computation, which stays far below it as long as
// coordinates are under 2^40 cells from the origin. Data beyond that is not
// indexed at all (build() fails and the caller compares every segment).
//
// Cells are made about a quarter of a typical segment long (never less than
// twice the tolerance), and buckets follow the cells' Morton order: the
// chain, which walks through space from one segment to the next, then also
// walks through the grid's memory instead of jumping about in it.
//
// End points with an infinite or NaN coordinate coincide with nothing, so
// they are left out. Each entry carries both ends of its segment, so a
// lookup reads only the grid's own memory.
class EndpointGrid {
public:
    // One end point, with the segment's other end, so that a lookup never
    // needs to read the segment array.
    struct Entry {
        double x, y;        // this end
        double ox, oy;      // the other end
        std::uint32_t seg;  // segment number
        std::uint32_t end;  // 0 = start, 1 = end

        SegXY segment() const { return end == 0 ? SegXY{x, y, ox, oy} : SegXY{ox, oy, x, y}; }
    };

    bool build(Scratch &scratch, const SegXY *segs, std::int32_t count, double tol)
    {
        cell_ = 2 * tol;
        if (!(cell_ > 0) || !std::isfinite(cell_)) return false;
        const double typical = typicalLength(segs, count);
        if (typical / 4 > cell_ && std::isfinite(typical)) cell_ = typical / 4;
        reach_ = tol / cell_ + 1.0 / 256;

        // A bucket for each end point, two per segment. Beyond 2^30 end
        // points (gigabytes of segments) the grid is not built: that also
        // keeps every size below computable in a 32-bit size_t.
        const std::size_t ends = 2 * static_cast<std::size_t>(count - 1);
        if (ends > (std::size_t{1} << 30)) return false;
        std::size_t buckets = 16;
        while (buckets < ends) buckets *= 2;
        mask_ = buckets - 1;
        range_ = scratch.get<Range>(buckets + 1);
        auto *where = scratch.getUnfilled<std::uint32_t>(ends);  // each end point's bucket
        if (!range_ || !where) return false;

        // Every finite end point must be representable; its bucket is found
        // once and counted.
        constexpr std::uint32_t kLeftOut = 0xFFFFFFFFu;
        std::size_t points = 0;
        for (std::int32_t k = 1; k < count; ++k)
            for (std::uint32_t end = 0; end < 2; ++end) {
                const std::size_t at = 2 * static_cast<std::size_t>(k - 1) + end;
                const Entry e = entryOf(segs, k, end);
                if (!std::isfinite(e.x) || !std::isfinite(e.y)) {
                    where[at] = kLeftOut;
                    continue;
                }
                const double qx = e.x / cell_;
                const double qy = e.y / cell_;
                if (!(std::fabs(qx) < kIndexLimit && std::fabs(qy) < kIndexLimit)) return false;
                const auto b = static_cast<std::uint32_t>(
                    bucket(static_cast<std::int64_t>(std::floor(qx)), static_cast<std::int64_t>(std::floor(qy))));
                where[at] = b;
                ++range_[b + 1].begin;
                ++points;
            }
        entries_ = scratch.getUnfilled<Entry>(points + 1);
        if (!entries_) return false;

        // Counting sort by bucket; entries of a bucket keep segment order.
        for (std::size_t b = 0; b < buckets; ++b) range_[b + 1].begin += range_[b].begin;
        for (std::size_t b = 0; b < buckets; ++b) range_[b].end = range_[b].begin;
        for (std::int32_t k = 1; k < count; ++k)
            for (std::uint32_t end = 0; end < 2; ++end) {
                const std::uint32_t b = where[2 * static_cast<std::size_t>(k - 1) + end];
                if (b != kLeftOut) entries_[range_[b].end++] = entryOf(segs, k, end);
            }
        return true;
    }

    // Calls visit(entry) for every entry in the cells that may hold a point
    // coinciding with (x, y); each entry is visited at most once per call.
    // visit returns false to have the entry dropped from the grid for good.
    template <class Visit>
    void around(double x, double y, Visit visit)
    {
        if (!std::isfinite(x) || !std::isfinite(y)) return;
        const double qx = x / cell_;
        const double qy = y / cell_;
        // Beyond every indexed point by more than a cell: nothing to find.
        if (!(std::fabs(qx) < kIndexLimit + 2 && std::fabs(qy) < kIndexLimit + 2)) return;
        const auto x0 = static_cast<std::int64_t>(std::floor(qx - reach_));
        const auto x1 = static_cast<std::int64_t>(std::floor(qx + reach_));
        const auto y0 = static_cast<std::int64_t>(std::floor(qy - reach_));
        const auto y1 = static_cast<std::int64_t>(std::floor(qy + reach_));
        // Neighbouring cells can share a bucket; each bucket is scanned once.
        std::size_t seen[9];
        int nSeen = 0;
        for (std::int64_t cx = x0; cx <= x1; ++cx)
            for (std::int64_t cy = y0; cy <= y1; ++cy) {
                const std::size_t b = bucket(cx, cy);
                if (std::find(seen, seen + nSeen, b) != seen + nSeen) continue;
                seen[nSeen++] = b;
                Range &r = range_[b];
                std::uint32_t keep = r.begin;
                for (std::uint32_t e = r.begin; e < r.end; ++e)
                    if (visit(entries_[e])) entries_[keep++] = entries_[e];
                r.end = keep;
            }
    }

    // Calls visit(entry) for every entry, in the grid's memory order (so
    // that lookups around each one stay close in memory).
    template <class Visit>
    void forEach(Visit visit)
    {
        for (std::size_t b = 0; b <= mask_; ++b)
            for (std::uint32_t e = range_[b].begin; e < range_[b].end; ++e) visit(entries_[e]);
    }

private:
    // Entries of one bucket. There are fewer than 2^32 end points (two per
    // segment, fewer than 2^31 segments), so 32 bits index them all.
    struct Range {
        std::uint32_t begin, end;
    };

    static constexpr double kIndexLimit = 1099511627776.0;  // 2^40 cells

    // The median taxicab length of up to 255 segments spread over the array.
    static double typicalLength(const SegXY *segs, std::int32_t count)
    {
        double sample[255];
        int n = 0;
        const std::int32_t step = std::max<std::int32_t>(1, (count - 1) / 255);
        for (std::int32_t k = 1; k < count && n < 255; k += step) {
            const double len = std::fabs(segs[k].x2 - segs[k].x1) + std::fabs(segs[k].y2 - segs[k].y1);
            if (len > 0 && std::isfinite(len)) sample[n++] = len;
        }
        if (n == 0) return 0;
        std::nth_element(sample, sample + n / 2, sample + n);
        return sample[n / 2];
    }

    static Entry entryOf(const SegXY *segs, std::int32_t k, std::uint32_t end)
    {
        const SegXY &s = segs[k];
        return end == 0 ? Entry{s.x1, s.y1, s.x2, s.y2, static_cast<std::uint32_t>(k), 0}
                        : Entry{s.x2, s.y2, s.x1, s.y1, static_cast<std::uint32_t>(k), 1};
    }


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

    double cell_ = 0;
    double reach_ = 0;  // the tolerance in cells, plus a margin for rounding
    std::size_t mask_ = 0;
    Range *range_ = nullptr;
    Entry *entries_ = nullptr;
};

}  // namespace

const ScratchAllocator &heapScratch()
{
    static constexpr ScratchAllocator heap{heapAllocate, heapRelease};
    return heap;
}

void SortPolys(double scale, std::int32_t count, SegXY *segs, SegXY *work, const ScratchAllocator &alloc)
{
    if (count <= 1) return;

    // The product first, then its reciprocal.
    const double tol = 1 / (1000 * scale);

    Scratch scratch(alloc);
    // One flag per entry, 0 = not yet placed. Without it nothing is written.
    std::uint8_t *placed = scratch.get<std::uint8_t>(static_cast<std::size_t>(count) + 1);
    if (!placed) return;

    // Without the grid (data it cannot represent, a tolerance that is not a
    // positive finite number, or no memory for it) every segment is a
    // candidate, which is the full comparison the chain is defined by.
    EndpointGrid grid;
    std::uint32_t *candidates = nullptr;
    std::uint8_t *met = nullptr;
    bool indexed = grid.build(scratch, segs, count, tol);
    if (indexed) {
        candidates = scratch.getUnfilled<std::uint32_t>(4 * static_cast<std::size_t>(count));
        met = scratch.get<std::uint8_t>(static_cast<std::size_t>(count) + 1);
        indexed = candidates && met;
    }

    // What meets each segment's ends, found in one pass in the grid's memory
    // order rather than by lookups in segment order, which land all over it.
    enum : std::uint8_t {
        kStartMet = 1,    // another segment meets the start
        kEndMet = 2,      // another segment meets the end
        kEndMetOnly = 4,  // ... and one of those does not also meet the start
    };
    // The pass costs a lookup per end point, so the first few segments are
    // tried directly: ordinary data (many lines) has a free end among them.
    constexpr std::int32_t kTriedDirectly = 64;
    bool metKnown = false;
    auto findWhatMeetsEachEnd = [&] {
        metKnown = true;
        grid.forEach([&](const EndpointGrid::Entry &e) {
            grid.around(e.x, e.y, [&](const EndpointGrid::Entry &p) {
                if (p.seg == e.seg || !coincide(e.x, e.y, p.x, p.y, tol)) return true;
                if (e.end == 0) {
                    met[e.seg] |= kStartMet;
                } else {
                    met[e.seg] |= kEndMet;
                    // e.ox, e.oy is this segment's start; p.x/p.ox are the other's ends.
                    if (!coincide(e.ox, e.oy, p.x, p.y, tol) && !coincide(e.ox, e.oy, p.ox, p.oy, tol))
                        met[e.seg] |= kEndMetOnly;
                }
                return true;
            });
        });
    };

    // ---- start segment: the lowest-numbered segment with a free end ----
    for (std::int32_t i = 1; i < count; ++i) {
        const SegXY &si = segs[i];
        bool startLink = false;
        bool endLink = false;
        // A segment j counts as linked to i's start when i's start meets j's
        // start (only while no start link is known) or j's end; then i's end
        // is not looked at for this j. So two segments meeting at both ends
        // give each other only a start link.
        auto consider = [&](const SegXY &sj) {
            if ((!startLink && coincide(si.x1, si.y1, sj.x1, sj.y1, tol)) ||
                coincide(si.x1, si.y1, sj.x2, sj.y2, tol)) {
                startLink = true;
                return;
            }
            if ((!endLink && coincide(si.x2, si.y2, sj.x2, sj.y2, tol)) ||
                coincide(si.x2, si.y2, sj.x1, sj.y1, tol))
                endLink = true;
        };

        if (!indexed) {
            for (std::int32_t j = 1; j < count; ++j)
                if (j != i) consider(segs[j]);
        } else {
            if (!metKnown && i > kTriedDirectly) findWhatMeetsEachEnd();
            bool decided = false;
            if (metKnown) {
                // Whatever meets the start links it (the first such segment
                // is always taken), and a segment meeting the end but not the
                // start always gets to the end test and links the end. Only
                // when every segment at the end also meets the start does the
                // order of the segments decide; then it is worked out below.
                const std::uint8_t m = met[i];
                if (!(m & kStartMet) || !(m & kEndMet)) {
                    startLink = (m & kStartMet) != 0;
                    endLink = (m & kEndMet) != 0;
                    decided = true;
                } else if (m & kEndMetOnly) {
                    continue;
                }
            }
            if (!decided) {
                // Segments with no end near either end of i change nothing,
                // so only the grid's neighbours are considered, in order.
                std::size_t n = 0;
                auto collect = [&](const EndpointGrid::Entry &e) {
                    if (e.seg != static_cast<std::uint32_t>(i)) candidates[n++] = e.seg;
                    return true;
                };
                grid.around(si.x1, si.y1, collect);
                grid.around(si.x2, si.y2, collect);
                std::sort(candidates, candidates + n);
                n = static_cast<std::size_t>(std::unique(candidates, candidates + n) - candidates);
                for (std::size_t c = 0; c < n; ++c) consider(segs[candidates[c]]);
            }
        }

        if (!startLink || !endLink) {
            placed[i] = 1;
            // The free end begins the chain.
            work[1] = startLink ? reversed(si) : si;
            break;
        }
    }
    // No start segment (a closed ring): the chain starts from the caller's
    // work[1] as it stands.

    // ---- chaining: the lowest-numbered unplaced segment that connects ----
    for (std::int32_t m = 1; m < count - 1; ++m) {
        const double px = work[m].x2;
        const double py = work[m].y2;
        work[m + 1].x1 = 0;  // marks a gap when nothing connects

        std::int32_t best = count;
        SegXY found{};
        if (indexed) {
            grid.around(px, py, [&](const EndpointGrid::Entry &e) {
                const auto k = static_cast<std::int32_t>(e.seg);
                if (placed[k]) return false;  // placed for good: drop from the grid
                if (k < best && coincide(px, py, e.x, e.y, tol)) {
                    best = k;
                    found = e.segment();
                }
                return true;
            });
        } else {
            for (std::int32_t k = 1; k < count; ++k) {
                if (placed[k]) continue;
                if (coincide(px, py, segs[k].x1, segs[k].y1, tol) || coincide(px, py, segs[k].x2, segs[k].y2, tol)) {
                    best = k;
                    found = segs[k];
                    break;
                }
            }
        }
        if (best == count) continue;

        // A match at the segment's start is preferred to one at its end.
        work[m + 1] = coincide(px, py, found.x1, found.y1, tol) ? found : reversed(found);
        placed[best] = 1;
    }

    for (std::int32_t m = 1; m < count; ++m) segs[m] = work[m];
}

}  // namespace glyphline
