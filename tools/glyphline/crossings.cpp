#include "crossings.h"

#include <algorithm>
#include <boost/geometry.hpp>
#include <boost/geometry/index/rtree.hpp>
#include <cmath>
#include <utility>

#include <glyphline/plane.hpp>

namespace gltool {
namespace {

namespace bg = boost::geometry;
namespace bgi = boost::geometry::index;
using BoxPoint = bg::model::point<double, 2, bg::cs::cartesian>;
using Box = bg::model::box<BoxPoint>;

// LineInters joins ends within 0.0001 of a segment; twice that keeps
// rounding in the box arithmetic from losing such a pair.
constexpr double kMargin = 0.0002;

Box segmentBox(const PtXY &a, const PtXY &b, double margin)
{
    return Box(BoxPoint(std::min(a.x, b.x) - margin, std::min(a.y, b.y) - margin),
               BoxPoint(std::max(a.x, b.x) + margin, std::max(a.y, b.y) + margin));
}

bool finite(const PtXY &p)
{
    return std::isfinite(p.x) && std::isfinite(p.y);
}

}  // namespace

bool segmentsMeet(std::int32_t code)
{
    return code == glyphline::kInterCross || code == glyphline::kInterSecondInFirst ||
           code == glyphline::kInterFirstInSecond || code == glyphline::kInterOverlap;
}

void findCrossings(const std::vector<std::vector<PtXY>> &first, const std::vector<std::vector<PtXY>> &second,
                   std::int32_t mode, const std::function<void(const Crossing &)> &report)
{
    using Entry = std::pair<Box, std::pair<std::size_t, std::size_t>>;
    std::vector<Entry> entries;
    for (std::size_t l = 0; l < second.size(); ++l)
        for (std::size_t s = 0; s + 1 < second[l].size(); ++s) {
            const PtXY &a = second[l][s], &b = second[l][s + 1];
            // A segment with a non-finite end has no box, and LineInters
            // would call it a partial overlap (1004) of every other segment:
            // each of its comparisons with NaN fails. Such segments are left
            // out on both sides.
            if (!finite(a) || !finite(b)) continue;
            entries.emplace_back(segmentBox(a, b, 0), std::make_pair(l, s));
        }
    // Bulk loading packs the tree in one pass.
    const bgi::rtree<Entry, bgi::rstar<16>> tree(entries.begin(), entries.end());

    std::vector<Entry> hits;
    for (std::size_t l = 0; l < first.size(); ++l)
        for (std::size_t s = 0; s + 1 < first[l].size(); ++s) {
            const PtXY &p1 = first[l][s], &p2 = first[l][s + 1];
            if (!finite(p1) || !finite(p2)) continue;
            hits.clear();
            tree.query(bgi::intersects(segmentBox(p1, p2, kMargin)), std::back_inserter(hits));
            std::sort(hits.begin(), hits.end(), [](const Entry &a, const Entry &b) { return a.second < b.second; });
            for (const Entry &h : hits) {
                const PtXY &p3 = second[h.second.first][h.second.second];
                const PtXY &p4 = second[h.second.first][h.second.second + 1];
                double x = NAN, y = NAN;
                const std::int32_t code =
                    glyphline::LineInters(p1.x, p1.y, p2.x, p2.y, p3.x, p3.y, p4.x, p4.y, mode, &x, &y);
                if (!segmentsMeet(code)) continue;
                Crossing c{l, s, h.second.first, h.second.second, code, std::nullopt};
                if (code == glyphline::kInterCross) c.point = PtXY{x, y};
                report(c);
            }
        }
}

std::vector<Crossing> findCrossings(const std::vector<std::vector<PtXY>> &first,
                                    const std::vector<std::vector<PtXY>> &second, std::int32_t mode)
{
    std::vector<Crossing> out;
    findCrossings(first, second, mode, [&](const Crossing &c) { out.push_back(c); });
    return out;
}

}  // namespace gltool
