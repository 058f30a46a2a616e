// One chaining case drawn from fuzz input, shared by the SortPolys and the
// all-chains harnesses (one seed corpus serves both): segments whose ends
// come from a small pool of points, so that many meet, some moved by up to
// 0.002, and a scale of every kind.
#pragma once

#include <vector>

#include "fuzz_input.h"

namespace fuzzinput {

struct ChainCase {
    double scale;
    std::vector<SegXY> segs;
    double fill;  // what the caller's work array holds beforehand
};

inline ChainCase chainCase(FuzzedDataProvider &in)
{
    ChainCase c;
    c.scale = in.ConsumeBool() ? 1.0 : anyDouble(in);
    // Up to 300 segments, the smaller counts drawn more often (half of the
    // cases have 37 or fewer, one in five 150 or more): the step-by-step
    // form and the grid-free chains compare every segment with every
    // other, so one case of 300 costs as much as a hundred of 30, and small
    // cases reach most paths. Above 256 segments the grid sorts its buckets
    // in two rounds.
    const int root = in.ConsumeIntegralInRange<int>(0, 300);
    const int n = root * root / 300 * root / 300;
    std::vector<PtXY> pool(static_cast<std::size_t>(in.ConsumeIntegralInRange<int>(1, 40)));
    for (PtXY &p : pool) p = anyPoint(in);
    auto end = [&] {
        PtXY p = pool[in.ConsumeIntegralInRange<std::size_t>(0, pool.size() - 1)];
        if (in.ConsumeIntegralInRange<int>(0, 4) == 0) p.x += in.ConsumeFloatingPointInRange<double>(-0.002, 0.002);
        return p;
    };
    c.segs.resize(static_cast<std::size_t>(n));
    for (SegXY &s : c.segs) {
        const PtXY a = end(), b = end();
        s = SegXY{a.x, a.y, b.x, b.y};
    }
    c.fill = anyDouble(in);
    return c;
}

}  // namespace fuzzinput
