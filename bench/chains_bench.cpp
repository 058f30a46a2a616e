// All lines and rings of a set of loose segments: allChains beside GEOS's
// LineMerger, on the same segments. Named Chains/<side>/<segments>, so that
// bench/chains_report.py (not report.py) reads them.
#include <benchmark/benchmark.h>

#include <geos/geom/CoordinateArraySequence.h>
#include <geos/geom/GeometryFactory.h>
#include <geos/geom/LineString.h>
#include <geos/operation/linemerge/LineMerger.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <random>
#include <vector>

#include "glyphline.h"
#include <glyphline/chains.hpp>

namespace {

// n segments of lines (random walks) and rings (wobbly circles) of 50 to 500
// segments each, steps about 1 unit, scattered over a square about as dense
// as contour lines of a map sheet; shuffled, half of them reversed.
std::vector<SegXY> linesAndRings(std::size_t n, std::uint64_t seed)
{
    std::mt19937_64 rng(seed);
    std::uniform_real_distribution<double> unit(0, 1);
    // The area is 16n square units, so the density stays at one segment per 16 square units for
    // every size: n = 10000 gives a side of 400.
    const double side = 4 * std::sqrt(static_cast<double>(n));
    std::vector<SegXY> segs;
    segs.reserve(n);
    while (segs.size() < n) {
        // The draw gives 50 to 500, and the cap by what is left makes the total come out at
        // exactly n, so the last chain can be shorter: with 9980 of 10000 done, k is at most 20.
        const std::size_t k = std::min<std::size_t>(n - segs.size(), 50 + static_cast<std::size_t>(unit(rng) * 451));
        const double ox = unit(rng) * side, oy = unit(rng) * side;
        std::vector<PtXY> pts;
        if (k >= 3 && unit(rng) < 0.3) {
            // A circumference of k units split into k steps keeps each step near 1, as in the
            // walks; k = 100 gives a radius of about 15.9.
            const double r = static_cast<double>(k) / (2 * M_PI);
            for (std::size_t i = 0; i < k; ++i) {
                const double a = 2 * M_PI * static_cast<double>(i) / static_cast<double>(k);
                const double rr = r * (1 + 0.1 * (unit(rng) - 0.5));
                pts.push_back(PtXY{ox + rr * std::cos(a), oy + rr * std::sin(a)});
            }
            // The first point is copied, not computed again at the full angle, because a new
            // wobble would give another radius and leave the ring open.
            pts.push_back(pts.front());
        } else {
            double x = ox, y = oy, heading = unit(rng) * 2 * M_PI;
            pts.push_back(PtXY{x, y});
            for (std::size_t i = 0; i < k; ++i) {
                // The heading turns by at most 0.4 radians a step, so the walk bends gradually
                // instead of jumping about.
                heading += (unit(rng) - 0.5) * 0.8;
                x += std::cos(heading);
                y += std::sin(heading);
                pts.push_back(PtXY{x, y});
            }
        }
        // Both branches leave k + 1 points, hence k segments, which the count in the outer loop
        // relies on.
        for (std::size_t i = 1; i < pts.size(); ++i) segs.push_back(SegXY{pts[i - 1].x, pts[i - 1].y, pts[i].x, pts[i].y});
    }
    for (SegXY &s : segs)
        if (rng() % 2) s = SegXY{s.x2, s.y2, s.x1, s.y1};
    std::shuffle(segs.begin(), segs.end(), rng);
    return segs;
}

// One input per size, shared by both sides.
const std::vector<SegXY> &input(std::size_t n)
{
    // References handed out stay valid while other sizes are added, since a std::map does not move
    // its elements.
    static std::map<std::size_t, std::vector<SegXY>> cache;
    auto it = cache.find(n);
    if (it == cache.end()) it = cache.emplace(n, linesAndRings(n, 2024)).first;
    return it->second;
}

void Chains_glyphline(benchmark::State &state)
{
    const auto &segs = input(static_cast<std::size_t>(state.range(0)));
    std::size_t chains = 0;
    for (auto _ : state) {
        auto result = glyphline::allChains(segs, 1.0);
        chains = result.size();
        benchmark::DoNotOptimize(result.data());
    }
    state.counters["chains"] = static_cast<double>(chains);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void Chains_LineMerger(benchmark::State &state)
{
    const auto &segs = input(static_cast<std::size_t>(state.range(0)));
    auto factory = geos::geom::GeometryFactory::create();
    // The merger is given raw pointers to these lines, so they must outlive it; building them here
    // also keeps the conversion out of the timed loop.
    std::vector<std::unique_ptr<geos::geom::LineString>> lines;
    lines.reserve(segs.size());
    for (const SegXY &s : segs) {
        auto seq = std::make_unique<geos::geom::CoordinateArraySequence>();
        seq->add(geos::geom::Coordinate(s.x1, s.y1));
        seq->add(geos::geom::Coordinate(s.x2, s.y2));
        lines.push_back(factory->createLineString(std::move(seq)));
    }
    std::size_t chains = 0;
    for (auto _ : state) {
        // A merger accumulates what is added to it, so each iteration needs a new one, and the
        // time includes adding the lines.
        geos::operation::linemerge::LineMerger merger;
        for (const auto &l : lines) merger.add(l.get());
        auto merged = merger.getMergedLineStrings();
        chains = merged.size();
        benchmark::DoNotOptimize(merged.data());
    }
    state.counters["chains"] = static_cast<double>(chains);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

}  // namespace

BENCHMARK(Chains_glyphline)->Name("Chains/glyphline")->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(Chains_LineMerger)->Name("Chains/LineMerger")->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
// The largest size runs a fixed two iterations instead of a count chosen from the measured time.
BENCHMARK(Chains_LineMerger)->Name("Chains/LineMerger")->Arg(1000000)->Iterations(2)->Unit(benchmark::kMillisecond);
