#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "inputs.h"
#include <glyphline/module_state.hpp>
#include <glyphline/point_lists.hpp>

namespace {

// A random-walk line of range(0) vertices and a spacing that gives about
// range(1) / 10 points per vertex. The output cap (20000 points) ends long
// dense lines early; items counted are the vertices walked plus the points
// placed, the work the walk does.
struct ListInput {
    std::vector<PtXY> line;
    std::vector<double> along;  // length from the start to each vertex
    double spacing;
};

ListInput listInput(const benchmark::State &state)
{
    ListInput in{benchdata::randomWalk(static_cast<int>(state.range(0)), 1.0, 7), {0.0}, 0};
    for (std::size_t i = 1; i < in.line.size(); ++i)
        in.along.push_back(in.along.back() +
                           std::hypot(in.line[i].x - in.line[i - 1].x, in.line[i].y - in.line[i - 1].y));
    const double perVertex = static_cast<double>(state.range(1)) / 10;
    in.spacing = in.along.back() / (static_cast<double>(in.line.size()) * perVertex);
    return in;
}

// Vertices the walk passed before it placed its last point, plus the points.
std::int64_t walked(const ListInput &in, std::int32_t points)
{
    const double reach = static_cast<double>(points) * in.spacing;
    const auto vertices = std::lower_bound(in.along.begin(), in.along.end(), reach) - in.along.begin();
    return static_cast<std::int64_t>(vertices) + points;
}

void BM_BuildEqPtListc(benchmark::State &state)
{
    const ListInput in = listInput(state);
    std::vector<double> x(20000), y(20000);
    std::int32_t n = 0;
    for (auto _ : state) {
        glyphline::BuildEqPtListc(in.line.data(), static_cast<std::int32_t>(in.line.size()), x.data(), y.data(),
                                  in.spacing, &n);
        benchmark::DoNotOptimize(x.data());
    }
    state.counters["points"] = n;
    state.SetItemsProcessed(state.iterations() * walked(in, n));
}

void BM_BuildEqPtListv(benchmark::State &state)
{
    const ListInput in = listInput(state);
    std::vector<double> x(20000), y(20000);
    auto module = std::make_unique<glyphline::ModuleState>();
    std::int32_t n = 0;
    for (auto _ : state) {
        glyphline::BuildEqPtListv(*module, in.line.data(), static_cast<std::int32_t>(in.line.size()), x.data(),
                                  y.data(), in.spacing, &n, 1.0, 1);
        benchmark::DoNotOptimize(x.data());
    }
    state.counters["points"] = n;
    state.SetItemsProcessed(state.iterations() * walked(in, n));
}

// {vertices, points per vertex x 10}
void listArgs(benchmark::internal::Benchmark *b)
{
    for (int vertices : {1000, 100000})
        for (int density : {20, 2}) b->Args({vertices, density});
    b->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_BuildEqPtListc)->Apply(listArgs);
BENCHMARK(BM_BuildEqPtListv)->Apply(listArgs);

}  // namespace
