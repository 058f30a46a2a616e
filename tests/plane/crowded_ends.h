// Segments whose ends are drawn from a few points, so that many ends meet at
// each: the lookups that pick one of many coinciding ends, and grid buckets
// crowded far beyond their usual handful of entries.
#pragma once

#include <cstddef>
#include <random>
#include <vector>

#include "glyphline.h"

namespace crowded {

enum class Spread {
    withinTolerances,  // the points a few tolerances apart: one or two cells
    clusterAndFarOut,  // a cluster near 0 and a few points near 1e200
    acrossCells,       // points many cells apart
};

// n segments between `points` points (some ends nudged to just inside or
// just outside the tolerance, some segments from a point to itself).
inline std::vector<SegXY> segments(std::mt19937_64 &rng, double tol, Spread spread, int points, int n)
{
    std::uniform_real_distribution<double> unit(0, 1);
    std::vector<PtXY> pool;
    for (int i = 0; i < points; ++i) {
        double reach = spread == Spread::withinTolerances ? 4 * tol : 1000 * tol;
        if (spread == Spread::clusterAndFarOut && i % 5 == 4) reach = 1e200;
        pool.push_back(PtXY{(unit(rng) - 0.5) * reach, (unit(rng) - 0.5) * reach});
    }
    auto end = [&] {
        PtXY p = pool[static_cast<std::size_t>(unit(rng) * static_cast<double>(points))];
        const double u = unit(rng);
        if (u < 0.1) p.x += 0.6 * tol * (unit(rng) < 0.5 ? -1 : 1);        // coincides
        else if (u < 0.2) p.y += 1.4 * tol * (unit(rng) < 0.5 ? -1 : 1);   // does not
        return p;
    };
    std::vector<SegXY> segs;
    for (int i = 0; i < n; ++i) {
        const PtXY a = end(), b = end();
        segs.push_back(SegXY{a.x, a.y, b.x, b.y});
    }
    return segs;
}

}  // namespace crowded
