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

    // One array of an allocation shared with others.
    template <class T>
    struct Part {
        T *&array;
        std::size_t n;
    };

    // Several arrays from one block, left as the allocator gives them: a
    // call then asks the allocator for a few large blocks, which it hands
    // back in the same state call after call, rather than many. False (and
    // nothing set) when the memory cannot be had.
    template <class... T>
    bool getUnfilledTogether(Part<T>... parts)
    {
        static_assert(((alignof(T) <= kAlign) && ...));
        std::size_t total = 0;
        auto room = [&total](std::size_t n, std::size_t size) {
            if (n > (SIZE_MAX - kAlign) / size) return false;
            const std::size_t bytes = rounded(n * size);
            if (bytes > SIZE_MAX - total) return false;
            total += bytes;
            return true;
        };
        if (!(room(parts.n, sizeof(T)) && ...)) return false;
        auto *block = getUnfilled<unsigned char>(total);
        if (!block) return false;
        ((parts.array = reinterpret_cast<T *>(block), block += rounded(parts.n * sizeof(T))), ...);
        return true;
    }

private:
    static constexpr int kMaxBlocks = 8;
    static constexpr std::size_t kAlign = alignof(double);
    static std::size_t rounded(std::size_t bytes) { return (bytes + kAlign - 1) / kAlign * kAlign; }

    const ScratchAllocator &alloc_;
    void *blocks_[kMaxBlocks] = {};
    int used_ = 0;
};

// Rounds q down to an integer. Exact for every q the grid computes with
// (finite, under 2^41 in size), and it needs no call into the C library.
std::int64_t floorToInt(double q)
{
    const auto i = static_cast<std::int64_t>(q);
    return q < static_cast<double>(i) ? i - 1 : i;
}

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
// they are left out. Each entry carries its point, its segment and where the
// entry of the segment's other end lies, so a walk along the chain reads only
// the grid's own memory; an entry whose window lies inside its own cell is
// marked, and its neighbours are then simply the entries beside it.
class EndpointGrid {
public:
    static constexpr std::uint32_t kNone = 0xFFFFFFFFu;

    struct Entry {
        double x, y;            // this end
        std::uint32_t seg;      // segment number
        std::uint32_t tag;      // bucket | inner << 30 | end << 31
        std::uint32_t partner;  // position of the other end's entry, or kNone

        std::uint32_t end() const { return tag >> 31; }  // 0 = start, 1 = end
        bool inner() const { return (tag >> 30 & 1) != 0; }
        std::uint32_t bucket() const { return tag & kBucketMask; }
    };

    struct Point {
        double x, y;
    };

    bool build(Scratch &scratch, const SegXY *segs, std::int32_t count, double tol)
    {
        segs_ = segs;
        cell_ = 2 * tol;
        if (!(cell_ > 0) || !std::isfinite(cell_)) return false;
        const double typical = typicalLength(segs, count);
        if (typical / 4 > cell_ && std::isfinite(typical)) cell_ = typical / 4;
        reach_ = tol / cell_ + 1.0 / 256;

        // A bucket for each end point, two per segment. Beyond 2^30 end
        // points (gigabytes of segments) the grid is not built: buckets then
        // fit in 30 bits, and every size below is computable in a 32-bit
        // size_t.
        const std::size_t ends = 2 * static_cast<std::size_t>(count - 1);
        if (ends > (std::size_t{1} << 30)) return false;
        int bits = 4;
        while ((std::size_t{1} << bits) < ends) ++bits;
        buckets_ = std::size_t{1} << bits;
        mask_ = buckets_ - 1;
        // where: each end point's bucket and inner mark (kNone for a point
        // left out) while the grid is built, then its position.
        std::uint32_t *where = nullptr;
        if (!scratch.getUnfilledTogether(Scratch::Part<std::uint32_t>{starts_, buckets_ + 1},
                                         Scratch::Part<std::uint32_t>{where, ends}))
            return false;

        // Buckets are sorted in two rounds so that no round scatters over all
        // of memory: first into groups of neighbouring buckets (a few hundred
        // places written in order), then each group, small enough to stay in
        // the cache, into its buckets.
        const int groupBits = std::min(bits, kGroupBits);
        const int lowBits = bits - groupBits;
        std::uint32_t groupStart[(1 << kGroupBits) + 1] = {};

        std::size_t points = 0;
        for (std::int32_t k = 1; k < count; ++k)
            for (std::uint32_t end = 0; end < 2; ++end) {
                const std::size_t at = endPoint(static_cast<std::size_t>(k), end);
                const SegXY &s = segs[k];
                const double x = end == 0 ? s.x1 : s.x2;
                const double y = end == 0 ? s.y1 : s.y2;
                if (!std::isfinite(x) || !std::isfinite(y)) {
                    where[at] = kNone;
                    continue;
                }
                const double qx = x / cell_;
                const double qy = y / cell_;
                if (!(std::fabs(qx) < kIndexLimit && std::fabs(qy) < kIndexLimit)) return false;
                const std::int64_t cx = floorToInt(qx);
                const std::int64_t cy = floorToInt(qy);
                const bool inner = floorToInt(qx - reach_) == cx && floorToInt(qx + reach_) == cx &&
                                   floorToInt(qy - reach_) == cy && floorToInt(qy + reach_) == cy;
                const auto b = static_cast<std::uint32_t>(bucket(cx, cy));
                where[at] = b | static_cast<std::uint32_t>(inner) << 30;
                ++groupStart[(b >> lowBits) + 1];
                ++points;
            }
        points_ = static_cast<std::uint32_t>(points);

        const std::size_t groups = std::size_t{1} << groupBits;
        std::size_t largest = 0;
        for (std::size_t g = 0; g < groups; ++g) {
            largest = std::max<std::size_t>(largest, groupStart[g + 1]);
            groupStart[g + 1] += groupStart[g];
        }
        // With the entries, room for what a chain walk notes about each.
        if (!scratch.getUnfilledTogether(Scratch::Part<Entry>{entries_, points + largest},
                                         Scratch::Part<std::uint32_t>{meets_, points},
                                         Scratch::Part<std::uint32_t>{following_, points},
                                         Scratch::Part<std::uint32_t>{candidates_, 2 * points}))
            return false;
        Entry *group = entries_ + points;  // one group at a time, while it is sorted

        // Round one: into groups, in segment order.
        {
            std::uint32_t next[1 << kGroupBits];
            std::copy(groupStart, groupStart + groups, next);
            for (std::int32_t k = 1; k < count; ++k)
                for (std::uint32_t end = 0; end < 2; ++end) {
                    const std::uint32_t bucketAndMark = where[endPoint(static_cast<std::size_t>(k), end)];
                    if (bucketAndMark == kNone) continue;
                    const std::uint32_t tag = bucketAndMark | end << 31;
                    const SegXY &s = segs[k];
                    const std::uint32_t to = next[(tag & kBucketMask) >> lowBits]++;
                    // Each group is written in order: asking for its memory a
                    // few entries ahead keeps the writes from waiting on it.
                    __builtin_prefetch(entries_ + std::min<std::size_t>(to + 8, points + largest - 1), 1);
                    entries_[to] = end == 0 ? Entry{s.x1, s.y1, static_cast<std::uint32_t>(k), tag, kNone}
                                            : Entry{s.x2, s.y2, static_cast<std::uint32_t>(k), tag, kNone};
                }
        }

        // Round two: each group into its buckets, still in segment order
        // within a bucket; every entry's position is noted.
        const std::size_t perGroup = std::size_t{1} << lowBits;
        for (std::size_t g = 0; g < groups; ++g) {
            const std::uint32_t first = groupStart[g], last = groupStart[g + 1];
            std::uint32_t *start = starts_ + g * perGroup;
            std::fill(start, start + perGroup, 0u);
            for (std::uint32_t i = first; i < last; ++i) ++start[entries_[i].bucket() & (perGroup - 1)];
            std::uint32_t sum = first;
            for (std::size_t b = 0; b < perGroup; ++b) {
                const std::uint32_t n = start[b];
                start[b] = sum;
                sum += n;
            }
            std::copy(entries_ + first, entries_ + last, group);
            for (std::uint32_t i = 0; i < last - first; ++i) {
                const Entry &e = group[i];
                const std::uint32_t to = start[e.bucket() & (perGroup - 1)]++;
                entries_[to] = e;
                where[endPoint(e.seg, e.end())] = to;
            }
            // Each bucket's counter now stands at the next one's start.
            for (std::size_t b = perGroup - 1; b > 0; --b) start[b] = start[b - 1];
            start[0] = first;
        }
        starts_[buckets_] = points_;

        for (std::uint32_t i = 0; i < points_; ++i) {
            Entry &e = entries_[i];
            e.partner = where[endPoint(e.seg, e.end()) ^ 1];
        }
        where_ = where;
        return true;
    }

    const Entry &at(std::uint32_t i) const { return entries_[i]; }

    // Asks for entry i's memory ahead of its use.
    void prefetch(std::uint32_t i) const { __builtin_prefetch(entries_ + i); }

    // Room for one number per entry, twice (see SortPolys), and for the
    // segments two lookups can visit.
    std::uint32_t *meets() const { return meets_; }
    std::uint32_t *following() const { return following_; }
    std::uint32_t *candidates() const { return candidates_; }

    // The position of the entry of segment seg's given end, or kNone when
    // that end was left out.
    std::uint32_t position(std::int32_t seg, std::uint32_t end) const
    {
        return where_[endPoint(static_cast<std::size_t>(seg), end)];
    }

    // The other end of entry e's segment.
    Point otherEnd(const Entry &e) const
    {
        if (e.partner != kNone) return Point{entries_[e.partner].x, entries_[e.partner].y};
        const SegXY &s = segs_[e.seg];  // an end the grid left out
        return e.end() == 0 ? Point{s.x2, s.y2} : Point{s.x1, s.y1};
    }

    // Entry e's segment as it is given.
    SegXY segment(const Entry &e) const
    {
        const Point o = otherEnd(e);
        return e.end() == 0 ? SegXY{e.x, e.y, o.x, o.y} : SegXY{o.x, o.y, e.x, e.y};
    }

    // The position of the entry of segment entries_[i]'s given end, or kNone.
    std::uint32_t endOf(std::uint32_t i, std::uint32_t end) const
    {
        return entries_[i].end() == end ? i : entries_[i].partner;
    }

    // Calls visit(entry, position) for every entry in the cells that may hold
    // a point coinciding with (x, y); each entry is visited once.
    template <class Visit>
    void around(double x, double y, Visit visit) const
    {
        if (!std::isfinite(x) || !std::isfinite(y)) return;
        const double qx = x / cell_;
        const double qy = y / cell_;
        // Beyond every indexed point by more than a cell: nothing to find.
        if (!(std::fabs(qx) < kIndexLimit + 2 && std::fabs(qy) < kIndexLimit + 2)) return;
        const std::int64_t x0 = floorToInt(qx - reach_);
        const std::int64_t x1 = floorToInt(qx + reach_);
        const std::int64_t y0 = floorToInt(qy - reach_);
        const std::int64_t y1 = floorToInt(qy + reach_);
        // Neighbouring cells can share a bucket; each bucket is scanned once.
        std::size_t seen[9];
        int nSeen = 0;
        for (std::int64_t cx = x0; cx <= x1; ++cx)
            for (std::int64_t cy = y0; cy <= y1; ++cy) {
                const std::size_t b = bucket(cx, cy);
                if (std::find(seen, seen + nSeen, b) != seen + nSeen) continue;
                seen[nSeen++] = b;
                for (std::uint32_t e = starts_[b]; e < starts_[b + 1]; ++e) visit(entries_[e], e);
            }
    }

    // The same for the point of entry i itself. When its window lies inside
    // its cell, that is its own bucket: the entries on either side of it.
    template <class Visit>
    void around(std::uint32_t i, Visit visit) const
    {
        const Entry &e = entries_[i];
        if (!e.inner()) return around(e.x, e.y, visit);
        const std::uint32_t b = e.bucket();
        std::uint32_t first = i;
        while (first > 0 && entries_[first - 1].bucket() == b) --first;
        for (std::uint32_t j = first; j < points_ && entries_[j].bucket() == b; ++j) visit(entries_[j], j);
    }

    std::uint32_t size() const { return points_; }

private:
    static constexpr double kIndexLimit = 1099511627776.0;  // 2^40 cells
    static constexpr std::uint32_t kBucketMask = (1u << 30) - 1;
    static constexpr int kGroupBits = 9;

    // Where a segment's end point stands in segment order: the index of the
    // per-end-point array built with the grid.
    static std::size_t endPoint(std::size_t seg, std::uint32_t end) { return 2 * (seg - 1) + end; }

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
    std::size_t buckets_ = 0;
    std::size_t mask_ = 0;
    std::uint32_t points_ = 0;
    const SegXY *segs_ = nullptr;
    std::uint32_t *meets_ = nullptr;
    std::uint32_t *following_ = nullptr;
    std::uint32_t *candidates_ = nullptr;
    std::uint32_t *where_ = nullptr;  // each end point's position, by segment and end
    std::uint32_t *starts_ = nullptr;  // bucket b holds entries starts_[b] .. starts_[b+1]-1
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
    const bool indexed = grid.build(scratch, segs, count, tol);
    std::uint32_t *const candidates = grid.candidates();
    std::uint32_t *const meets = grid.meets();
    std::uint32_t *const following = grid.following();

    // What meets each end point, found in one pass in the grid's memory
    // order rather than by lookups in segment order, which land all over it.
    // For entry i, meets[i] is the segment of the one entry of another
    // segment that coincides with it, kNoneMeets when there is none and
    // kSeveral when there are more. following[i] is where a chain arriving
    // at entry i goes on: the far end's entry of that one segment, or
    // kNoneMeets, or kSeveral when the grid must be asked. A walk along a
    // plain chain then reads one small array per step.
    constexpr std::uint32_t kNoneMeets = EndpointGrid::kNone;
    constexpr std::uint32_t kSeveral = EndpointGrid::kNone - 1;  // above every position and segment
    // The pass costs a lookup per end point, so the first few segments are
    // tried directly: ordinary data (many lines) has a free end among them.
    constexpr std::int32_t kTriedDirectly = 64;
    constexpr std::int32_t kNotesAhead = 16;
    bool metKnown = false;
    auto findWhatMeetsEachEnd = [&] {
        metKnown = true;
        for (std::uint32_t i = 0; i < grid.size(); ++i) {
            const EndpointGrid::Entry &e = grid.at(i);
            bool first = true;
            meets[i] = following[i] = kNoneMeets;
            grid.around(i, [&](const EndpointGrid::Entry &p, std::uint32_t) {
                if (p.seg == e.seg || !coincide(e.x, e.y, p.x, p.y, tol)) return;
                meets[i] = first ? p.seg : kSeveral;
                following[i] = first && p.partner != EndpointGrid::kNone ? p.partner : kSeveral;
                first = false;
            });
        }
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
                // start always gets to the end test and links the end. When
                // one segment meets the end and another one the start, i is
                // linked at both; other cases depend on the order of the
                // segments and are worked out below.
                // (The notes of a segment a little further on are asked for
                // now: they lie anywhere in memory.)
                if (count - i > kNotesAhead)
                    for (std::uint32_t end = 0; end < 2; ++end)
                        if (const std::uint32_t at = grid.position(i + kNotesAhead, end); at != EndpointGrid::kNone)
                            __builtin_prefetch(meets + at);
                const std::uint32_t atStart = grid.position(i, 0);
                const std::uint32_t atEnd = grid.position(i, 1);
                const std::uint32_t byStart = atStart == EndpointGrid::kNone ? kNoneMeets : meets[atStart];
                const std::uint32_t byEnd = atEnd == EndpointGrid::kNone ? kNoneMeets : meets[atEnd];
                if (byStart == kNoneMeets || byEnd == kNoneMeets) {
                    startLink = byStart != kNoneMeets;
                    endLink = byEnd != kNoneMeets;
                    decided = true;
                } else if (byStart != kSeveral && byEnd != kSeveral && byStart != byEnd) {
                    continue;
                }
            }
            if (!decided) {
                // Segments with no end near either end of i change nothing,
                // so only the grid's neighbours are considered, in order.
                std::size_t n = 0;
                auto collect = [&](const EndpointGrid::Entry &e, std::uint32_t) {
                    if (e.seg != static_cast<std::uint32_t>(i)) candidates[n++] = e.seg;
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
    // The chain's end is always an end of the segment placed last; when that
    // is indexed, its position in the grid is kept, and the next lookup
    // starts from there instead of from the coordinates.
    std::uint32_t chainEnd = EndpointGrid::kNone;
    // Along a plain chain the next entries are known from following[] alone,
    // so a scout runs a few steps ahead of the walk and asks for their memory:
    // the walk then finds them in the cache instead of waiting for each in
    // turn. scout is `lead` steps ahead of chainEnd, kNone once it has met a
    // mark (the walk will stop or look up there).
    constexpr int kLead = 16;
    std::uint32_t scout = EndpointGrid::kNone;
    int lead = 0;
    auto moveScout = [&] {
        if (lead > 0)
            --lead;
        else
            scout = chainEnd;
        for (; lead < kLead && scout != EndpointGrid::kNone; ++lead) {
            scout = following[scout] < kSeveral ? following[scout] : EndpointGrid::kNone;
            if (scout != EndpointGrid::kNone) grid.prefetch(scout);
        }
    };
    for (std::int32_t m = 1; m < count - 1; ++m) {
        const double px = work[m].x2;
        const double py = work[m].y2;
        work[m + 1].x1 = 0;  // marks a gap when nothing connects

        std::int32_t best = count;
        SegXY found{};
        std::uint32_t foundAt = EndpointGrid::kNone;
        const std::uint32_t next = metKnown && chainEnd != EndpointGrid::kNone ? following[chainEnd] : kSeveral;
        if (next < kSeveral) {
            // One segment meets the chain's end, at the end opposite to entry
            // next: if it is free, it continues the chain from there.
            const EndpointGrid::Entry &e = grid.at(next);
            if (!placed[e.seg]) {
                const EndpointGrid::Point o = grid.otherEnd(e);
                work[m + 1] = SegXY{o.x, o.y, e.x, e.y};
                placed[e.seg] = 1;
                chainEnd = next;
                moveScout();
                continue;
            }
            // Taken already: nothing free meets the chain's end.
        } else if (next == kNoneMeets) {
            // Nothing but the segment just placed meets the chain's end.
        } else if (indexed) {
            auto visit = [&](const EndpointGrid::Entry &e, std::uint32_t at) {
                const auto k = static_cast<std::int32_t>(e.seg);
                if (k < best && !placed[k] && coincide(px, py, e.x, e.y, tol)) {
                    best = k;
                    found = grid.segment(e);
                    foundAt = at;
                }
            };
            if (chainEnd != EndpointGrid::kNone)
                grid.around(chainEnd, visit);
            else
                grid.around(px, py, visit);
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
        if (best == count) {
            chainEnd = EndpointGrid::kNone;
            continue;
        }

        // A match at the segment's start is preferred to one at its end.
        const bool forward = coincide(px, py, found.x1, found.y1, tol);
        work[m + 1] = forward ? found : reversed(found);
        placed[best] = 1;
        if (indexed) chainEnd = grid.endOf(foundAt, forward ? 1 : 0);
        scout = chainEnd;
        lead = 0;
    }

    for (std::int32_t m = 1; m < count; ++m) segs[m] = work[m];
}

}  // namespace glyphline
