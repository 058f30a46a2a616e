// The library beside the peers a user would pick instead, on the same seeded
// inputs in one binary. Names are Operation_Side/args; bench/run.sh pairs
// each glyphline side with its peers and reports the ratios.
#include <benchmark/benchmark.h>

#include <GeographicLib/Geodesic.hpp>
#include <boost/geometry.hpp>
#include <boost/geometry/geometries/linestring.hpp>
#include <boost/geometry/geometries/multi_point.hpp>
#include <boost/geometry/geometries/point_xy.hpp>
#include <boost/geometry/geometries/segment.hpp>
#include <algorithm>
#include <array>
#include <cmath>
#include <geos/algorithm/LineIntersector.h>
#include <geos/geom/CoordinateArraySequence.h>
#include <geos/geom/GeometryFactory.h>
#include <geos/geom/LineString.h>
#include <geos/linearref/LengthIndexedLine.h>
#include <geos/operation/linemerge/LineMerger.h>
#include <memory>
#include <random>
#include <vector>

#include <glyphline/smooth.hpp>
#include "inputs.h"
#include <glyphline/module_state.hpp>
#include <glyphline/chains.hpp>
#include <glyphline/plane.hpp>
#include <glyphline/point_lists.hpp>
#include <glyphline/great_circle.hpp>

namespace bg = boost::geometry;

namespace {

using BgPoint = bg::model::d2::point_xy<double>;
using BgSegment = bg::model::segment<BgPoint>;
using BgLine = bg::model::linestring<BgPoint>;

// ---- segment intersection --------------------------------------------------------

// 1000 pairs: half drawn so that they cross, half at random (mostly apart).
std::vector<std::array<double, 8>> segmentPairs()
{
    std::mt19937_64 rng(4242);
    std::uniform_real_distribution<double> d(-100, 100);
    std::vector<std::array<double, 8>> pairs(1000);
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        auto &p = pairs[i];
        for (double &v : p) v = d(rng);
        if (i % 2 == 0) {  // a crossing: the second segment runs through the first's midpoint
            const double mx = (p[0] + p[2]) / 2, my = (p[1] + p[3]) / 2;
            p[6] = 2 * mx - p[4];
            p[7] = 2 * my - p[5];
        }
    }
    return pairs;
}

// The crossing of the two lines in long double: the exact value to within
// about 1e-16 of the coordinates, for the pairs that cross.
bool exactCrossing(const std::array<double, 8> &p, long double &x, long double &y)
{
    const long double dx1 = static_cast<long double>(p[2]) - p[0], dy1 = static_cast<long double>(p[3]) - p[1];
    const long double dx2 = static_cast<long double>(p[6]) - p[4], dy2 = static_cast<long double>(p[7]) - p[5];
    const long double det = dx2 * dy1 - dy2 * dx1;
    if (det == 0) return false;
    const long double ex = static_cast<long double>(p[4]) - p[0], ey = static_cast<long double>(p[5]) - p[1];
    const long double t = (dx2 * ey - dy2 * ex) / det, u = (dx1 * ey - dy1 * ex) / det;
    if (t < 0 || t > 1 || u < 0 || u > 1) return false;
    x = p[0] + dx1 * t;
    y = p[1] + dy1 * t;
    return true;
}

// Largest distance of a side's crossings from the exact ones, over the pairs
// where both that side and the exact computation find one; the pairs where
// the side's answer (crossing or not) differs from the exact one count too.
template <class Crossing>
void reportCrossingError(benchmark::State &state, Crossing crossing)
{
    double worst = 0;
    int disagree = 0;
    for (const auto &p : segmentPairs()) {
        long double ex, ey;
        const bool exact = exactCrossing(p, ex, ey);
        double x, y;
        const bool found = crossing(p, x, y);
        if (found != exact) {
            ++disagree;
            continue;
        }
        if (found) worst = std::max(worst, static_cast<double>(std::hypot(x - ex, y - ey)));
    }
    state.counters["max_err"] = worst;
    state.counters["disagree"] = disagree;
}

bool oursCrossing(const std::array<double, 8> &p, double &x, double &y)
{
    return glyphline::LineInters(p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], 1, &x, &y) == 1;
}

void LineInters_glyphline(benchmark::State &state)
{
    const auto pairs = segmentPairs();
    for (auto _ : state)
        for (const auto &p : pairs) {
            double x, y;
            benchmark::DoNotOptimize(glyphline::LineInters(p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], 1, &x, &y));
        }
    state.SetItemsProcessed(state.iterations() * 1000);
    reportCrossingError(state, oursCrossing);
}

void LineInters_GEOS(benchmark::State &state)
{
    const auto pairs = segmentPairs();
    geos::algorithm::LineIntersector li;
    for (auto _ : state)
        for (const auto &p : pairs) {
            li.computeIntersection(geos::geom::Coordinate(p[0], p[1]), geos::geom::Coordinate(p[2], p[3]),
                                   geos::geom::Coordinate(p[4], p[5]), geos::geom::Coordinate(p[6], p[7]));
            benchmark::DoNotOptimize(li.getIntersectionNum());
        }
    state.SetItemsProcessed(state.iterations() * 1000);
    reportCrossingError(state, [&li](const std::array<double, 8> &p, double &x, double &y) {
        li.computeIntersection(geos::geom::Coordinate(p[0], p[1]), geos::geom::Coordinate(p[2], p[3]),
                               geos::geom::Coordinate(p[4], p[5]), geos::geom::Coordinate(p[6], p[7]));
        if (li.getIntersectionNum() != geos::algorithm::LineIntersector::POINT_INTERSECTION) return false;
        x = li.getIntersection(0).x;
        y = li.getIntersection(0).y;
        return true;
    });
}

void LineInters_Boost(benchmark::State &state)
{
    const auto pairs = segmentPairs();
    std::vector<BgPoint> out;
    for (auto _ : state)
        for (const auto &p : pairs) {
            out.clear();
            bg::intersection(BgSegment(BgPoint(p[0], p[1]), BgPoint(p[2], p[3])),
                             BgSegment(BgPoint(p[4], p[5]), BgPoint(p[6], p[7])), out);
            benchmark::DoNotOptimize(out.data());
        }
    state.SetItemsProcessed(state.iterations() * 1000);
    reportCrossingError(state, [&out](const std::array<double, 8> &p, double &x, double &y) {
        out.clear();
        bg::intersection(BgSegment(BgPoint(p[0], p[1]), BgPoint(p[2], p[3])),
                         BgSegment(BgPoint(p[4], p[5]), BgPoint(p[6], p[7])), out);
        if (out.size() != 1) return false;
        x = out[0].x();
        y = out[0].y();
        return true;
    });
}

BENCHMARK(LineInters_glyphline);
BENCHMARK(LineInters_GEOS);
BENCHMARK(LineInters_Boost);

// ---- points along a line -------------------------------------------------------------

// A random-walk line of about one vertex per two output points, and the
// spacing that gives `points` points along it. A call stores at most
// GLYPHLINE_MAX_LIST_POINTS points, so for more the line is cut into pieces
// at points of the list (every 16000 spacings), as a caller must do, and
// each piece is one call; every side produces the same points.
struct PointList {
    std::vector<PtXY> line;
    std::vector<long double> along;  // length of the line up to each vertex
    double spacing = 0;
    int points = 0;
    std::vector<std::vector<PtXY>> pieces;
    std::vector<long double> pieceStart;  // distance of each piece's start along the line
};

constexpr int kPieceSpacings = 16000;

// The exact point at distance d along the line, in long double.
void exactPointAt(const PointList &w, long double d, long double &x, long double &y)
{
    auto it = std::upper_bound(w.along.begin(), w.along.end(), d);
    std::size_t i = static_cast<std::size_t>(std::max<std::ptrdiff_t>(it - w.along.begin(), 1));
    if (i >= w.line.size()) i = w.line.size() - 1;
    const long double seg = w.along[i] - w.along[i - 1];
    const long double t = seg > 0 ? (d - w.along[i - 1]) / seg : 0;
    x = w.line[i - 1].x + (static_cast<long double>(w.line[i].x) - w.line[i - 1].x) * t;
    y = w.line[i - 1].y + (static_cast<long double>(w.line[i].y) - w.line[i - 1].y) * t;
}

PointList pointList(int points)
{
    PointList w;
    w.line = benchdata::randomWalk(points / 2 + 1, 1.0, 77);
    w.along.push_back(0);
    for (std::size_t i = 1; i < w.line.size(); ++i)
        w.along.push_back(w.along.back() + std::hypot(static_cast<long double>(w.line[i].x) - w.line[i - 1].x,
                                                      static_cast<long double>(w.line[i].y) - w.line[i - 1].y));
    // Half a spacing of slack at the end, so that the last point is not left
    // to rounding: `points` spacing points plus the first and last vertices.
    w.spacing = static_cast<double>(w.along.back() / (points + 0.5L));
    w.points = points;
    std::size_t v = 1;
    for (int start = 0; start < points; start += kPieceSpacings) {
        std::vector<PtXY> piece;
        const long double from = static_cast<long double>(start) * w.spacing;
        long double x, y;
        exactPointAt(w, from, x, y);
        piece.push_back(start == 0 ? w.line[0] : PtXY{static_cast<double>(x), static_cast<double>(y)});
        const long double to = static_cast<long double>(start + kPieceSpacings) * w.spacing;
        while (v < w.line.size() && w.along[v] < to) piece.push_back(w.line[v++]);
        if (v < w.line.size()) {
            exactPointAt(w, to, x, y);
            piece.push_back(PtXY{static_cast<double>(x), static_cast<double>(y)});
        }
        w.pieces.push_back(std::move(piece));
        w.pieceStart.push_back(from);
    }
    return w;
}

// Largest distance of the produced spacing points from the exact points
// k * spacing along the line (first and last vertices left out).
void reportListError(benchmark::State &state, const PointList &w, const std::vector<PtXY> &got,
                     const std::vector<long double> &distance)
{
    double worst = 0;
    for (std::size_t i = 0; i < got.size(); ++i) {
        long double x, y;
        exactPointAt(w, distance[i], x, y);
        worst = std::max(worst, static_cast<double>(std::hypot(got[i].x - x, got[i].y - y)));
    }
    state.counters["max_err"] = worst;
    state.counters["points"] = static_cast<double>(got.size());
}

void BuildEqPtListc_glyphline(benchmark::State &state)
{
    const PointList w = pointList(static_cast<int>(state.range(0)));
    std::vector<double> x(GLYPHLINE_MAX_LIST_POINTS), y(GLYPHLINE_MAX_LIST_POINTS);
    std::int32_t n = 0;
    for (auto _ : state) {
        for (const auto &piece : w.pieces) {
            glyphline::BuildEqPtListc(piece.data(), static_cast<std::int32_t>(piece.size()), x.data(), y.data(),
                                      w.spacing, &n);
            benchmark::DoNotOptimize(x.data());
        }
    }
    state.SetItemsProcessed(state.iterations() * w.points);
    std::vector<PtXY> got;
    std::vector<long double> distance;
    for (std::size_t j = 0; j < w.pieces.size(); ++j) {
        const auto &piece = w.pieces[j];
        glyphline::BuildEqPtListc(piece.data(), static_cast<std::int32_t>(piece.size()), x.data(), y.data(),
                                  w.spacing, &n);
        if (n > GLYPHLINE_MAX_LIST_POINTS) state.SkipWithError("a piece reached the cap");
        // Slots 1 .. n-2 are spacing points (the last slot is the piece's end).
        for (std::int32_t k = 1; k + 1 < n; ++k) {
            got.push_back(PtXY{x[k], y[k]});
            distance.push_back(w.pieceStart[j] + static_cast<long double>(k) * w.spacing);
        }
    }
    reportListError(state, w, got, distance);
}

void BuildEqPtListc_GEOS(benchmark::State &state)
{
    const PointList w = pointList(static_cast<int>(state.range(0)));
    auto factory = geos::geom::GeometryFactory::create();
    auto seq = std::make_unique<geos::geom::CoordinateArraySequence>();
    for (const PtXY &p : w.line) seq->add(geos::geom::Coordinate(p.x, p.y));
    auto line = factory->createLineString(std::move(seq));
    geos::linearref::LengthIndexedLine indexed(line.get());
    for (auto _ : state)
        for (int k = 1; k <= w.points; ++k) benchmark::DoNotOptimize(indexed.extractPoint(k * w.spacing));
    state.SetItemsProcessed(state.iterations() * w.points);
    std::vector<PtXY> got;
    std::vector<long double> distance;
    for (int k = 1; k <= w.points; ++k) {
        const auto c = indexed.extractPoint(k * w.spacing);
        got.push_back(PtXY{c.x, c.y});
        distance.push_back(static_cast<long double>(k) * w.spacing);
    }
    reportListError(state, w, got, distance);
}

void BuildEqPtListc_Boost(benchmark::State &state)
{
    const PointList w = pointList(static_cast<int>(state.range(0)));
    BgLine line;
    for (const PtXY &p : w.line) line.push_back(BgPoint(p.x, p.y));
    bg::model::multi_point<BgPoint> out;
    for (auto _ : state) {
        out.clear();
        bg::line_interpolate(line, w.spacing, out);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(out.size()));
    std::vector<PtXY> got;
    std::vector<long double> distance;
    for (std::size_t k = 0; k < out.size(); ++k) {
        got.push_back(PtXY{out[k].x(), out[k].y()});
        distance.push_back(static_cast<long double>(k + 1) * w.spacing);
    }
    reportListError(state, w, got, distance);
}

BENCHMARK(BuildEqPtListc_glyphline)->Arg(1000)->Arg(10000)->Arg(100000);
BENCHMARK(BuildEqPtListc_Boost)->Arg(1000)->Arg(10000)->Arg(100000);
// Each point walks from the start of the line, so the time per point grows
// with the line: a few runs are enough, and 100,000 points would take
// minutes.
BENCHMARK(BuildEqPtListc_GEOS)->Arg(1000);
BENCHMARK(BuildEqPtListc_GEOS)->Arg(10000)->Iterations(2);

// ---- chaining -----------------------------------------------------------------------------

void SortPolys_glyphline(benchmark::State &state)
{
    const auto input = benchdata::shuffledChain(static_cast<int>(state.range(0)), 42);
    std::vector<SegXY> segs, work(input.size());
    for (auto _ : state) {
        state.PauseTiming();
        segs = input;
        state.ResumeTiming();
        glyphline::SortPolys(1.0, static_cast<std::int32_t>(segs.size()), segs.data(), work.data());
        benchmark::DoNotOptimize(segs.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void SortPolys_GEOS(benchmark::State &state)
{
    const auto input = benchdata::shuffledChain(static_cast<int>(state.range(0)), 42);
    auto factory = geos::geom::GeometryFactory::create();
    std::vector<std::unique_ptr<geos::geom::LineString>> lines;
    for (std::size_t i = 1; i < input.size(); ++i) {
        auto seq = std::make_unique<geos::geom::CoordinateArraySequence>();
        seq->add(geos::geom::Coordinate(input[i].x1, input[i].y1));
        seq->add(geos::geom::Coordinate(input[i].x2, input[i].y2));
        lines.push_back(factory->createLineString(std::move(seq)));
    }
    for (auto _ : state) {
        geos::operation::linemerge::LineMerger merger;
        for (const auto &l : lines) merger.add(l.get());
        benchmark::DoNotOptimize(merger.getMergedLineStrings());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(SortPolys_glyphline)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(SortPolys_GEOS)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// ---- great circle ------------------------------------------------------------------------

std::vector<std::array<double, 4>> positions()
{
    std::mt19937_64 rng(99);
    std::uniform_real_distribution<double> lon(-180, 180), lat(-80, 80);
    std::vector<std::array<double, 4>> v(1000);
    for (auto &p : v) p = {lon(rng), lat(rng), lon(rng), lat(rng)};
    return v;
}

// GeographicLib on a sphere is accurate to a few units in the last place;
// its results are the reference for the accuracy columns of both sides.
const GeographicLib::Geodesic &referenceSphere()
{
    static const GeographicLib::Geodesic sphere(6371000.0, 0.0);
    return sphere;
}

// Difference of two courses in degrees, across north.
double courseDifference(double a, double b)
{
    const double d = std::fabs(std::fmod(a - b, 360.0));
    return std::min(d, 360 - d);
}

void reportCourseError(benchmark::State &state, double (*course)(const std::array<double, 4> &))
{
    double worst = 0;
    for (const auto &p : positions()) {
        double azi1, azi2;
        referenceSphere().Inverse(p[1], p[0], p[3], p[2], azi1, azi2);
        worst = std::max(worst, courseDifference(course(p), azi1));
    }
    state.counters["max_err"] = worst;  // degrees
}

void sphGetbrg_glyphline(benchmark::State &state)
{
    const auto pos = positions();
    for (auto _ : state)
        for (const auto &p : pos) benchmark::DoNotOptimize(glyphline::sphGetbrg(p[0], p[1], p[2], p[3]));
    state.SetItemsProcessed(state.iterations() * 1000);
    reportCourseError(state, [](const std::array<double, 4> &p) { return glyphline::sphGetbrg(p[0], p[1], p[2], p[3]); });
}

void sphGetbrg_GeographicLib(benchmark::State &state)
{
    const auto pos = positions();
    const GeographicLib::Geodesic sphere(6371000.0, 0.0);
    for (auto _ : state)
        for (const auto &p : pos) {
            double azi1, azi2;
            sphere.Inverse(p[1], p[0], p[3], p[2], azi1, azi2);
            benchmark::DoNotOptimize(azi1);
        }
    state.SetItemsProcessed(state.iterations() * 1000);
    state.counters["max_err"] = 0;  // the reference itself
}

void sphGetpt_glyphline(benchmark::State &state)
{
    const auto pos = positions();
    const double rad = 3.141592653589793 / 180;
    for (auto _ : state)
        for (const auto &p : pos) {
            double lon, lat;
            glyphline::sphGetpt(-p[0] * rad, p[1] * rad, p[3] * rad / 2, p[2] * rad, &lon, &lat);
            benchmark::DoNotOptimize(lat);
        }
    state.SetItemsProcessed(state.iterations() * 1000);
    // Largest difference from GeographicLib's destination, in degrees of
    // latitude or longitude (longitudes turned eastward-positive).
    const double metresPerDegree = 6371000.0 * 3.141592653589793 / 180;
    double worst = 0;
    for (const auto &p : pos) {
        double lon, lat, lat2, lon2;
        glyphline::sphGetpt(-p[0] * rad, p[1] * rad, p[3] * rad / 2, p[2] * rad, &lon, &lat);
        referenceSphere().Direct(p[1], p[0], p[2], p[3] / 2 * metresPerDegree, lat2, lon2);
        worst = std::max({worst, std::fabs(lat / rad - lat2), courseDifference(-lon / rad, lon2)});
    }
    state.counters["max_err"] = worst;
}

void sphGetpt_GeographicLib(benchmark::State &state)
{
    const auto pos = positions();
    const GeographicLib::Geodesic sphere(6371000.0, 0.0);
    const double metresPerDegree = 6371000.0 * 3.141592653589793 / 180;
    for (auto _ : state)
        for (const auto &p : pos) {
            double lat2, lon2;
            sphere.Direct(p[1], p[0], p[2], p[3] / 2 * metresPerDegree, lat2, lon2);
            benchmark::DoNotOptimize(lat2);
        }
    state.SetItemsProcessed(state.iterations() * 1000);
    state.counters["max_err"] = 0;  // the reference itself
}

BENCHMARK(sphGetbrg_glyphline);
BENCHMARK(sphGetbrg_GeographicLib);
BENCHMARK(sphGetpt_glyphline);
BENCHMARK(sphGetpt_GeographicLib);

// ---- Bezier sampling -------------------------------------------------------------------------

constexpr std::int32_t kBezierSteps = 500;

// The curve at u = 0, du, du + du, ... (u accumulated in double, as both
// sides do) while u <= 1, by de Casteljau's construction in long double.
std::vector<std::array<long double, 2>> exactBezier(const std::vector<PtXY> &cp)
{
    std::vector<std::array<long double, 2>> pts;
    const double du = 1.0 / kBezierSteps;
    std::vector<long double> x(cp.size()), y(cp.size());
    for (double u = 0; u <= 1.0; u += du) {
        for (std::size_t i = 0; i < cp.size(); ++i) x[i] = cp[i].x, y[i] = cp[i].y;
        const long double lu = u;
        for (std::size_t r = cp.size() - 1; r > 0; --r)
            for (std::size_t i = 0; i < r; ++i) {
                x[i] = (1 - lu) * x[i] + lu * x[i + 1];
                y[i] = (1 - lu) * y[i] + lu * y[i + 1];
            }
        pts.push_back({x[0], y[0]});
    }
    return pts;
}

void doBezier_glyphline(benchmark::State &state)
{
    const auto ncp = static_cast<std::int32_t>(state.range(0));
    const auto cp = benchdata::randomWalk(ncp, 10.0, 5);
    auto module = std::make_unique<glyphline::ModuleState>();
    std::vector<PtXY> out(kBezierSteps + 200);
    for (auto _ : state) {
        std::int32_t n = 0, status = 0;
        double maxTurn, minDir = 1000, maxDir = -1000, runBend;
        glyphline::doBezier(*module, kBezierSteps, &n, out.data(), ncp, cp.data(), &maxTurn, &minDir, &maxDir,
                            &runBend, &status);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * (kBezierSteps + 1));  // per sample
    // Largest distance of the samples from the exact curve at the same
    // parameters (de Casteljau in long double). A call drops samples that
    // repeat the last one within 0.0001, so it is compared sample by sample
    // only when none was dropped.
    std::int32_t n = 0, status = 0;
    double maxTurn, minDir = 1000, maxDir = -1000, runBend;
    glyphline::doBezier(*module, kBezierSteps, &n, out.data(), ncp, cp.data(), &maxTurn, &minDir, &maxDir, &runBend,
                        &status);
    const auto exact = exactBezier(cp);
    if (static_cast<std::size_t>(n) < exact.size()) state.SkipWithError("samples were dropped");
    double worst = 0;
    for (std::size_t s = 0; s < exact.size(); ++s)
        worst = std::max(worst, static_cast<double>(std::hypot(out[s].x - exact[s][0], out[s].y - exact[s][1])));
    state.counters["max_err"] = worst;
}

// The same curve at the same parameters by repeated linear interpolation.
void doBezier_deCasteljau(benchmark::State &state)
{
    const auto ncp = static_cast<std::size_t>(state.range(0));
    const auto cp = benchdata::randomWalk(static_cast<int>(ncp), 10.0, 5);
    std::vector<double> x(ncp), y(ncp);
    std::vector<PtXY> out(kBezierSteps + 1);
    const double du = 1.0 / kBezierSteps;
    for (auto _ : state) {
        double u = 0;
        for (int s = 0; s <= kBezierSteps && u <= 1.0; ++s, u += du) {
            for (std::size_t i = 0; i < ncp; ++i) x[i] = cp[i].x, y[i] = cp[i].y;
            for (std::size_t r = ncp - 1; r > 0; --r)
                for (std::size_t i = 0; i < r; ++i) {
                    x[i] = (1 - u) * x[i] + u * x[i + 1];
                    y[i] = (1 - u) * y[i] + u * y[i + 1];
                }
            out[static_cast<std::size_t>(s)] = PtXY{x[0], y[0]};
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * (kBezierSteps + 1));
    const auto exact = exactBezier(cp);
    double worst = 0;
    for (std::size_t s = 0; s < exact.size(); ++s)
        worst = std::max(worst, static_cast<double>(std::hypot(out[s].x - exact[s][0], out[s].y - exact[s][1])));
    state.counters["max_err"] = worst;
}

BENCHMARK(doBezier_glyphline)->Arg(10)->Arg(50)->Arg(170)->Unit(benchmark::kMicrosecond);
BENCHMARK(doBezier_deCasteljau)->Arg(10)->Arg(50)->Arg(170)->Unit(benchmark::kMicrosecond);

}  // namespace
