/*
 * Times segment intersection and chain sorting, the latter beside a reference sort with the same
 * signature. The input seeds are fixed, so separate runs measure the same data. Both sorts share
 * one template, which restores the shuffled input before every pass because sorting overwrites its
 * array.
 */
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "inputs.h"
#include <glyphline/chains.hpp>
#include "plane/chain_reference.h"
#include <glyphline/plane.hpp>

namespace {

struct SegmentPair {
    double c[8];
};

std::vector<SegmentPair> randomPairs(std::size_t n)
{
    std::mt19937_64 rng(1234);
    std::uniform_real_distribution<double> d(-100, 100);
    std::vector<SegmentPair> pairs(n);
    for (auto &p : pairs)
        for (double &v : p.c) v = d(rng);
    return pairs;
}

void BM_LineInters(benchmark::State &state)
{
    const auto pairs = randomPairs(1000);
    const auto mode = static_cast<std::int32_t>(state.range(0));
    for (auto _ : state) {
        for (const auto &p : pairs) {
            // Reset for each pair: LineInters leaves both untouched for some results, such as
            // parallel lines in mode 0.
            double x = 0, y = 0;
            benchmark::DoNotOptimize(
                glyphline::LineInters(p.c[0], p.c[1], p.c[2], p.c[3], p.c[4], p.c[5], p.c[6], p.c[7], mode, &x, &y));
            benchmark::DoNotOptimize(x);
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(pairs.size()));
}
// Mode 0 intersects infinite lines, mode 1 bounded segments.
BENCHMARK(BM_LineInters)->Arg(0)->Arg(1);

template <void (*Sort)(double, std::int32_t, SegXY *, SegXY *)>
void runSortPolys(benchmark::State &state)
{
    const int n = static_cast<int>(state.range(0));
    const auto input = benchdata::shuffledChain(n, 42);
    std::vector<SegXY> segs, work(input.size());
    for (auto _ : state) {
        state.PauseTiming();
        segs = input;
        state.ResumeTiming();
        // The count is the whole array, because SortPolys takes entries 1 .. count-1 as segments
        // and skips entry 0.
        Sort(1.0, static_cast<std::int32_t>(segs.size()), segs.data(), work.data());
        benchmark::DoNotOptimize(segs.data());
    }
    state.SetItemsProcessed(state.iterations() * n);
}

// Gives the library sort the exact function type that the template parameter takes.
void fastSort(double s, std::int32_t c, SegXY *a, SegXY *b) { glyphline::SortPolys(s, c, a, b); }

void BM_SortPolys(benchmark::State &state) { runSortPolys<fastSort>(state); }
void BM_SortPolysReference(benchmark::State &state) { runSortPolys<reference::SortPolys>(state); }

BENCHMARK(BM_SortPolys)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
// The full comparison is quadratic: one pass is enough to show the ratio.
BENCHMARK(BM_SortPolysReference)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortPolysReference)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
