// Segment chaining transcribed step by step, comparing every segment with
// every other. The library's SortPolys must give exactly these results; the
// tests and the benchmark compare against it. The one change to the steps as
// first defined is the start of a closed ring (marked below), which the
// library makes too.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "glyphline.h"

namespace reference {

inline void SortPolys(double scale, std::int32_t count, SegXY *segs, SegXY *work)
{
    if (count <= 1) return;
    const double tolC = 1 / (1000 * scale);
    auto co = [tolC](double px, double py, double qx, double qy) {
        return std::fabs(px - qx) < tolC && std::fabs(py - qy) < tolC;
    };
    std::vector<std::int32_t> flagStore(static_cast<std::size_t>(count) + 1, 0);
    std::int32_t *const flag = flagStore.data();  // indexed by the 1-based segment numbers
    bool started = false;

    for (std::int32_t i = 1; i <= count - 1; ++i) {
        std::int32_t startLink = 0, endLink = 0;  // 0: none recorded
        for (std::int32_t j = 1; j <= count - 1; ++j) {
            if (j == i) continue;
            const SegXY &a = segs[i], &b = segs[j];
            if ((startLink == 0 && co(a.x1, a.y1, b.x1, b.y1)) || co(a.x1, a.y1, b.x2, b.y2)) {
                startLink = j;
                continue;
            }
            if ((endLink == 0 && co(a.x2, a.y2, b.x2, b.y2)) || co(a.x2, a.y2, b.x1, b.y1)) endLink = j;
        }
        if (startLink == 0 || endLink == 0) {
            flag[i] = 1;
            if (startLink == 0)
                work[1] = segs[i];
            else
                work[1] = SegXY{segs[i].x2, segs[i].y2, segs[i].x1, segs[i].y1};
            started = true;
            break;
        }
    }
    // Changed: with no free end the chain starts with segment 1 as given
    // (first defined: from whatever the caller left in work[1], unflagged).
    if (!started) {
        flag[1] = 1;
        work[1] = segs[1];
    }

    // The scan for the next segment passes over flagged ones; it starts at
    // the lowest unflagged one, as the flagged ones before it are passed
    // over anyway.
    std::int32_t lowest = 1;
    for (std::int32_t m = 1; m <= count - 2; ++m) {
        work[m + 1].x1 = 0;
        while (lowest <= count - 1 && flag[lowest]) ++lowest;
        for (std::int32_t k = lowest; k <= count - 1; ++k) {
            if (flag[k]) continue;
            if (co(work[m].x2, work[m].y2, segs[k].x1, segs[k].y1)) {
                work[m + 1] = segs[k];
                flag[k] = 1;
                break;
            }
            if (co(work[m].x2, work[m].y2, segs[k].x2, segs[k].y2)) {
                work[m + 1] = SegXY{segs[k].x2, segs[k].y2, segs[k].x1, segs[k].y1};
                flag[k] = 1;
                break;
            }
        }
    }

    for (std::int32_t m = 1; m <= count - 1; ++m) segs[m] = work[m];
}

}  // namespace reference
