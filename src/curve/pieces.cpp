#include "curve/pieces.h"

#include <algorithm>
#include <cmath>

#include "curve/bezier.h"
#include "ptlist/contour.h"

namespace glyphline {
namespace {

// doBezier's own test for a sample that repeats the last point.
bool withinSampleTolerance(const PtXY &a, const PtXY &b)
{
    return a.x - 0.0001 < b.x && a.x + 0.0001 > b.x && a.y - 0.0001 < b.y && a.y + 0.0001 > b.y;
}

double squaredDistance(const PtXY &a, const PtXY &b)
{
    const double dx = a.x - b.x;
    const double dy = a.y - b.y;
    return dx * dx + dy * dy;
}

// Appends p, or lets it take the place of the last point when the two lie
// within doBezier's 0.0001 of each other. Where two pieces meet, one piece's
// last sample and the next piece's first often differ only by rounding (a
// sample at u = 0.9999999999999999 and the carried vertex itself); kept
// both, they would make a step of 1e-13 pointing anywhere. The newer point
// wins, so the joint is the carried vertex exactly.
void appendDistinct(std::vector<PtXY> &out, const PtXY &p)
{
    if (!out.empty() && withinSampleTolerance(out.back(), p) && out.size() > 1)
        out.back() = p;
    else if (out.empty() || out.back().x != p.x || out.back().y != p.y)
        out.push_back(p);
}

// The joined line as the pieces arrive.
class Joiner {
public:
    // Adds one piece's samples. `overlap` is the number of the line's
    // segments this piece shares with the previous one (carry - 1, or 0),
    // `segments` the number of segments of this piece.
    void add(const PtXY *samples, std::size_t count, std::int32_t overlap, std::int32_t segments)
    {
        std::size_t first = 0;
        if (!out_.empty() && overlap > 0) first = cutOverlap(samples, count, overlap, segments);
        const std::size_t start = out_.size();
        for (std::size_t j = first; j < count; ++j) appendDistinct(out_, samples[j]);
        pieceStart_ = std::min(start, out_.size() - 1);
        pieceCount_ = out_.size() - pieceStart_;
        pieceSegments_ = segments;
    }

    // Appends a vertex that no curve covers (the lone last vertex when
    // nothing is carried).
    void vertex(const PtXY &p)
    {
        appendDistinct(out_, p);
        pieceStart_ = out_.size() - 1;
        pieceCount_ = 1;
        pieceSegments_ = 0;
    }

    // Makes the line end exactly at `last`.
    void endAt(const PtXY &last)
    {
        if (out_.empty()) return;
        if (out_.back().x == last.x && out_.back().y == last.y) return;
        if (out_.size() > 1 && withinSampleTolerance(out_.back(), last))
            out_.back() = last;
        else
            out_.push_back(last);
    }

    std::vector<PtXY> &line() { return out_; }

private:
    // Both curves run along the shared stretch of the line. Samples are
    // evenly spaced in the curve parameter, so the shared stretch is about
    // the last overlap/segments of the previous piece's samples and the
    // first overlap/segments of this one's; within those (and two samples
    // more on each side) the joint is the pair of samples nearest each
    // other. The line keeps the previous samples up to that pair and this
    // piece's from there. Searching only the shared stretch matters: a
    // contour that doubles back may come nearer itself elsewhere.
    std::size_t cutOverlap(const PtXY *samples, std::size_t count, std::int32_t overlap, std::int32_t segments)
    {
        const auto share = [&](std::size_t n, std::int32_t segs) {
            if (segs <= 0) return n;
            const double f = std::min(1.0, static_cast<double>(overlap) / segs);
            return std::min(n, static_cast<std::size_t>(std::ceil(f * static_cast<double>(n))) + 2);
        };
        const std::size_t tail = share(pieceCount_, pieceSegments_);
        const std::size_t head = share(count, segments);
        std::size_t bestI = out_.size() - 1, bestJ = 0;
        double best = INFINITY;
        for (std::size_t i = out_.size() - tail; i < out_.size(); ++i)
            for (std::size_t j = 0; j < head; ++j) {
                const double d = squaredDistance(out_[i], samples[j]);
                if (d < best) {
                    best = d;
                    bestI = i;
                    bestJ = j;
                }
            }
        // The nearest samples of two discretised curves need not be in order
        // along the line: the later curve's sample can lie a little behind
        // the earlier curve's, and the joined line would step back and turn
        // round (turns of 180 degrees at most joints, measured on the example
        // contours). Samples that would make the joint step backwards are
        // left out.
        const auto dot = [](const PtXY &a, const PtXY &b, const PtXY &c, const PtXY &d) {
            return (b.x - a.x) * (d.x - c.x) + (b.y - a.y) * (d.y - c.y);
        };
        if (bestJ + 1 < count && dot(out_[bestI], samples[bestJ], samples[bestJ], samples[bestJ + 1]) < 0) ++bestJ;
        if (bestI > 0 && bestI + tail > out_.size() && dot(out_[bestI - 1], out_[bestI], out_[bestI], samples[bestJ]) < 0)
            --bestI;
        out_.resize(bestI + 1);
        return bestJ;
    }

    std::vector<PtXY> out_;
    std::size_t pieceStart_ = 0;
    std::size_t pieceCount_ = 0;
    std::int32_t pieceSegments_ = 0;
};

}  // namespace

bool validPieceOptions(const PieceOptions &o)
{
    return o.pieceVertices >= 2 && o.pieceVertices <= kMaxPieceVertices && o.carry >= 0 &&
           o.carry < o.pieceVertices && o.steps >= 1 && o.steps <= kMaxPieceSteps - o.carry;
}

PiecesResult smoothInPieces(ModuleState &state, const PtXY *vertices, std::size_t n, const PieceOptions &o)
{
    PiecesResult result;
    if (!validPieceOptions(o)) return result;

    std::vector<PtXY> buffer(static_cast<std::size_t>(o.pieceVertices));
    // doBezier clears the first 100 points of a fresh array, and a piece gives
    // at most steps + carried + 2 points.
    std::vector<PtXY> samples(std::max<std::size_t>(100, static_cast<std::size_t>(o.steps) + o.carry + 2));
    Joiner joiner;
    PieceStats &stats = result.stats;

    // A new line carries nothing in: cpinit becomes 0.
    std::int32_t count = 0;
    std::int32_t carried = 0;
    InitContc(state, buffer.data(), &carried, buffer.data(), 0);

    const auto smoothPiece = [&]() {
        std::int32_t got = 0, status = 0;
        double maxTurn = 0, runBend = 0;
        doBezier(state, o.steps, &got, samples.data(), count, buffer.data(), &maxTurn, &stats.minDir, &stats.maxDir,
                 &runBend, &status);
        // The options keep every call within doBezier's limits; a refusal
        // would leave `got` at 0 and add nothing.
        if (status == kBezierRefused) return;
        ++stats.pieces;
        stats.maxTurn = std::max(stats.maxTurn, maxTurn);
        stats.runBend = std::max(stats.runBend, runBend);
        joiner.add(samples.data(), static_cast<std::size_t>(got), stats.pieces > 1 ? carried - 1 : 0, count - 1);
    };

    for (std::size_t i = 0; i < n; ++i) {
        AddContc(state, buffer.data(), &count, vertices[i].x, vertices[i].y);
        if (count == o.pieceVertices) {
            smoothPiece();
            // The buffer's tail moves to its head and starts the next piece.
            carried = o.carry;
            InitContc(state, buffer.data(), &carried, buffer.data(), count);
            count = carried;
        }
    }
    // What is left after the last full piece: new vertices beyond the carried
    // ones make a last, shorter piece.
    if (count > carried || stats.pieces == 0) {
        if (count >= 2)
            smoothPiece();
        else if (count == 1)
            joiner.vertex(buffer[0]);
    }

    std::vector<PtXY> &line = joiner.line();
    if (n > 0) joiner.endAt(vertices[n - 1]);
    if (line.size() < 2) {
        result.status = PiecesStatus::TooFewPoints;
        return result;
    }
    result.status = PiecesStatus::Ok;
    result.line = std::move(line);
    return result;
}

}  // namespace glyphline
