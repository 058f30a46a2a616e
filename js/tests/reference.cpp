// The native library's results for inputs the package's tests write, in the
// package's units, for comparison with what the WebAssembly module gives.
//
//   js_reference OP IN OUT
//
// IN and OUT are files of little-endian doubles. For the element-wise ops IN
// holds fixed-width tuples and OUT one result tuple per input tuple:
//
//   seglen       x1 y1 x2 y2                     -> length (GetSegLen from 0)
//   intersect    x1 y1 x2 y2 x3 y3 x4 y4 mode    -> code x y (NaN where not written)
//   bearing      dx dy                           -> getang
//   folded       dx dy                           -> getang1
//   rotate       x y length angle                -> x y
//   course       lon1 lat1 lon2 lat2             -> course
//   destination  lon lat course distance radius  -> lon lat
//
// The line ops take records of their parameters, a count n and n elements,
// one after the other, and write one result record per input record:
//
//   equal   spacing maxPoints n  x y ...                -> status count x y ...
//   bend    spacing factor side maxPoints n  x y ...    -> status count x y ...
//   smooth  pieceVertices carry steps n  x y ...        -> status maxTurn minDir maxDir
//                                                          runBend pieces count x y ...
//   chains  scale stop drop n  x1 y1 x2 y2 ...          -> status chains, then per chain:
//                                                          closed count x y ... links
//                                                          (segment * 2 + reversed) ...;
//                                                          then dropped count, dropped ...
//
// status: 0 done, -1 more points than maxPoints, -2 out of memory, and for
// smooth the library's own status (1 too few points, 2 bad options).
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include <glyphline/glyphline.hpp>

#include "units.h"

namespace gl = glyphline;

namespace {

std::vector<double> readAll(const char *path)
{
    std::vector<double> v;
    std::FILE *f = std::fopen(path, "rb");
    if (!f) return v;
    double d;
    while (std::fread(&d, sizeof d, 1, f) == 1) v.push_back(d);
    std::fclose(f);
    return v;
}

struct Reader {
    const std::vector<double> &in;
    std::size_t at = 0;
    bool more() const { return at < in.size(); }
    double next()
    {
        if (at >= in.size()) throw std::runtime_error("input ends inside a record");
        return in[at++];
    }
    std::size_t count() { return static_cast<std::size_t>(next()); }
};

void putPoints(std::vector<double> &out, const std::vector<PtXY> &pts)
{
    out.push_back(static_cast<double>(pts.size()));
    for (const PtXY &p : pts) {
        out.push_back(p.x);
        out.push_back(p.y);
    }
}

std::vector<PtXY> points(Reader &r, std::size_t n)
{
    std::vector<PtXY> pts(n);
    for (PtXY &p : pts) {
        p.x = r.next();
        p.y = r.next();
    }
    return pts;
}

template <class F> double guarded(F &&f)
{
    try {
        f();
        return 0;
    } catch (const std::length_error &) {
        return -1;
    } catch (const std::bad_alloc &) {
        return -2;
    }
}

void run(const std::string &op, Reader &r, std::vector<double> &out)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    while (r.more()) {
        if (op == "seglen") {
            const double x1 = r.next(), y1 = r.next(), x2 = r.next(), y2 = r.next();
            out.push_back(gl::GetSegLen(0, x1, y1, x2, y2));
        } else if (op == "intersect") {
            double c[8];
            for (double &v : c) v = r.next();
            const auto mode = static_cast<std::int32_t>(r.next());
            double x = nan, y = nan;
            const std::int32_t code = gl::LineInters(c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7], mode, &x, &y);
            out.insert(out.end(), {static_cast<double>(code), x, y});
        } else if (op == "bearing" || op == "folded") {
            const double dx = r.next(), dy = r.next();
            out.push_back(op == "bearing" ? gl::getang(dx, dy) : gl::getang1(dx, dy));
        } else if (op == "rotate") {
            double x = r.next(), y = r.next();
            const double len = r.next(), ang = r.next();
            gl::RotateNode(&x, &y, len, ang);
            out.insert(out.end(), {x, y});
        } else if (op == "course") {
            const double a = r.next(), b = r.next(), c = r.next(), d = r.next();
            out.push_back(gl::courseDegrees(a, b, c, d));
        } else if (op == "destination") {
            const double lon = r.next(), lat = r.next(), course = r.next(), dist = r.next(), radius = r.next();
            const auto [x, y] = gl::js::destination(lon, lat, course, dist, radius);
            out.insert(out.end(), {x, y});
        } else if (op == "equal" || op == "bend") {
            const double spacing = r.next();
            const double factor = op == "bend" ? r.next() : 1;
            const int side = op == "bend" ? static_cast<int>(r.next()) : 0;
            const std::size_t cap = r.count();
            const std::vector<PtXY> line = points(r, r.count());
            std::vector<PtXY> result;
            out.push_back(guarded([&] {
                result = op == "bend" ? gl::bendPoints(line.data(), line.size(), spacing, factor, side, nullptr, cap)
                                      : gl::equalPoints(line.data(), line.size(), spacing, nullptr, cap);
            }));
            putPoints(out, result);
        } else if (op == "smooth") {
            gl::PieceOptions o;
            o.pieceVertices = static_cast<std::int32_t>(r.next());
            o.carry = static_cast<std::int32_t>(r.next());
            o.steps = static_cast<std::int32_t>(r.next());
            const std::vector<PtXY> line = points(r, r.count());
            static gl::ModuleState state;
            state = gl::ModuleState{};
            const gl::PiecesResult res = gl::smoothInPieces(state, line, o);
            out.insert(out.end(), {static_cast<double>(res.status), res.stats.maxTurn, res.stats.minDir,
                                   res.stats.maxDir, res.stats.runBend, static_cast<double>(res.stats.pieces)});
            putPoints(out, res.line);
        } else if (op == "chains") {
            const double scale = r.next();
            gl::ChainOptions o;
            o.junctions = r.next() != 0 ? gl::Junctions::stop : gl::Junctions::through;
            o.dropZeroLength = r.next() != 0;
            std::vector<SegXY> segs(r.count());
            for (SegXY &s : segs) {
                s.x1 = r.next();
                s.y1 = r.next();
                s.x2 = r.next();
                s.y2 = r.next();
            }
            gl::ChainSet set;
            out.push_back(guarded([&] { set = gl::allChains(segs, scale, o); }));
            out.push_back(static_cast<double>(set.chains.size()));
            for (const gl::Chain &c : set.chains) {
                out.push_back(c.closed ? 1 : 0);
                putPoints(out, c.points);
                for (const gl::ChainLink &l : c.links) out.push_back(l.segment * 2.0 + (l.reversed ? 1 : 0));
            }
            out.push_back(static_cast<double>(set.dropped.size()));
            for (std::uint32_t d : set.dropped) out.push_back(d);
        } else {
            throw std::runtime_error("unknown op " + op);
        }
    }
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: js_reference OP IN OUT\n");
        return 2;
    }
    const std::vector<double> in = readAll(argv[2]);
    std::vector<double> out;
    try {
        Reader r{in};
        run(argv[1], r, out);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "js_reference: %s\n", e.what());
        return 1;
    }
    std::FILE *f = std::fopen(argv[3], "wb");
    if (!f || std::fwrite(out.data(), sizeof(double), out.size(), f) != out.size() || std::fclose(f) != 0) {
        std::fprintf(stderr, "js_reference: cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
