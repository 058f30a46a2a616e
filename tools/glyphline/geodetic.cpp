/*
 * Measures and reshapes lines in longitude (x) and latitude (y) on an ellipsoid, using
 * GeographicLib. A line can be laid out in a plane with its geodesic lengths and turns kept, and a
 * place on one of its segments taken back to the ground from the stored azimuths and lengths. It
 * can also be split into windows narrow enough for a transverse Mercator, then projected and
 * returned with the same central meridian. Separate steps join nearby segment ends and cut lines
 * at the antimeridian. Positions that are not valid turn into NaN or are passed over, so vertex
 * numbering holds.
 */
#include "geodetic.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <unordered_map>

#include <GeographicLib/Geocentric.hpp>
#include <GeographicLib/Math.hpp>

namespace gltool {

namespace {

// Longitude may be any finite number, as it wraps round; a latitude beyond 90 degrees names no
// place.
bool validPosition(const PtXY &p)
{
    return std::isfinite(p.x) && std::isfinite(p.y) && std::fabs(p.y) <= 90;
}

}  // namespace

// A central scale of 1 keeps distances true along the central meridian.
Geodetic::Geodetic(double a, double f) : geod_(a, f), tm_(a, f, 1), a_(a), f_(f) {}

// Sum of the geodesic segments: NaN if any segment has an invalid end, 0 for fewer than two
// vertices. GeographicLib takes latitude first, hence y before x.
double Geodetic::length(const Line &line) const
{
    double total = 0;
    for (std::size_t i = 1; i < line.size(); ++i) {
        if (!validPosition(line[i - 1]) || !validPosition(line[i])) return NAN;
        double s12 = 0;
        geod_.Inverse(line[i - 1].y, line[i - 1].x, line[i].y, line[i].x, s12);
        total += s12;
    }
    return total;
}

// Starts at the origin and walks the segments, turning in the plane as the geodesics turn on the
// ground. For (0,0), (1,0), (1,1) the first heading is 90; the next segment leaves at azimuth 0, a
// turn of -90, so the walk goes east and then north.
Geodetic::Unrolled Geodetic::unroll(const Line &line) const
{
    Unrolled u;
    // Without this return, size() - 1 below would wrap round for an empty line.
    if (line.empty()) return u;
    u.plane.resize(line.size());
    u.azimuth.assign(line.size() - 1, 0.0);
    u.length.assign(line.size() - 1, 0.0);
    u.plane[0] = PtXY{0, 0};
    double heading = 0;  // planar direction, degrees clockwise from +y
    double arrival = 0;  // azimuth at the end of the last segment of positive length
    bool started = false;
    for (std::size_t i = 0; i + 1 < line.size(); ++i) {
        const PtXY &s = line[i], &e = line[i + 1];
        if (!validPosition(s) || !validPosition(e)) {
            // The walk then yields NaN for every point it places from here.
            u.plane[i + 1] = PtXY{NAN, NAN};
            u.azimuth[i] = u.length[i] = NAN;
            continue;
        }
        double s12 = 0, azi1 = 0, azi2 = 0;
        geod_.Inverse(s.y, s.x, e.y, e.x, s12, azi1, azi2);
        u.azimuth[i] = azi1;
        u.length[i] = s12;
        // A repeated vertex has no direction of its own, so heading and arrival stay as they were
        // and the next turn is measured from the last real segment.
        if (s12 == 0) {
            u.plane[i + 1] = u.plane[i];
            continue;
        }
        // The planar line turns by the geodesic turn at the vertex: from the
        // azimuth the last segment arrives with to the one this one leaves
        // with.
        heading = started ? heading + GeographicLib::Math::AngDiff(arrival, azi1) : azi1;
        started = true;
        arrival = azi2;
        double sinH = 0, cosH = 0;
        GeographicLib::Math::sincosd(heading, sinH, cosH);
        u.plane[i + 1] = PtXY{u.plane[i].x + s12 * sinH, u.plane[i].y + s12 * cosH};
    }
    return u;
}

// `t` is the weight of the segment's start: 1 is its start, 0 its end, and 0.25 lies three
// quarters of the way along. `u` must come from unroll on the same line.
PtXY Geodetic::along(const Line &line, const Unrolled &u, std::size_t seg, double t) const
{
    if (seg + 1 >= line.size()) return line.empty() ? PtXY{NAN, NAN} : line.back();
    // The ends return the stored vertex itself, free of rounding from Direct.
    if (t == 1) return line[seg];
    if (t == 0) return line[seg + 1];
    const PtXY &s = line[seg];
    double lat = 0, lon = 0;
    geod_.Direct(s.y, s.x, u.azimuth[seg], (1 - t) * u.length[seg], lat, lon);
    return PtXY{lon, lat};
}

// Greedy runs of vertices, as inclusive index pairs, each within kWindowHalfWidth of the meridian
// through its first vertex. Neighbours share a vertex so no segment is lost: if vertex 3 of five
// is too far from vertex 0, the result can be (0,2), (2,4).
std::vector<std::pair<std::size_t, std::size_t>> Geodetic::windows(const Line &line) const
{
    std::vector<std::pair<std::size_t, std::size_t>> out;
    if (line.size() < 2) {
        if (!line.empty()) out.emplace_back(0, 0);
        return out;
    }
    std::size_t first = 0;
    while (first + 1 < line.size()) {
        const double lon0 = line[first].x;
        // The second vertex is taken untested, so a window holds at least one segment and the
        // outer loop moves on.
        std::size_t last = first + 1;
        while (last + 1 < line.size()) {
            double x = 0, y = 0;
            tm_.Forward(lon0, line[last + 1].y, line[last + 1].x, x, y);
            // Negated so that a NaN from an invalid vertex also ends the window.
            if (!(std::fabs(x) <= kWindowHalfWidth)) break;
            ++last;
        }
        out.emplace_back(first, last);
        first = last;
    }
    return out;
}

void Geodetic::toTm(double lon0, Line &line) const
{
    for (PtXY &p : line) {
        if (!validPosition(p)) {
            p = PtXY{NAN, NAN};
            continue;
        }
        double x = 0, y = 0;
        tm_.Forward(lon0, p.y, p.x, x, y);
        p = PtXY{x, y};
    }
}

// Undoes toTm only when given the same lon0.
void Geodetic::fromTm(double lon0, Line &line) const
{
    for (PtXY &p : line) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) {
            p = PtXY{NAN, NAN};
            continue;
        }
        double lat = 0, lon = 0;
        tm_.Reverse(lon0, p.x, p.y, lat, lon);
        p = PtXY{lon, lat};
    }
}

// Groups ends with union-find and moves each to the first of its group. Groups chain: with
// tolerance 1, ends at 0, 0.9 and 1.8 along a meridian all move to 0, the last by more than the
// tolerance.
void Geodetic::snapEnds(std::vector<SegXY> &segments, double tolerance) const
{
    if (!(tolerance > 0) || segments.empty()) return;
    // Every end as a point of the ellipsoid's surface in Earth-centred
    // coordinates, with the local east and north directions there.
    struct End {
        double X, Y, Z;
        std::array<double, 3> east, north;
        bool valid;
    };
    const GeographicLib::Geocentric earth(a_, f_);
    const std::size_t n = segments.size() * 2;
    std::vector<End> ends(n);
    // End i belongs to segment i / 2, even for its first end and odd for its second.
    auto position = [&](std::size_t i) -> PtXY {
        const SegXY &s = segments[i / 2];
        return i % 2 ? PtXY{s.x2, s.y2} : PtXY{s.x1, s.y1};
    };
    for (std::size_t i = 0; i < n; ++i) {
        const PtXY p = position(i);
        End &e = ends[i];
        e.valid = validPosition(p);
        if (!e.valid) continue;
        earth.Forward(p.y, p.x, 0, e.X, e.Y, e.Z);
        double sinPhi = 0, cosPhi = 0, sinLam = 0, cosLam = 0;
        GeographicLib::Math::sincosd(p.y, sinPhi, cosPhi);
        GeographicLib::Math::sincosd(p.x, sinLam, cosLam);
        e.east = {-sinLam, cosLam, 0};
        e.north = {-sinPhi * cosLam, -sinPhi * sinLam, cosPhi};
    }

    // Ends closer than the tolerance in east and north are closer than
    // tolerance * sqrt(2) in space, so they lie in the same or neighbouring
    // cells of a grid that size.
    // (At least a micrometre, so that cell numbers stay far inside 64 bits
    // for any tolerance: a larger cell only brings more candidates, each
    // still tested exactly.)
    const double cell = std::max(tolerance * std::sqrt(2.0) * (1 + 1e-12), 1e-6);
    struct Key {
        std::int64_t i, j, k;
        bool operator==(const Key &o) const { return i == o.i && j == o.j && k == o.k; }
    };
    // Unsigned arithmetic lets the products wrap without undefined behaviour; colliding keys are
    // told apart by operator==.
    struct KeyHash {
        std::size_t operator()(const Key &k) const
        {
            return static_cast<std::size_t>(static_cast<std::uint64_t>(k.i) * 73856093u ^
                                            static_cast<std::uint64_t>(k.j) * 19349663u ^
                                            static_cast<std::uint64_t>(k.k) * 83492791u);
        }
    };
    auto keyOf = [&](const End &e) {
        // floor, not truncation, which would make the cells around zero twice as wide.
        return Key{static_cast<std::int64_t>(std::floor(e.X / cell)), static_cast<std::int64_t>(std::floor(e.Y / cell)),
                   static_cast<std::int64_t>(std::floor(e.Z / cell))};
    };
    std::vector<std::size_t> parent(n);
    std::iota(parent.begin(), parent.end(), std::size_t{0});
    // Halves the path as it climbs. A parent never has a higher index than its child.
    auto find = [&](std::size_t i) {
        while (parent[i] != i) i = parent[i] = parent[parent[i]];
        return i;
    };
    std::unordered_map<Key, std::vector<std::size_t>, KeyHash> grid;
    grid.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        const End &e = ends[i];
        if (!e.valid) continue;
        const Key k = keyOf(e);
        for (std::int64_t di = -1; di <= 1; ++di)
            for (std::int64_t dj = -1; dj <= 1; ++dj)
                for (std::int64_t dk = -1; dk <= 1; ++dk) {
                    const auto it = grid.find(Key{k.i + di, k.j + dj, k.k + dk});
                    if (it == grid.end()) continue;
                    for (std::size_t j : it->second) {
                        const End &o = ends[j];
                        const double d[3] = {o.X - e.X, o.Y - e.Y, o.Z - e.Z};
                        const double east = d[0] * e.east[0] + d[1] * e.east[1] + d[2] * e.east[2];
                        const double north = d[0] * e.north[0] + d[1] * e.north[1] + d[2] * e.north[2];
                        if (std::fabs(east) < tolerance && std::fabs(north) < tolerance) {
                            // The group keeps its first end as its representative.
                            const std::size_t a = find(i), b = find(j);
                            if (a != b) parent[std::max(a, b)] = std::min(a, b);
                        }
                    }
                }
        // Added after the search, so an end meets only earlier ones and each pair is tested once.
        grid[k].push_back(i);
    }
    for (std::size_t i = 0; i < n; ++i) {
        if (!ends[i].valid) continue;
        const std::size_t r = find(i);
        if (r == i) continue;
        // Representatives are never moved, so this reads an original position whatever the order.
        const PtXY p = position(r);
        SegXY &s = segments[i / 2];
        if (i % 2) {
            s.x2 = p.x;
            s.y2 = p.y;
        } else {
            s.x1 = p.x;
            s.y1 = p.y;
        }
    }
}

// Cuts where neighbouring longitudes differ by more than 180, interpolating latitude linearly.
// From (170,0) to (-170,10), bx is 190 and the latitude 5: one piece ends at (180,5), the next
// starts at (-180,5).
std::vector<Line> cutAtAntimeridian(const Line &line)
{
    std::vector<Line> parts;
    Line current;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const PtXY &b = line[i];
        if (!current.empty()) {
            const PtXY a = line[i - 1];
            const double d = b.x - a.x;
            if (std::fabs(d) > 180) {
                // The short way round crosses the meridian on a's side.
                const double side = a.x > 0 ? 180.0 : -180.0;
                const double bx = b.x + (d > 0 ? -360.0 : 360.0);
                const double lat = bx == a.x ? a.y : a.y + (b.y - a.y) * ((side - a.x) / (bx - a.x));
                if (a.x != side) current.push_back(PtXY{side, lat});
                // A lone point is no line and is dropped.
                if (current.size() >= 2) parts.push_back(std::move(current));
                current = Line{PtXY{-side, lat}};
                if (b.x != -side) current.push_back(b);
                continue;
            }
        }
        current.push_back(b);
    }
    if (current.size() >= 2) parts.push_back(std::move(current));
    // A ring cut into pieces begins and ends with two pieces of one part:
    // the last runs on into the first.
    const bool ring = line.size() > 2 && line.front().x == line.back().x && line.front().y == line.back().y;
    // A ring that starts off the meridian and crosses twice gives three pieces, joined into two
    // here.
    if (ring && parts.size() > 2) {
        Line joined = std::move(parts.back());
        // Skips the first piece's opening vertex, which the last piece already ends with.
        joined.insert(joined.end(), parts.front().begin() + 1, parts.front().end());
        parts.pop_back();
        parts.front() = std::move(joined);
    }
    return parts;
}

}  // namespace gltool
