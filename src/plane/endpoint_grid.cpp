#include "plane/endpoint_grid.h"

namespace glyphline {

// The median taxicab length of up to 255 segments spread over the array.
double EndpointGrid::typicalLength(const SegXY *segs, std::uint32_t n)
{
    double sample[255];
    int k = 0;
    const std::uint32_t step = std::max<std::uint32_t>(1, n / 255);
    for (std::uint32_t i = 0; i < n && k < 255; i += step) {
        const double len = std::fabs(segs[i].x2 - segs[i].x1) + std::fabs(segs[i].y2 - segs[i].y1);
        if (len > 0 && std::isfinite(len)) sample[k++] = len;
    }
    if (k == 0) return 0;
    std::nth_element(sample, sample + k / 2, sample + k);
    return sample[k / 2];
}

void EndpointGrid::sortByPoint(std::uint32_t first, std::uint32_t last, std::uint32_t *order, Entry *spare)
{
    // The positions are sorted rather than the entries, which are eight
    // times their size, and the entries then moved once. Coordinates are
    // finite here, so the order is a strict weak one; -0 and +0 are the same
    // point, as they are to every comparison of distances. The bucket is in
    // segment order, so among entries of one end at one point the position
    // decides as the segment would.
    const std::uint32_t count = last - first;
    for (std::uint32_t k = 0; k < count; ++k) order[k] = first + k;
    const Entry *entries = entries_;
    std::sort(order, order + count, [entries](std::uint32_t i, std::uint32_t j) {
        const Entry &a = entries[i], &b = entries[j];
        if (a.x != b.x) return a.x < b.x;
        if (a.y != b.y) return a.y < b.y;
        if (a.end() != b.end()) return a.end() < b.end();
        return i < j;
    });
    for (std::uint32_t k = 0; k < count; ++k) spare[k] = entries_[order[k]];
    std::copy(spare, spare + count, entries_ + first);
    for (std::uint32_t i = last; i-- > first;) {
        const Entry &e = entries_[i];
        const bool sameRun = i + 1 < last && entries_[i + 1].x == e.x && entries_[i + 1].y == e.y &&
                             entries_[i + 1].end() == e.end();
        entries_[i].run = sameRun ? entries_[i + 1].run : i + 1;
    }
}

bool EndpointGrid::build(Scratch &scratch, const SegXY *segs, std::uint32_t n, double tol)
{
    segs_ = segs;
    tol_ = tol;
    cell_ = 2 * tol;
    if (!(cell_ > 0) || !std::isfinite(cell_)) return false;
    const double typical = typicalLength(segs, n);
    if (typical / 4 > cell_ && std::isfinite(typical)) cell_ = typical / 4;
    reach_ = tol / cell_ + 1.0 / 256;

    // A bucket for each end point, two per segment. Beyond 2^30 end points
    // (gigabytes of segments) the grid is not built: buckets then fit in 30
    // bits, and every size below is computable in a 32-bit size_t.
    const std::size_t ends = 2 * static_cast<std::size_t>(n);
    if (ends > (std::size_t{1} << 30)) return false;
    // At least 16 buckets: lookups rely on neighbouring cells never sharing
    // one.
    int bits = 4;
    while ((std::size_t{1} << bits) < ends) ++bits;
    buckets_ = std::size_t{1} << bits;
    mask_ = buckets_ - 1;
    // where: each end point's bucket and inner mark (kNone for a point left
    // out) until the first round of the sort below, then its position in
    // that round.
    std::uint32_t *where = nullptr;
    if (!scratch.getUnfilledTogether(Scratch::Part<std::uint32_t>{starts_, buckets_ + 1},
                                     Scratch::Part<std::uint32_t>{where, ends}))
        return false;

    // Buckets are sorted in two rounds so that no round scatters over all of
    // memory: first into groups of neighbouring buckets (a few hundred places
    // written in order), then each group, small enough to stay in the cache,
    // into its buckets.
    const int groupBits = std::min(bits, kGroupBits);
    const int lowBits = bits - groupBits;
    std::uint32_t groupStart[(1 << kGroupBits) + 1] = {};

    // Each end point's bucket, and the number of points in each group; false
    // when a point lies beyond the cells the grid can count.
    std::size_t points = 0;
    auto classify = [&] {
        std::fill(groupStart, groupStart + (1 << kGroupBits) + 1, 0u);
        points = 0;
        for (std::uint32_t k = 0; k < n; ++k)
            for (std::uint32_t end = 0; end < 2; ++end) {
                const std::size_t at = endPoint(k, end);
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
        return true;
    };
    if (!classify()) {
        // Some points lie too far out for cells of this size: the tolerance
        // is tiny beside the data's reach. Cells that count every point are
        // still at least twice the tolerance wide, so lookups stay exact;
        // crowded cells are sorted by point, so that they cost a comparison
        // per distinct point rather than one per entry.
        double far = 0;
        for (std::uint32_t k = 0; k < n; ++k) {
            const SegXY &s = segs[k];
            if (std::isfinite(s.x1) && std::isfinite(s.y1)) far = std::max({far, std::fabs(s.x1), std::fabs(s.y1)});
            if (std::isfinite(s.x2) && std::isfinite(s.y2)) far = std::max({far, std::fabs(s.x2), std::fabs(s.y2)});
        }
        cell_ = std::max(cell_, far / (kIndexLimit / 2));
        reach_ = tol / cell_ + 1.0 / 256;
        if (!classify()) return false;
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
                                     Scratch::Part<std::uint32_t>{moved_, points}))
        return false;
    Entry *group = entries_ + points;  // one group at a time, while it is sorted

    // Round one: into groups, in segment order. Each entry's partner is for
    // now the other end's position in this round, and where[] takes each
    // end point's position in it.
    {
        std::uint32_t next[1 << kGroupBits];
        std::copy(groupStart, groupStart + groups, next);
        const std::size_t lastRoom = points + largest - 1;
        for (std::uint32_t k = 0; k < n; ++k) {
            const std::uint32_t w0 = where[endPoint(k, 0)], w1 = where[endPoint(k, 1)];
            const std::uint32_t to0 = w0 == kNone ? kNone : next[(w0 & kBucketMask) >> lowBits]++;
            const std::uint32_t to1 = w1 == kNone ? kNone : next[(w1 & kBucketMask) >> lowBits]++;
            where[endPoint(k, 0)] = to0;
            where[endPoint(k, 1)] = to1;
            const SegXY &s = segs[k];
            // Each group is written in order: asking for its memory a few
            // entries ahead keeps the writes from waiting on it.
            if (w0 != kNone) {
                glyphline::prefetch<PrefetchFor::writing>(entries_ + std::min<std::size_t>(to0 + 8, lastRoom));
                entries_[to0] = Entry{s.x1, s.y1, k, w0, to1, 0};
            }
            if (w1 != kNone) {
                glyphline::prefetch<PrefetchFor::writing>(entries_ + std::min<std::size_t>(to1 + 8, lastRoom));
                entries_[to1] = Entry{s.x2, s.y2, k, w1 | 1u << 31, to0, 0};
            }
        }
    }

    // Round two: each group into its buckets, still in segment order within
    // a bucket, except that crowded buckets are sorted by point. moved_[r]
    // takes the final position of the entry at position r of round one: it
    // is written in order, within the group, where noting each entry's
    // position by its segment would scatter over all of where[].
    const std::size_t perGroup = std::size_t{1} << lowBits;
    // Entries that fit the cache get their partners in one pass at the end,
    // without the branches of doing it group by group (which mostly guess
    // wrong); more are better done while each group is in the cache.
    const bool partnersAtEnd = points * sizeof(Entry) < kPartnersByGroupAbove;
    for (std::size_t g = 0; g < groups; ++g) {
        const std::uint32_t first = groupStart[g], last = groupStart[g + 1];
        std::uint32_t *start = starts_ + g * perGroup;
        std::fill(start, start + perGroup, 0u);
        for (std::uint32_t i = first; i < last; ++i) ++start[entries_[i].bucket() & (perGroup - 1)];
        std::uint32_t sum = first;
        for (std::size_t b = 0; b < perGroup; ++b) {
            const std::uint32_t count = start[b];
            start[b] = sum;
            sum += count;
        }
        std::copy(entries_ + first, entries_ + last, group);
        for (std::uint32_t i = 0; i < last - first; ++i) {
            const Entry &e = group[i];
            const std::uint32_t to = start[e.bucket() & (perGroup - 1)]++;
            entries_[to] = e;
            moved_[first + i] = to;
        }
        // Each bucket's counter now stands at the next one's start.
        for (std::size_t b = perGroup - 1; b > 0; --b) start[b] = start[b - 1];
        start[0] = first;
        for (std::size_t b = 0; b < perGroup; ++b) {
            const std::uint32_t to = b + 1 < perGroup ? start[b + 1] : last;
            if (to - start[b] <= kRunsAbove) continue;
            sortByPoint(start[b], to, meets_, group);
            for (std::uint32_t j = start[b]; j < to; ++j) moved_[where[endPoint(entries_[j].seg, entries_[j].end())]] = j;
        }
        // Partners in this group or an earlier one have their final
        // positions now (mostly in this group: the two ends of a segment lie
        // a few cells apart). An entry whose partner is in a later group
        // gets its partner when that group is done.
        if (!partnersAtEnd)
            for (std::uint32_t i = first; i < last; ++i) {
                const std::uint32_t p = entries_[i].partner;
                if (p == kNone || p >= last) continue;
                entries_[i].partner = moved_[p];
                if (p < first) entries_[moved_[p]].partner = i;
            }
    }
    if (partnersAtEnd)
        for (std::uint32_t i = 0; i < points_; ++i) {
            const std::uint32_t p = entries_[i].partner;
            if (p != kNone) entries_[i].partner = moved_[p];
        }
    starts_[buckets_] = points_;

    where_ = where;
    return true;
}

}  // namespace glyphline
