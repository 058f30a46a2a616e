#include "ptlist/point_lists.h"

#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>

#include "ptlist/walk.h"

namespace glyphline {

namespace {

// Nothing stored but the latest point: enough to count a list.
struct CountOut {
    PtXY latest{};
    void put(std::size_t, const PtXY &q, std::size_t, double) { latest = q; }
    bool equals(std::size_t, const PtXY &p) const { return latest.x == p.x && latest.y == p.y; }
};

// A vector of points, and their places when asked for.
struct VectorOut {
    std::vector<PtXY> &points;
    std::vector<PointPlace> *places;
    void put(std::size_t, const PtXY &q, std::size_t segment, double t)
    {
        points.push_back(q);
        if (places) places->push_back(PointPlace{segment, t});
    }
    bool equals(std::size_t slot, const PtXY &p) const { return points[slot].x == p.x && points[slot].y == p.y; }
};

// The uncapped lists' turn store.
struct VectorTurns {
    std::vector<double> turns;  // slot 3 first
    void set(std::size_t, double d) { turns.push_back(d); }
    double get(std::int64_t slot) const { return turns[static_cast<std::size_t>(slot - 3)]; }
};

// The walk's cap for a list of at most maxPoints points: it stops once the
// points placed (first vertex included) exceed maxPoints.
std::size_t capFor(std::size_t maxPoints)
{
    return maxPoints < std::numeric_limits<std::size_t>::max() ? maxPoints + 1 : maxPoints;
}

[[noreturn]] void tooMany(const char *what, std::size_t maxPoints)
{
    throw std::length_error(std::string(what) + ": the list would hold more than " + std::to_string(maxPoints) +
                            " points");
}

// How many points equalPoints gives, counted by the same walk without
// storing them; throws when more than maxPoints.
std::size_t countEqual(const PtXY *line, std::size_t nLine, double spacing, std::size_t maxPoints,
                       const char *what)
{
    CountOut counter;
    std::size_t n = 0;
    if (!ptwalk::buildEqual(line, nLine, spacing, capFor(maxPoints), counter, &n) || n > maxPoints)
        tooMany(what, maxPoints);
    return n;
}

}  // namespace

std::vector<PtXY> equalPoints(const PtXY *line, std::size_t nLine, double spacing, std::vector<PointPlace> *places,
                              std::size_t maxPoints)
{
    if (places) places->clear();
    std::vector<PtXY> points;
    if (nLine == 0) return points;
    const std::size_t n = countEqual(line, nLine, spacing, maxPoints, "equalPoints");
    points.reserve(n);
    if (places) places->reserve(n);
    VectorOut out{points, places};
    std::size_t stored = 0;
    ptwalk::buildEqual(line, nLine, spacing, capFor(maxPoints), out, &stored);
    return points;
}

std::vector<PtXY> bendPoints(const PtXY *line, std::size_t nLine, double spacing, double factor, int side,
                             std::vector<PointPlace> *places, std::size_t maxPoints)
{
    if (places) places->clear();
    std::vector<PtXY> points;
    if (nLine == 0) return points;
    // The first pass is the plain walk: its count bounds the turns it keeps
    // and, within 1 / 0.7 (no gap is below 70% of the spacing), the result.
    const std::size_t plain = countEqual(line, nLine, spacing, maxPoints, "bendPoints");
    VectorTurns turns;
    turns.turns.reserve(plain);
    points.reserve(plain);
    VectorOut out{points, places};
    std::size_t stored = 0;
    const bool completed =
        ptwalk::buildBend(line, nLine, spacing, factor, side != 0, capFor(maxPoints), turns, out, &stored,
                          [&] { tooMany("bendPoints", maxPoints); });
    if (!completed || points.size() > maxPoints) tooMany("bendPoints", maxPoints);
    return points;
}

}  // namespace glyphline
