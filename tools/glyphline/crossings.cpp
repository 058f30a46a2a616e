#include "crossings.h"

#include <algorithm>
#include <boost/geometry.hpp>
#include <boost/geometry/index/rtree.hpp>
#include <cmath>
#include <utility>

#include <GeographicLib/Geocentric.hpp>
#include <GeographicLib/Math.hpp>

#include "geodetic.h"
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

namespace {

// The pairs of segments, one from each set, whose boxes meet: the second
// set's boxes (entryBox) go into an R-tree, each segment of the first set
// asks it with queryBox, and every pair found goes through `inters` (the
// crossing's code, its point written to x, y), in the order of the first
// set's lines and segments, then the second's. Segments that `usable`
// refuses are left out on both sides.
template <class BoxType, class EntryBox, class QueryBox, class Usable, class Inters>
void crossingsThroughTree(const std::vector<std::vector<PtXY>> &first, const std::vector<std::vector<PtXY>> &second,
                          EntryBox entryBox, QueryBox queryBox, Usable usable, Inters inters,
                          const std::function<void(const Crossing &)> &report)
{
    using Entry = std::pair<BoxType, std::pair<std::size_t, std::size_t>>;
    std::vector<Entry> entries;
    for (std::size_t l = 0; l < second.size(); ++l)
        for (std::size_t s = 0; s + 1 < second[l].size(); ++s) {
            const PtXY &a = second[l][s], &b = second[l][s + 1];
            if (!usable(a) || !usable(b)) continue;
            entries.emplace_back(entryBox(a, b), std::make_pair(l, s));
        }
    // Bulk loading packs the tree in one pass.
    const bgi::rtree<Entry, bgi::rstar<16>> tree(entries.begin(), entries.end());

    std::vector<Entry> hits;
    for (std::size_t l = 0; l < first.size(); ++l)
        for (std::size_t s = 0; s + 1 < first[l].size(); ++s) {
            const PtXY &p1 = first[l][s], &p2 = first[l][s + 1];
            if (!usable(p1) || !usable(p2)) continue;
            hits.clear();
            tree.query(bgi::intersects(queryBox(p1, p2)), std::back_inserter(hits));
            std::sort(hits.begin(), hits.end(), [](const Entry &a, const Entry &b) { return a.second < b.second; });
            for (const Entry &h : hits) {
                const PtXY &p3 = second[h.second.first][h.second.second];
                const PtXY &p4 = second[h.second.first][h.second.second + 1];
                double x = NAN, y = NAN;
                const std::int32_t code = inters(p1, p2, p3, p4, &x, &y);
                if (!segmentsMeet(code)) continue;
                Crossing c{l, s, h.second.first, h.second.second, code, std::nullopt};
                if (code == glyphline::kInterCross) c.point = PtXY{x, y};
                report(c);
            }
        }
}

}  // namespace

void findCrossings(const std::vector<std::vector<PtXY>> &first, const std::vector<std::vector<PtXY>> &second,
                   std::int32_t mode, const std::function<void(const Crossing &)> &report)
{
    // A segment with a non-finite end has no box, and LineInters would call
    // it a partial overlap (1004) of every other segment: each of its
    // comparisons with NaN fails. Such segments are left out on both sides.
    crossingsThroughTree<Box>(
        first, second, [](const PtXY &a, const PtXY &b) { return segmentBox(a, b, 0); },
        [](const PtXY &a, const PtXY &b) { return segmentBox(a, b, kMargin); }, finite,
        [mode](const PtXY &p1, const PtXY &p2, const PtXY &p3, const PtXY &p4, double *x, double *y) {
            return glyphline::LineInters(p1.x, p1.y, p2.x, p2.y, p3.x, p3.y, p4.x, p4.y, mode, x, y);
        },
        report);
}

std::vector<Crossing> findCrossings(const std::vector<std::vector<PtXY>> &first,
                                    const std::vector<std::vector<PtXY>> &second, std::int32_t mode)
{
    std::vector<Crossing> out;
    findCrossings(first, second, mode, [&](const Crossing &c) { out.push_back(c); });
    return out;
}

std::int32_t lineIntersOnGround(const Geodetic &ground, const PtXY &p1, const PtXY &p2, const PtXY &p3,
                                const PtXY &p4, std::int32_t mode, double *x, double *y)
{
    // The central meridian: the mean of the four longitudes, each taken the
    // short way from the first.
    using GeographicLib::Math;
    double sum = 0;
    for (const PtXY *p : {&p2, &p3, &p4}) sum += Math::AngDiff(p1.x, p->x);
    const double lon0 = Math::AngNormalize(p1.x + sum / 4);
    Line q{p1, p2, p3, p4};
    ground.toTm(lon0, q);
    const std::int32_t code =
        glyphline::LineInters(q[0].x, q[0].y, q[1].x, q[1].y, q[2].x, q[2].y, q[3].x, q[3].y, mode, x, y);
    // A point written in the plane goes back to longitude and latitude.
    if (std::isfinite(*x) && std::isfinite(*y)) {
        Line r{PtXY{*x, *y}};
        ground.fromTm(lon0, r);
        *x = r[0].x;
        *y = r[0].y;
    }
    return code;
}

void findCrossingsOnGround(const Geodetic &ground, const std::vector<std::vector<PtXY>> &first,
                           const std::vector<std::vector<PtXY>> &second, std::int32_t mode,
                           const std::function<void(const Crossing &)> &report)
{
    using Point3 = bg::model::point<double, 3, bg::cs::cartesian>;
    using Box3 = bg::model::box<Point3>;
    const GeographicLib::Geocentric earth(ground.geodesic().EquatorialRadius(), ground.geodesic().Flattening());
    const double radius = ground.geodesic().EquatorialRadius();
    auto valid = [](const PtXY &p) { return finite(p) && std::fabs(p.y) <= 90; };
    // A segment's box: its ends in Earth-centred coordinates, widened by the
    // most its geodesic can stray from the chord between them (a quarter
    // of the chord squared over the radius, generously), plus a metre for
    // the tolerances.
    auto box = [&](const PtXY &a, const PtXY &b) {
        double ax = 0, ay = 0, az = 0, bx = 0, by = 0, bz = 0;
        earth.Forward(a.y, a.x, 0, ax, ay, az);
        earth.Forward(b.y, b.x, 0, bx, by, bz);
        const double chord2 = (ax - bx) * (ax - bx) + (ay - by) * (ay - by) + (az - bz) * (az - bz);
        const double m = chord2 / (4 * radius) * 1.01 + 1;
        return Box3(Point3(std::min(ax, bx) - m, std::min(ay, by) - m, std::min(az, bz) - m),
                    Point3(std::max(ax, bx) + m, std::max(ay, by) + m, std::max(az, bz) + m));
    };
    crossingsThroughTree<Box3>(
        first, second, box, box, valid,
        [&](const PtXY &p1, const PtXY &p2, const PtXY &p3, const PtXY &p4, double *x, double *y) {
            return lineIntersOnGround(ground, p1, p2, p3, p4, mode, x, y);
        },
        report);
}

}  // namespace gltool
