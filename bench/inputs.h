// Seeded inputs shared by the benchmarks.
#pragma once

#include <algorithm>
#include <random>
#include <vector>

#include "glyphline.h"

namespace benchdata {

// n segments of one random-walk chain (steps about 1 unit), a third of them
// reversed, shuffled; entry 0 is the unused slot.
inline std::vector<SegXY> shuffledChain(int n, std::uint64_t seed)
{
    std::mt19937_64 rng(seed);
    std::uniform_real_distribution<double> step(-1, 1);
    std::vector<SegXY> segs(static_cast<std::size_t>(n) + 1, SegXY{0, 0, 0, 0});
    double x = 0, y = 0;
    for (int i = 1; i <= n; ++i) {
        const double nx = x + step(rng), ny = y + step(rng);
        segs[i] = SegXY{x, y, nx, ny};
        if (rng() % 3 == 0) segs[i] = SegXY{nx, ny, x, y};
        x = nx;
        y = ny;
    }
    std::shuffle(segs.begin() + 1, segs.end(), rng);
    return segs;
}

// A random-walk polyline of n vertices with steps of about `step` units.
inline std::vector<PtXY> randomWalk(int n, double step, std::uint64_t seed)
{
    std::mt19937_64 rng(seed);
    std::uniform_real_distribution<double> d(-step, step);
    std::vector<PtXY> pts(static_cast<std::size_t>(n));
    double x = 0, y = 0;
    for (auto &p : pts) {
        p = PtXY{x, y};
        x += d(rng);
        y += d(rng);
    }
    return pts;
}

}  // namespace benchdata
