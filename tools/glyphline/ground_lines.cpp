/*
 * Spaces points along lines and smooths lines, either directly in the plane or on the ellipsoid
 * through Geodetic. The ground versions move the coordinates into a plane in metres, run the
 * planar glyphline routine there and carry the result back to longitude and latitude. Spacing uses
 * the unrolled line, and the segment and fraction recorded for a point lead back to the input.
 * Smoothing uses one local projection per window and joins the curves at shared vertices. End
 * vertices are restored from the input, so conversions there and back don't shift them.
 */
#include "ground_lines.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <numbers>

namespace gltool {

namespace {

std::vector<PtXY> walk(const Line &plane, double spacing, const BendSpacing *bend, std::size_t maxPoints,
                       std::vector<glyphline::PointPlace> &places)
{
    return bend ? glyphline::bendPoints(plane.data(), plane.size(), spacing, bend->factor, bend->side, &places,
                                        maxPoints)
                : glyphline::equalPoints(plane.data(), plane.size(), spacing, &places, maxPoints);
}

double compassDegrees(double azimuth)
{
    // fmod keeps the sign of its argument, so -90 stays -90 and becomes 270, while 450 becomes 90.
    const double a = std::fmod(azimuth, 360.0);
    return a < 0 ? a + 360.0 : a + 0.0;  // + 0.0: no -0
}

// Distance along the line and direction at each place, from each segment's
// length and a function giving the direction at fraction (1 - t) of it.
template <class Direction>
std::vector<AlongLine> placesAlong(const std::vector<glyphline::PointPlace> &places, const std::vector<double> &length,
                                   Direction direction)
{
    // Running totals with one entry more than there are segments: lengths 3 and 4 give 0, 3, 7. As
    // t is measured back from the segment's end, segment 1 with t = 0.25 lies at 3 + 0.75 * 4 = 6.
    std::vector<double> start(length.size() + 1, 0.0);
    for (std::size_t i = 0; i < length.size(); ++i) start[i + 1] = start[i] + length[i];
    std::vector<AlongLine> out;
    out.reserve(places.size());
    for (const glyphline::PointPlace &p : places) {
        if (length.empty()) {
            // A line of one vertex has no segment, hence no direction.
            out.push_back({0.0, NAN});
        } else if (p.segment >= length.size()) {
            // A place beyond the last segment is the end of the line and takes the last segment's
            // direction at its end.
            out.push_back({start.back(), compassDegrees(direction(length.size() - 1, 0.0))});
        } else {
            out.push_back({start[p.segment] + (1 - p.t) * length[p.segment], compassDegrees(direction(p.segment, p.t))});
        }
    }
    return out;
}

}  // namespace

std::vector<PtXY> spaceInPlane(const Line &line, double spacing, const BendSpacing *bend, std::size_t maxPoints,
                               std::vector<AlongLine> *along)
{
    // Besides giving an empty result, this keeps line.size() - 1 below from wrapping around.
    if (line.empty()) return {};
    std::vector<glyphline::PointPlace> places;
    std::vector<PtXY> pts = walk(line, spacing, bend, maxPoints, places);
    if (along) {
        std::vector<double> length(line.size() - 1);
        for (std::size_t i = 0; i + 1 < line.size(); ++i)
            length[i] = std::hypot(line[i + 1].x - line[i].x, line[i + 1].y - line[i].y);
        *along = placesAlong(places, length, [&](std::size_t seg, double) {
            // The arguments are swapped from the usual y, x so that the angle runs clockwise from
            // north: a step of (1, 0) gives 90, east. It is the same along the whole segment, so
            // the fraction is ignored.
            return std::atan2(line[seg + 1].x - line[seg].x, line[seg + 1].y - line[seg].y) * (180.0 / std::numbers::pi);
        });
    }
    return pts;
}

std::vector<PtXY> spaceOnGround(const Geodetic &ground, const Line &line, double spacing, const BendSpacing *bend,
                                std::size_t maxPoints, std::vector<AlongLine> *along)
{
    if (line.empty()) return {};
    const Geodetic::Unrolled unrolled = ground.unroll(line);
    const Line &plane = unrolled.plane;
    std::vector<glyphline::PointPlace> places;
    std::vector<PtXY> pts = walk(plane, spacing, bend, maxPoints, places);
    if (pts.empty()) return pts;
    if (along) {
        *along = placesAlong(places, unrolled.length, [&](std::size_t seg, double t) {
            if (t == 1) return unrolled.azimuth[seg];
            double lat = 0, lon = 0, azi = 0;
            // A geodesic's azimuth changes along its way, so it is worked out at the point itself.
            // Direct takes latitude before longitude, which is why y comes first.
            ground.geodesic().Direct(line[seg].y, line[seg].x, unrolled.azimuth[seg], (1 - t) * unrolled.length[seg],
                                     lat, lon, azi);
            return azi;
        });
    }
    // Whether the walk's own last point is the plane's last vertex, decided
    // before the points leave the plane.
    const bool endsAtLast = pts.size() > 1 && pts.back().x == plane.back().x && pts.back().y == plane.back().y;
    // Relies on places running parallel to pts, one entry for each point.
    for (std::size_t k = 0; k < pts.size(); ++k) pts[k] = ground.along(line, unrolled, places[k].segment, places[k].t);
    // The end vertices are written as the input has them: going to the
    // geodesic and back could move them by a rounding.
    pts.front() = line.front();
    // Done only when the walk reached the last vertex; a walk that stopped short keeps its own
    // last point.
    if (endsAtLast) pts.back() = line.back();
    return pts;
}

namespace {

void addStats(glyphline::PieceStats &total, const glyphline::PieceStats &s)
{
    total.pieces += s.pieces;
    // Extremes are widened and only the piece count is added up, so the totals describe the line
    // as a whole and not its last window.
    total.maxTurn = std::max(total.maxTurn, s.maxTurn);
    total.minDir = std::min(total.minDir, s.minDir);
    total.maxDir = std::max(total.maxDir, s.maxDir);
    total.runBend = std::max(total.runBend, s.runBend);
}

}  // namespace

glyphline::PiecesResult smoothOnGround(const Geodetic &ground, glyphline::ModuleState &state, const Line &line,
                                       const glyphline::PieceOptions &options)
{
    glyphline::PiecesResult result;
    if (!glyphline::validPieceOptions(options)) return result;
    bool smoothed = false;
    Line &out = result.line;
    for (const auto &[first, last] : ground.windows(line)) {
        const Line window(line.begin() + static_cast<std::ptrdiff_t>(first),
                          line.begin() + static_cast<std::ptrdiff_t>(last) + 1);
        // With the first vertex on the central meridian, a projected x is the distance east of
        // that vertex, which the width test below depends on.
        const double lon0 = window.front().x;
        Line plane = window;
        ground.toTm(lon0, plane);
        Line curve;
        // A single segment longer than a window is a straight piece: its
        // curve is the segment itself.
        if (window.size() == 2 && !(std::fabs(plane.back().x) <= Geodetic::kWindowHalfWidth)) {
            // The negated comparison is also true for NaN, so a far vertex that can't be projected
            // takes this branch too. curve stays empty and is filled from the window below.
            smoothed = true;
        } else if (auto s = glyphline::smoothInPieces(state, plane, options);
                   s.status == glyphline::PiecesStatus::Ok) {
            curve = std::move(s.line);
            ground.fromTm(lon0, curve);
            addStats(result.stats, s.stats);
            smoothed = true;
        }
        // A window that could not be smoothed keeps its input vertices, so the output has no gap
        // there.
        if (curve.size() < 2) curve = window;
        // Each window's curve starts and ends at its own end vertices.
        curve.front() = window.front();
        curve.back() = window.back();
        // Neighbouring windows share a vertex, so every curve after the first leaves out its own
        // first point; otherwise it would appear twice.
        out.insert(out.end(), curve.begin() + (out.empty() ? 0 : 1), curve.end());
    }
    // One successful window is enough for Ok; only when none succeeded is the copied input
    // discarded.
    if (!smoothed) out.clear();
    result.status = smoothed ? glyphline::PiecesStatus::Ok : glyphline::PiecesStatus::TooFewPoints;
    return result;
}

double snapForChaining(const Geodetic &ground, std::vector<SegXY> &segments, double tolerance)
{
    ground.snapEnds(segments, tolerance);
    // Works out to 200 / tolerance: 0.5 gives 400. The cap keeps the result finite for a tolerance
    // of 0, where the division gives infinity.
    return std::min(200000 / (1000 * tolerance), 1e300);
}

}  // namespace gltool
