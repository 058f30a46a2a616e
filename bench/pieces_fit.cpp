// How closely the piecewise smoothing follows the example contours, for a
// grid of piece sizes, carried counts and steps. Distances are measured with
// GEOS, not with the library's own arithmetic.
//
//   build/native/bench/glyphline_pieces_fit [examples/contours.wkt]
//
// Columns: the options; the largest distance of any smoothed point from its
// contour (how far the curve strays), the largest distance of any contour
// vertex from its smoothed line (how much of a corner is cut), both over all
// contours, in the data's units; the largest and the 99th-percentile turn
// between consecutive segments of the smoothed lines, in degrees (how smooth
// they look); and the points per input vertex.
#include <geos/geom/CoordinateArraySequence.h>
#include <geos/geom/GeometryFactory.h>
#include <geos/geom/LineString.h>
#include <geos/geom/Point.h>
#include <geos/io/WKTReader.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include <glyphline/smooth.hpp>

namespace {

using Line = std::vector<PtXY>;

std::vector<Line> readLines(const std::string &path)
{
    std::ifstream in(path);
    geos::io::WKTReader reader;
    std::vector<Line> lines;
    std::string text;
    while (std::getline(in, text)) {
        if (text.empty() || text[0] == '#') continue;
        auto g = reader.read(text);
        auto cs = g->getCoordinates();
        Line line;
        for (std::size_t i = 0; i < cs->size(); ++i) line.push_back(PtXY{cs->getAt(i).x, cs->getAt(i).y});
        lines.push_back(line);
    }
    return lines;
}

std::unique_ptr<geos::geom::LineString> toGeos(const geos::geom::GeometryFactory &f, const Line &line)
{
    auto cs = std::make_unique<geos::geom::CoordinateArraySequence>();
    for (const PtXY &p : line) cs->add(geos::geom::Coordinate(p.x, p.y));
    return f.createLineString(std::move(cs));
}

// Largest distance of any vertex of `from` to the line `to`.
double farthest(const geos::geom::GeometryFactory &f, const Line &from, const geos::geom::Geometry &to)
{
    double d = 0;
    for (const PtXY &p : from) {
        const std::unique_ptr<geos::geom::Point> pt(f.createPoint(geos::geom::Coordinate(p.x, p.y)));
        d = std::max(d, pt->distance(&to));
    }
    return d;
}

void turns(const Line &l, std::vector<double> &out)
{
    for (std::size_t i = 2; i < l.size(); ++i) {
        const double a = std::atan2(l[i - 1].y - l[i - 2].y, l[i - 1].x - l[i - 2].x);
        const double b = std::atan2(l[i].y - l[i - 1].y, l[i].x - l[i - 1].x);
        double t = std::fabs(b - a) * 180 / std::numbers::pi;
        if (t > 180) t = 360 - t;
        out.push_back(t);
    }
}

}  // namespace

int main(int argc, char **argv)
{
    const std::string path = argc > 1 ? argv[1] : "examples/contours.wkt";
    const std::vector<Line> lines = readLines(path);
    auto factory = geos::geom::GeometryFactory::create();
    std::size_t vertices = 0;
    for (const Line &l : lines) vertices += l.size();
    std::printf("%zu contours, %zu vertices, from %s\n\n", lines.size(), vertices, path.c_str());

    glyphline::ModuleState state;
    // For comparison: each contour as the control points of one curve, 4
    // steps per segment, as smoothing without pieces does.
    {
        double stray = 0, strayShort = 0;
        for (const Line &l : lines) {
            const auto steps = static_cast<std::int32_t>(4 * (l.size() - 1));
            std::vector<PtXY> bsp(static_cast<std::size_t>(steps) + 102);
            std::int32_t count = 0, status = 0;
            double maxTurn = 0, minDir = 1000, maxDir = -1000, runBend = 0;
            glyphline::doBezier(state, steps, &count, bsp.data(), static_cast<std::int32_t>(l.size()), l.data(),
                                &maxTurn, &minDir, &maxDir, &runBend, &status);
            bsp.resize(static_cast<std::size_t>(count));
            const double d = farthest(*factory, bsp, *toGeos(*factory, l));
            stray = std::max(stray, d);
            if (l.size() <= 171) strayShort = std::max(strayShort, d);
        }
        std::printf("one curve per contour: curve from line, max %.2f (%.2f over contours of at most 171 vertices)\n\n",
                    stray, strayShort);
    }
    std::printf("| piece | carry | steps | curve from line, max | vertex from curve, max | turn max | turn p99 | points/vertex |\n");
    std::printf("|---|---|---|---|---|---|---|---|\n");
    for (int piece : {3, 4, 5, 6, 8, 12, 20})
        for (int carry : {0, 1, 2, 3})
            for (int stepsPerSegment : {2, 4}) {
                if (carry >= piece) continue;
                const int steps = stepsPerSegment * (piece - 1) - carry;
                if (steps < 1) continue;
                glyphline::PieceOptions o{piece, carry, steps};
                double stray = 0, cut = 0;
                std::size_t points = 0;
                std::vector<double> t;
                for (const Line &l : lines) {
                    auto r = glyphline::smoothInPieces(state, l, o);
                    if (r.status != glyphline::PiecesStatus::Ok) continue;
                    auto gl = toGeos(*factory, l);
                    auto gs = toGeos(*factory, r.line);
                    stray = std::max(stray, farthest(*factory, r.line, *gl));
                    cut = std::max(cut, farthest(*factory, l, *gs));
                    points += r.line.size();
                    turns(r.line, t);
                }
                std::sort(t.begin(), t.end());
                const double p99 = t.empty() ? 0 : t[static_cast<std::size_t>(0.99 * static_cast<double>(t.size() - 1))];
                std::printf("| %d | %d | %d | %.2f | %.2f | %.1f | %.1f | %.2f |\n", piece, carry, steps, stray, cut,
                            t.empty() ? 0 : t.back(), p99, static_cast<double>(points) / static_cast<double>(vertices));
            }
}
