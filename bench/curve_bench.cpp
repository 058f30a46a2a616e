/*
 * Times two implementations of one Bezier sampling routine, the library's and the reference's, on
 * identical control points. Both share a signature, so one template takes the function as a
 * compile-time argument and gives either side the same set-up and loop. A common list of arguments
 * keeps the two comparable size by size.
 */
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

#include <glyphline/smooth.hpp>
#include "curve/bezier_reference.h"
#include "inputs.h"

namespace {

using Sampler = void (*)(glyphline::ModuleState &, std::int32_t, std::int32_t *, PtXY *, std::int32_t, const PtXY *,
                         double *, double *, double *, double *, std::int32_t *);

// Control polygons of a jagged contour: a random walk of ncp vertices.
template <Sampler Sample>
void runBezier(benchmark::State &state)
{
    const auto ncp = static_cast<int>(state.range(0));
    const auto steps = static_cast<std::int32_t>(state.range(1));
    const auto cp = benchdata::randomWalk(ncp, 10.0, 99);
    auto module = std::make_unique<glyphline::ModuleState>();
    std::vector<PtXY> out(static_cast<std::size_t>(steps) + 200);
    for (auto _ : state) {
        std::int32_t n = 0, status = 0;
        // Set again for each call, so no iteration starts from the extremes of the one before.
        double maxTurn, minDir = 1000, maxDir = -1000, runBend;
        Sample(*module, steps, &n, out.data(), ncp, cp.data(), &maxTurn, &minDir, &maxDir, &runBend, &status);
        benchmark::DoNotOptimize(n);
        benchmark::DoNotOptimize(out.data());
    }
    // Per sample.
    state.SetItemsProcessed(state.iterations() * (steps + 1));
}

void BM_doBezier(benchmark::State &s) { runBezier<glyphline::doBezier>(s); }
void BM_doBezierReference(benchmark::State &s) { runBezier<reference::doBezier>(s); }

void bezierArgs(benchmark::internal::Benchmark *b)
{
    // Six runs per side; runBezier reads the first of each pair as ncp and the second as steps.
    for (int ncp : {10, 50, 170})
        for (int steps : {200, 2000}) b->Args({ncp, steps});
    b->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_doBezier)->Apply(bezierArgs);
BENCHMARK(BM_doBezierReference)->Apply(bezierArgs);

}  // namespace
