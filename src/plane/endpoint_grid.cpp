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

bool EndpointGrid::build(Scratch &scratch, const SegXY *segs, std::uint32_t n, double tol)
{
    tol_ = tol;
    cell_ = 2 * tol;
    if (!(cell_ > 0) || !std::isfinite(cell_)) return false;
    const double typical = typicalLength(segs, n);
    if (typical > cell_ && std::isfinite(typical)) cell_ = typical;
    // Wider cells are always right; these keep 1 / cell_ finite.
    cell_ = std::max(cell_, 1e-300);
    reach_ = tol / cell_ + 1.0 / 256;
    perCell_ = 1 / cell_;

    // Entries and nodes are numbered in 30 bits, and every size below is
    // computable in a 32-bit size_t.
    const std::size_t ends = 2 * std::size_t{n};
    if (ends > (std::size_t{1} << 29)) return false;
    int bits = 4;  // at least 16 buckets: see nodesAt()
    while ((std::size_t{1} << bits) < ends) ++bits;
    buckets_ = std::size_t{1} << bits;
    mask_ = buckets_ - 1;
    if (!scratch.getUnfilledTogether(Scratch::Part<std::uint32_t>{where_, ends},
                                     Scratch::Part<std::uint32_t>{starts_, buckets_ + 1}))
        return false;

    if (!fileEnds(segs, n)) {
        // Some points lie too far out for cells of this size: the tolerance
        // is tiny beside the data's reach. Cells that count every point are
        // still at least twice the tolerance wide, so lookups stay exact; a
        // crowded bucket is searched by x.
        double far = 0;
        for (std::uint32_t k = 0; k < n; ++k) {
            const SegXY &s = segs[k];
            if (std::isfinite(s.x1) && std::isfinite(s.y1)) far = std::max({far, std::fabs(s.x1), std::fabs(s.y1)});
            if (std::isfinite(s.x2) && std::isfinite(s.y2)) far = std::max({far, std::fabs(s.x2), std::fabs(s.y2)});
        }
        cell_ = std::max(cell_, far / (kIndexLimit / 2));
        reach_ = tol / cell_ + 1.0 / 256;
        perCell_ = 1 / cell_;
        if (!fileEnds(segs, n)) return false;
    }

    // Round the counts up to the sizes: every end may be a node of its own.
    if (!scratch.getUnfilledTogether(Scratch::Part<Entry>{entries_, points_},
                                     Scratch::Part<Node>{nodes_, std::size_t{points_} + 1}))
        return false;

    // Into buckets by counting: starts_[b] is first the end of bucket b, and
    // counts down to its start as the bucket is filled from the back, so
    // within a bucket entries follow their segments' order.
    for (std::size_t b = 1; b <= buckets_; ++b) starts_[b] += starts_[b - 1];
    for (std::uint32_t k = n; k-- > 0;) {
        const SegXY &s = segs[k];
        std::uint32_t at[2];
        for (std::uint32_t end = 2; end-- > 0;) {
            const std::uint32_t b = where_[2 * std::size_t{k} + end];
            at[end] = b == kNone ? kNone : --starts_[b + 1];
            where_[2 * std::size_t{k} + end] = at[end];
        }
        const bool isShortSeg = isShort(s, tol);
        for (std::uint32_t end = 0; end < 2; ++end)
            if (at[end] != kNone)
                entries_[at[end]] = Entry{end == 0 ? s.x1 : s.x2, end == 0 ? s.y1 : s.y2, k,
                                          end << 31 | static_cast<std::uint32_t>(isShortSeg) << 30, at[1 - end], kNone};
    }
    // starts_[b + 1] now holds bucket b's start; shifted down one.
    for (std::size_t b = 0; b < buckets_; ++b) starts_[b] = starts_[b + 1];
    starts_[buckets_] = points_;

    groupNodes();
    noteMates();
    return true;
}

// Each end's bucket in where_, and the number of ends in each bucket in
// starts_[b + 1]; false when a point lies beyond the cells the grid can count.
bool EndpointGrid::fileEnds(const SegXY *segs, std::uint32_t n)
{
    std::fill(starts_, starts_ + buckets_ + 1, 0u);
    points_ = 0;
    for (std::uint32_t k = 0; k < n; ++k)
        for (std::uint32_t end = 0; end < 2; ++end) {
            const double x = end == 0 ? segs[k].x1 : segs[k].x2;
            const double y = end == 0 ? segs[k].y1 : segs[k].y2;
            std::uint32_t &w = where_[2 * std::size_t{k} + end];
            w = kNone;
            if (!std::isfinite(x) || !std::isfinite(y)) continue;
            const double qx = x * perCell_;
            const double qy = y * perCell_;
            if (!(std::fabs(qx) < kIndexLimit && std::fabs(qy) < kIndexLimit)) return false;
            w = static_cast<std::uint32_t>(bucket(floorToInt(qx), floorToInt(qy)));
            ++starts_[w + 1];
            ++points_;
        }
    return true;
}

// Puts each bucket in order of point, then segment and end, and makes its
// runs of equal points nodes (-0 and +0 being equal, as they are to every
// comparison of distances); buckets then count nodes. A bucket comes in
// order of segment, and most hold the two ends of one joint or points
// already in order; those that move get their positions noted again.
void EndpointGrid::groupNodes()
{
    auto before = [](const Entry &a, const Entry &b) {
        if (a.x != b.x) return a.x < b.x;
        if (a.y != b.y) return a.y < b.y;
        if (a.seg != b.seg) return a.seg < b.seg;
        return a.end() < b.end();
    };
    std::uint32_t k = 0;
    for (std::size_t b = 0; b < buckets_; ++b) {
        const std::uint32_t first = starts_[b], last = starts_[b + 1];
        starts_[b] = k;
        if (first == last) continue;
        if (!std::is_sorted(entries_ + first, entries_ + last, before)) {
            std::sort(entries_ + first, entries_ + last, before);
            for (std::uint32_t i = first; i < last; ++i)
                where_[2 * std::size_t{entries_[i].seg} + entries_[i].end()] = i;
            // A partner in a bucket sorted later is set again when it moves.
            for (std::uint32_t i = first; i < last; ++i) {
                const std::uint32_t p = where_[2 * std::size_t{entries_[i].seg} + 1 - entries_[i].end()];
                entries_[i].partner = p;
                if (p != kNone) entries_[p].partner = i;
            }
        }
        for (std::uint32_t i = first; i < last; ++i) {
            Entry &e = entries_[i];
            if (i == first || e.x != entries_[i - 1].x || e.y != entries_[i - 1].y)
                nodes_[k++] = Node{e.x, e.y, i, i, i, 0};
            e.tag |= k - 1;
        }
    }
    starts_[buckets_] = k;
    nodes_[k].first = points_;
    nodeCount_ = k;
}

// Each entry's mate, from the number of entries coinciding with its node's
// point: its own and those of the nodes coinciding with it.
void EndpointGrid::noteMates()
{
    for (std::size_t b = 0; b < buckets_; ++b)
        for (std::uint32_t k = starts_[b]; k < starts_[b + 1]; ++k) {
            Node &v = nodes_[k];
            const std::uint32_t first = v.first, own = nodes_[k + 1].first - first;
            std::uint32_t others = 0, other = kNone;
            auto count = [&](std::uint32_t j) {
                if (j == k) return;
                others += nodes_[j + 1].first - nodes_[j].first;
                other = nodes_[j].first;
            };
            // A window inside the node's own cell: only its bucket can hold
            // points that coincide (most buckets hold one node).
            const double qx = v.x * perCell_, qy = v.y * perCell_;
            const bool inner = floorToInt(qx - reach_) == floorToInt(qx + reach_) &&
                               floorToInt(qy - reach_) == floorToInt(qy + reach_);
            if (!inner)
                nodesAt(v.x, v.y, count);
            else
                for (std::uint32_t j = starts_[b]; j < starts_[b + 1]; ++j)
                    if (coincide(v.x, v.y, nodes_[j].x, nodes_[j].y, tol_)) count(j);
            v.crowded = others > 0;
            for (std::uint32_t i = first; i < first + own; ++i) {
                std::uint32_t &mate = entries_[i].mate;
                if (own + others == 1)
                    mate = kNone;
                else if (own + others > 2)
                    mate = kMany;
                else
                    mate = own == 2 ? (i == first ? first + 1 : first) : other;
            }
        }
}

}  // namespace glyphline
