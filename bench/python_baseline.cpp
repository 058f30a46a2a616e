// The library's own cost per element, for comparison with the Python
// package: the same C++ functions in a plain loop over the same input, which
// bench/python_speed.py writes to a file of raw doubles.
//
//   glyphline_py_baseline OP FILE REPS [PARAM...]
//
// Prints the best of REPS timed runs, in nanoseconds per element, where an
// element is what the script counts for OP (a vector, a segment pair, an
// output point, a sample, a line vertex).

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include <glyphline/smooth.hpp>
#include <glyphline/module_state.hpp>
#include <glyphline/chains.hpp>
#include <glyphline/plane.hpp>
#include <glyphline/point_lists.hpp>
#include <glyphline/great_circle.hpp>

namespace gl = glyphline;

namespace {

// Loads a whole file of raw doubles in the machine's own byte order, and ends the process with
// status 2 when it cannot be opened.
std::vector<double> readDoubles(const char *path)
{
    // Opening at the end makes tellg() below return the file size; the seek back to 0 must then
    // come before the read.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) {
        std::fprintf(stderr, "cannot read %s\n", path);
        std::exit(2);
    }
    const auto bytes = static_cast<std::size_t>(in.tellg());
    // Integer division drops a trailing partial value: 20 bytes give 2 doubles and the last 4
    // bytes are not read.
    std::vector<double> v(bytes / sizeof(double));
    in.seekg(0);
    in.read(reinterpret_cast<char *>(v.data()), static_cast<std::streamsize>(v.size() * sizeof(double)));
    return v;
}

// Writes to a volatile must be carried out, so results stored here cannot be optimized away along
// with the work that made them.
volatile double g_sink;

// Best of `reps` runs of f, which returns the number of elements it did.
double bestNsPerElement(int reps, const std::function<std::size_t()> &f)
{
    // Larger than any real timing, so the first run replaces it; with reps of 0 or less it is
    // returned as it is.
    double best = 1e300;
    for (int r = 0; r < reps; ++r) {
        const auto t0 = std::chrono::steady_clock::now();
        const std::size_t n = f();
        const auto t1 = std::chrono::steady_clock::now();
        // Each run is divided by its own element count before comparing: 2000000 ns over 1000
        // elements is 2000. A run of 0 elements gives infinity or NaN, and std::min then keeps the
        // earlier best.
        best = std::min(best, std::chrono::duration<double, std::nano>(t1 - t0).count() / static_cast<double>(n));
    }
    return best;
}

}  // namespace

// Picks the branch for OP, which derives its element count from the file size, sets up its buffers
// outside the timed lambda, and returns the elements done so the timer can scale the result.
int main(int argc, char **argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s OP FILE REPS [PARAM...]\n", argv[0]);
        return 2;
    }
    const std::string op = argv[1];
    const std::vector<double> in = readDoubles(argv[2]);
    const int reps = std::atoi(argv[3]);
    // param(0) is argv[4]; a parameter that was not given reads as 0.
    const auto param = [&](int i) { return argc > 4 + i ? std::atof(argv[4 + i]) : 0.0; };
    const double *d = in.data();
    double ns = 0;

    if (op == "bearing") {  // columns dx, dy
        // Columns are stored one after the other, not interleaved: 6 doubles give n = 3, and d[1]
        // pairs with d[4].
        const std::size_t n = in.size() / 2;
        std::vector<double> out(n);
        ns = bestNsPerElement(reps, [&] {
            for (std::size_t i = 0; i < n; ++i) out[i] = gl::getang(d[i], d[n + i]);
            return n;
        });
    } else if (op == "rotate") {  // columns x, y, length, angle
        const std::size_t n = in.size() / 4;
        std::vector<double> ox(n), oy(n);
        ns = bestNsPerElement(reps, [&] {
            for (std::size_t i = 0; i < n; ++i) {
                // RotateNode writes its result over the vector, so it works on copies and every
                // repetition starts from the same input.
                double x = d[i], y = d[n + i];
                gl::RotateNode(&x, &y, d[2 * n + i], d[3 * n + i]);
                ox[i] = x;
                oy[i] = y;
            }
            return n;
        });
    } else if (op == "segment_length") {  // (n, 4) segments
        const std::size_t n = in.size() / 4;
        std::vector<double> out(n);
        ns = bestNsPerElement(reps, [&] {
            for (std::size_t i = 0; i < n; ++i)
                out[i] = gl::GetSegLen(0.0, d[4 * i], d[4 * i + 1], d[4 * i + 2], d[4 * i + 3]);
            return n;
        });
    } else if (op == "intersect") {  // (n, 4) a, then (n, 4) b
        const std::size_t n = in.size() / 8;
        // The second segments follow all the first ones: 16 doubles give n = 2, so b starts at
        // d[8].
        const double *b = d + 4 * n;
        std::vector<std::int32_t> codes(n);
        std::vector<double> pts(2 * n);
        ns = bestNsPerElement(reps, [&] {
            for (std::size_t i = 0; i < n; ++i) {
                // Parallel and too-short segments leave the point unwritten; clearing it keeps a
                // value from an earlier repetition out.
                pts[2 * i] = pts[2 * i + 1] = 0;
                codes[i] = gl::LineInters(d[4 * i], d[4 * i + 1], d[4 * i + 2], d[4 * i + 3], b[4 * i], b[4 * i + 1],
                                          b[4 * i + 2], b[4 * i + 3], 1, &pts[2 * i], &pts[2 * i + 1]);
            }
            return n;
        });
    } else if (op == "course" || op == "destination") {  // four columns
        const std::size_t n = in.size() / 4;
        std::vector<double> o1(n), o2(n);
        ns = bestNsPerElement(reps, [&] {
            for (std::size_t i = 0; i < n; ++i) {
                // The columns mean lon1, lat1, lon2, lat2 in degrees for "course", but lon1, lat1,
                // distance, course in radians for "destination".
                if (op == "course")
                    o1[i] = gl::sphGetbrg(d[i], d[n + i], d[2 * n + i], d[3 * n + i]);
                else
                    gl::sphGetpt(d[i], d[n + i], d[2 * n + i], d[3 * n + i], &o1[i], &o2[i]);
            }
            return n;
        });
    } else if (op == "equal_points" || op == "bend_points") {
        // L lines of V vertices, (L * V, 2); params: V, spacing. Elements:
        // output points.
        const auto v = static_cast<std::size_t>(param(0));
        const double spacing = param(1);
        // A vertex takes two doubles, so 12000 doubles with V = 1000 make 6 lines.
        const std::size_t lines = in.size() / (2 * v);
        // The builders stop storing at this many points, so these buffers fit every line and
        // spacing.
        std::vector<double> xs(gl::kMaxListPoints), ys(gl::kMaxListPoints), out;
        gl::ModuleState state{};
        ns = bestNsPerElement(reps, [&] {
            std::size_t points = 0;
            for (std::size_t l = 0; l < lines; ++l) {
                const PtXY *line = reinterpret_cast<const PtXY *>(d + 2 * v * l);
                std::int32_t k = 0;
                if (op == "equal_points")
                    gl::BuildEqPtListc(line, static_cast<std::int32_t>(v), xs.data(), ys.data(), spacing, &k);
                else
                    gl::BuildEqPtListv(state, line, static_cast<std::int32_t>(v), xs.data(), ys.data(), spacing, &k,
                                       1.0, 0);
                // A walk stopped by the cap reports one more point than it stored, so the count is
                // clamped to what is really in the arrays.
                points += static_cast<std::size_t>(std::min(k, gl::kMaxListPoints));
                // Halving k keeps the index inside the arrays even when k is one past the cap.
                g_sink = xs[0] + ys[static_cast<std::size_t>(k) / 2];
            }
            return points;
        });
    } else if (op == "bezier") {
        // C curves of P control points, (C * P, 2); params: P, steps.
        // Elements: samples.
        const auto p = static_cast<std::int32_t>(param(0));
        const auto steps = static_cast<std::int32_t>(param(1));
        const std::size_t curves = in.size() / (2 * static_cast<std::size_t>(p));
        // doBezier clears the first 100 slots when it starts from an empty output, and needs room
        // for steps + 2 points: 50 steps still take 100 slots, 200 steps take 202.
        std::vector<PtXY> bsp(static_cast<std::size_t>(std::max(100, steps + 2)));
        gl::ModuleState state{};
        ns = bestNsPerElement(reps, [&] {
            std::size_t samples = 0;
            for (std::size_t c = 0; c < curves; ++c) {
                // A count of 0 makes each curve overwrite bsp from the start instead of appending
                // to the previous one.
                std::int32_t count = 0, status = 0;
                // Directions lie in 0 .. 180, so these seeds give way to the first one measured;
                // seeding per curve keeps the curves independent.
                double maxTurn, minDir = 1000, maxDir = -1000, runBend;
                gl::doBezier(state, steps, &count, bsp.data(), p,
                             reinterpret_cast<const PtXY *>(d + 2 * static_cast<std::size_t>(p) * c), &maxTurn,
                             &minDir, &maxDir, &runBend, &status);
                samples += static_cast<std::size_t>(count);
            }
            return samples;
        });
    } else if (op == "smooth_pieces") {
        // L lines of V vertices; param: V. Elements: input vertices.
        const auto v = static_cast<std::size_t>(param(0));
        const std::size_t lines = in.size() / (2 * v);
        gl::ModuleState state{};
        ns = bestNsPerElement(reps, [&] {
            for (std::size_t l = 0; l < lines; ++l) {
                // The result is created and destroyed inside the timed loop, so that cost is part
                // of the figure.
                gl::PiecesResult r =
                    gl::smoothInPieces(state, reinterpret_cast<const PtXY *>(d + 2 * v * l), v, gl::PieceOptions{});
                // back() is undefined on an empty line, hence the test.
                g_sink = r.line.empty() ? 0.0 : r.line.back().x;
            }
            return lines * v;
        });
    } else if (op == "all_chains" || op == "chain_order") {  // (n, 4) segments
        const std::size_t n = in.size() / 4;
        const SegXY *segs = reinterpret_cast<const SegXY *>(d);
        // SortPolys counts segments from entry 1, so both arrays need one spare entry at the
        // front.
        std::vector<SegXY> a(n + 1), work(n + 1);
        ns = bestNsPerElement(reps, [&] {
            if (op == "all_chains") {
                auto chains = gl::allChains(std::span<const SegXY>(segs, n), 1.0);
                g_sink = static_cast<double>(chains.size());
            } else {
                a[0] = SegXY{0, 0, 0, 0};
                // SortPolys leaves the chain in its input array, so each run needs a fresh copy,
                // and the copying is timed too. allChains above reads the file's data through a
                // const span instead.
                std::copy(segs, segs + n, a.begin() + 1);
                gl::SortPolys(1.0, static_cast<std::int32_t>(n + 1), a.data(), work.data());
            }
            return n;
        });
    } else {
        std::fprintf(stderr, "unknown operation %s\n", op.c_str());
        return 2;
    }
    // Only the number goes to standard output; messages go to standard error.
    std::printf("%.4f\n", ns);
    return 0;
}
