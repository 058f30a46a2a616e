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

#include "curve/bezier.h"
#include "inputs.h"
#include "module_state.h"
#include "plane/chain.h"
#include "plane/intersect.h"
#include "ptlist/eqptlist.h"
#include "sphere/greatcircle.h"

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

void LineInters_glyphline(benchmark::State &state)
{
    const auto pairs = segmentPairs();
    for (auto _ : state)
        for (const auto &p : pairs) {
            double x, y;
            benchmark::DoNotOptimize(glyphline::LineInters(p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], 1, &x, &y));
        }
    state.SetItemsProcessed(state.iterations() * 1000);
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
}

BENCHMARK(LineInters_glyphline);
BENCHMARK(LineInters_GEOS);
BENCHMARK(LineInters_Boost);

// ---- points along a line -------------------------------------------------------------

// A random-walk line and a spacing of about two points per vertex. The
// library stops at 20000 points; the peers are asked for the same points.
struct Walk {
    std::vector<PtXY> line;
    double spacing;
    int points;
};

Walk walk(int vertices)
{
    Walk w{benchdata::randomWalk(vertices, 1.0, 77), 0, 0};
    double length = 0;
    for (std::size_t i = 1; i < w.line.size(); ++i)
        length += std::hypot(w.line[i].x - w.line[i - 1].x, w.line[i].y - w.line[i - 1].y);
    w.spacing = length / (2.0 * vertices);
    w.points = std::min(20000, static_cast<int>(length / w.spacing));
    return w;
}

void BuildEqPtListc_glyphline(benchmark::State &state)
{
    const Walk w = walk(static_cast<int>(state.range(0)));
    std::vector<double> x(20000), y(20000);
    std::int32_t n = 0;
    for (auto _ : state) {
        glyphline::BuildEqPtListc(w.line.data(), static_cast<std::int32_t>(w.line.size()), x.data(), y.data(),
                                  w.spacing, &n);
        benchmark::DoNotOptimize(x.data());
    }
    state.SetItemsProcessed(state.iterations() * std::min(n, 20000));
}

void BuildEqPtListc_GEOS(benchmark::State &state)
{
    const Walk w = walk(static_cast<int>(state.range(0)));
    auto factory = geos::geom::GeometryFactory::create();
    auto seq = std::make_unique<geos::geom::CoordinateArraySequence>();
    for (const PtXY &p : w.line) seq->add(geos::geom::Coordinate(p.x, p.y));
    auto line = factory->createLineString(std::move(seq));
    geos::linearref::LengthIndexedLine indexed(line.get());
    for (auto _ : state)
        for (int k = 0; k < w.points; ++k) benchmark::DoNotOptimize(indexed.extractPoint(k * w.spacing));
    state.SetItemsProcessed(state.iterations() * w.points);
}

void BuildEqPtListc_Boost(benchmark::State &state)
{
    const Walk w = walk(static_cast<int>(state.range(0)));
    BgLine line;
    for (const PtXY &p : w.line) line.push_back(BgPoint(p.x, p.y));
    bg::model::multi_point<BgPoint> out;
    for (auto _ : state) {
        out.clear();
        bg::line_interpolate(line, w.spacing, out);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(out.size()));
}

BENCHMARK(BuildEqPtListc_glyphline)->Arg(1000)->Arg(100000);
BENCHMARK(BuildEqPtListc_Boost)->Arg(1000)->Arg(100000);
// Each point walks from the start of the line: a few runs are enough.
BENCHMARK(BuildEqPtListc_GEOS)->Arg(1000);
BENCHMARK(BuildEqPtListc_GEOS)->Arg(100000)->Iterations(2);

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

void sphGetbrg_glyphline(benchmark::State &state)
{
    const auto pos = positions();
    for (auto _ : state)
        for (const auto &p : pos) benchmark::DoNotOptimize(glyphline::sphGetbrg(p[0], p[1], p[2], p[3]));
    state.SetItemsProcessed(state.iterations() * 1000);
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
}

BENCHMARK(sphGetbrg_glyphline);
BENCHMARK(sphGetbrg_GeographicLib);
BENCHMARK(sphGetpt_glyphline);
BENCHMARK(sphGetpt_GeographicLib);

// ---- Bezier sampling -------------------------------------------------------------------------

constexpr std::int32_t kBezierSteps = 500;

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
}

BENCHMARK(doBezier_glyphline)->Arg(10)->Arg(50)->Arg(170)->Unit(benchmark::kMicrosecond);
BENCHMARK(doBezier_deCasteljau)->Arg(10)->Arg(50)->Arg(170)->Unit(benchmark::kMicrosecond);

}  // namespace
