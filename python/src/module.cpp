// The compiled half of the Python package: NumPy arrays in and out, each
// element handed to the library's own C++ function, with the GIL released
// while the loop runs.
//
// Conventions of this file:
//  - Inputs are borrowed, not copied, when they already are C-contiguous
//    float64 arrays; anything else numeric is converted once. Wrong kinds,
//    shapes and sizes raise TypeError or ValueError naming the argument,
//    before any memory is touched, because the library itself trusts its
//    caller's counts.
//  - Functions that use the library's state between calls (Bezier sampling,
//    the bend-adjusted list, the contour buffer) work on a state of their
//    own unless a State object is passed; a State serialises the calls made
//    on it, so threads sharing one cannot interleave inside a call.

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <mutex>
#include <numbers>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "glyphline.h"
#include <glyphline/smooth.hpp>
#include <glyphline/version.hpp>
#include <glyphline/module_state.hpp>
#include <glyphline/chains.hpp>
#include <glyphline/plane.hpp>
#include <glyphline/point_lists.hpp>
#include <glyphline/great_circle.hpp>

#include "geodetic.h"
#include "crossings.h"
#include "ground_lines.h"

namespace py = pybind11;
namespace gl = glyphline;

namespace {

using Doubles = py::array_t<double, py::array::c_style>;

// ---- argument checking and conversion --------------------------------------------------

[[noreturn]] void typeError(const char *name, const std::string &what)
{
    throw py::type_error(std::string("argument '") + name + "': " + what);
}

[[noreturn]] void valueError(const char *name, const std::string &what)
{
    throw py::value_error(std::string("argument '") + name + "': " + what);
}

std::string shapeText(const py::array &a)
{
    std::string s = "(";
    for (py::ssize_t d = 0; d < a.ndim(); ++d) {
        if (d) s += ", ";
        s += std::to_string(a.shape(d));
    }
    if (a.ndim() == 1) s += ",";
    return s + ")";
}

// The argument as an aligned, C-contiguous float64 array: the caller's own
// array when it already is one (no copy), otherwise a converted copy.
// Booleans, integers and floats convert; anything else (complex, strings,
// objects) is a TypeError.
Doubles doubles(py::handle obj, const char *name)
{
    if (Doubles::check_(obj) &&
        (py::reinterpret_borrow<py::array>(obj).flags() & py::detail::npy_api::NPY_ARRAY_ALIGNED_))
        return py::reinterpret_borrow<Doubles>(obj);
    // Kept for the life of the process (never released, so no reference is
    // dropped after the interpreter has gone).
    static py::module_ &np = *new py::module_(py::module_::import("numpy"));
    py::array a;
    try {
        a = np.attr("asarray")(obj);
    } catch (py::error_already_set &) {
        typeError(name, "expected an array of numbers");
    }
    const char kind = a.dtype().kind();
    if (kind != 'f' && kind != 'i' && kind != 'u' && kind != 'b')
        typeError(name, "expected real numbers, got an array of dtype " + std::string(py::str(a.dtype())));
    if (kind == 'f' && a.itemsize() > 8)
        typeError(name, "expected float64 or narrower, got " + std::string(py::str(a.dtype())));
    py::array c = np.attr("asarray")(a, py::arg("dtype") = np.attr("float64"), py::arg("order") = "C");
    // asarray keeps an unaligned float64 array as it is; a copy is aligned.
    if (!(c.flags() & py::detail::npy_api::NPY_ARRAY_ALIGNED_))
        c = np.attr("array")(c, py::arg("copy") = true);
    return py::reinterpret_steal<Doubles>(c.release());
}

// An array of records of `width` doubles (points: 2, segments: 4): shape
// (n, width), or (width,) for a single record. Returns the record count.
py::ssize_t records(const Doubles &a, const char *name, py::ssize_t width, const char *what)
{
    if (a.ndim() == 2 && a.shape(1) == width) return a.shape(0);
    if (a.ndim() == 1 && a.shape(0) == width) return 1;
    valueError(name, std::string("expected ") + what + " of shape (n, " + std::to_string(width) + ") or (" +
                         std::to_string(width) + ",), got shape " + shapeText(a));
}

// The library counts in 32-bit integers.
std::int32_t count32(py::ssize_t n, const char *name)
{
    if (n > std::numeric_limits<std::int32_t>::max())
        valueError(name, "more than 2147483647 elements, the library's limit for one call");
    return static_cast<std::int32_t>(n);
}

const PtXY *points(const Doubles &a) { return reinterpret_cast<const PtXY *>(a.data()); }
const SegXY *segments(const Doubles &a) { return reinterpret_cast<const SegXY *>(a.data()); }

// ---- elementwise functions --------------------------------------------------------------

// The shape that NumPy's broadcasting gives `a` and `b`, or nothing when
// they do not broadcast: aligned at their last axes, each pair of lengths
// equal or one of them 1.
std::optional<std::vector<py::ssize_t>> broadcastShape(const std::vector<py::ssize_t> &a,
                                                       const std::vector<py::ssize_t> &b)
{
    std::vector<py::ssize_t> out(std::max(a.size(), b.size()));
    for (std::size_t k = 0; k < out.size(); ++k) {
        const py::ssize_t x = k < a.size() ? a[a.size() - 1 - k] : 1;
        const py::ssize_t y = k < b.size() ? b[b.size() - 1 - k] : 1;
        if (x != y && x != 1 && y != 1) return std::nullopt;
        out[out.size() - 1 - k] = x == 1 ? y : x;
    }
    return out;
}

std::string shapeText(const std::vector<py::ssize_t> &shape)
{
    std::string s = "(";
    for (std::size_t d = 0; d < shape.size(); ++d) s += (d ? ", " : "") + std::to_string(shape[d]);
    return s + (shape.size() == 1 ? ",)" : ")");
}

// Arguments of an elementwise function, broadcast against each other as
// NumPy does. Each is read at stride 0 when it holds one value, at stride 1
// when it has the common shape, and otherwise through a broadcast copy; so
// no argument is read beyond its own elements, and an empty argument beside
// one-element ones gives an empty result without reading either.
struct Elementwise {
    std::vector<Doubles> in;
    double value[4] = {};  // Python floats and ints, read without NumPy
    const double *ptr[4] = {};
    std::vector<py::ssize_t> step;  // 0 for one value, 1 for an array of the common shape
    std::vector<py::ssize_t> shape;
    py::ssize_t size = 1;
    bool scalar = true;  // every argument 0-d: the result is a float

    Elementwise(std::initializer_list<std::pair<py::handle, const char *>> args)
    {
        std::vector<std::optional<Doubles>> arrays;
        const char *shapeFrom = nullptr;
        std::size_t k = 0;
        for (auto [obj, name] : args) {
            arrays.emplace_back();
            if (PyFloat_CheckExact(obj.ptr())) {
                value[k++] = PyFloat_AS_DOUBLE(obj.ptr());
                continue;
            }
            if (PyLong_CheckExact(obj.ptr())) {
                value[k] = PyLong_AsDouble(obj.ptr());
                if (value[k] == -1.0 && PyErr_Occurred()) {
                    PyErr_Clear();
                    valueError(name, "an integer too large for a double");
                }
                ++k;
                continue;
            }
            Doubles a = doubles(obj, name);
            ++k;
            if (a.ndim() > 0) {
                const std::vector<py::ssize_t> s(a.shape(), a.shape() + a.ndim());
                auto b = broadcastShape(shape, s);
                if (!b)
                    valueError(name, "shape " + shapeText(s) + " does not broadcast with shape " + shapeText(shape) +
                                         " of argument '" + shapeFrom + "'");
                if (*b != shape || scalar) shapeFrom = name;
                shape = std::move(*b);
                scalar = false;
            }
            arrays.back() = std::move(a);
        }
        size = 1;
        for (py::ssize_t d : shape) size *= d;
        k = 0;
        for (auto &a : arrays) {
            if (!a) {
                ptr[k] = &value[k];
                step.push_back(0);
            } else if (a->size() == 1) {
                ptr[k] = a->data();
                step.push_back(0);
                in.push_back(std::move(*a));
            } else {
                Doubles full = std::move(*a);
                if (std::vector<py::ssize_t>(full.shape(), full.shape() + full.ndim()) != shape) {
                    // Repeated along the axes it lacks: a copy of the common shape.
                    static py::module_ &np = *new py::module_(py::module_::import("numpy"));
                    py::tuple to(shape.size());
                    for (std::size_t d = 0; d < shape.size(); ++d) to[d] = py::int_(shape[d]);
                    py::object b = np.attr("broadcast_to")(full, to);
                    full = py::reinterpret_steal<Doubles>(
                        np.attr("ascontiguousarray")(b, py::arg("dtype") = np.attr("float64")).release());
                }
                ptr[k] = full.data();
                step.push_back(1);
                in.push_back(std::move(full));
            }
            ++k;
        }
    }

    const double *data(std::size_t k) const { return ptr[k]; }

    // A result of the arguments' common shape; a float when all were scalars.
    struct Output {
        std::optional<Doubles> array;
        double value = 0;
        double *data() { return array ? array->mutable_data() : &value; }
        py::object result() { return array ? py::object(std::move(*array)) : py::object(py::float_(value)); }
    };
    Output output() const
    {
        Output o;
        if (!scalar) o.array.emplace(shape);
        return o;
    }
};

// One direction function over arrays of vector components.
template <double (*direction)(double, double)>
py::object directions(py::handle dx, py::handle dy)
{
    Elementwise a{{dx, "dx"}, {dy, "dy"}};
    auto out = a.output();
    const double *x = a.data(0), *y = a.data(1);
    const py::ssize_t sx = a.step[0], sy = a.step[1], n = a.size;
    double *o = out.data();
    {
        py::gil_scoped_release nogil;
        for (py::ssize_t i = 0; i < n; ++i) o[i] = direction(x[i * sx], y[i * sy]);
    }
    return out.result();
}

py::object bearing(py::handle dx, py::handle dy) { return directions<gl::getang>(dx, dy); }

py::object foldedDirection(py::handle dx, py::handle dy) { return directions<gl::getang1>(dx, dy); }

// Calls f(i, a, b, c, d) with element i of each of four arguments, for every
// element, without the GIL.
template <class F>
void eachOfFour(const Elementwise &a, F f)
{
    const double *p0 = a.data(0), *p1 = a.data(1), *p2 = a.data(2), *p3 = a.data(3);
    const py::ssize_t s0 = a.step[0], s1 = a.step[1], s2 = a.step[2], s3 = a.step[3], n = a.size;
    py::gil_scoped_release nogil;
    for (py::ssize_t i = 0; i < n; ++i) f(i, p0[i * s0], p1[i * s1], p2[i * s2], p3[i * s3]);
}

py::tuple rotate(py::handle x, py::handle y, py::handle length, py::handle angle)
{
    Elementwise a{{x, "x"}, {y, "y"}, {length, "length"}, {angle, "angle"}};
    auto ox = a.output(), oy = a.output();
    double *rx = ox.data(), *ry = oy.data();
    eachOfFour(a, [rx, ry](py::ssize_t i, double vx, double vy, double len, double ang) {
        gl::RotateNode(&vx, &vy, len, ang);
        rx[i] = vx;
        ry[i] = vy;
    });
    return py::make_tuple(ox.result(), oy.result());
}

py::object course(py::handle lon1, py::handle lat1, py::handle lon2, py::handle lat2)
{
    Elementwise a{{lon1, "lon1"}, {lat1, "lat1"}, {lon2, "lon2"}, {lat2, "lat2"}};
    auto out = a.output();
    double *o = out.data();
    eachOfFour(a, [o](py::ssize_t i, double lo1, double la1, double lo2, double la2) {
        o[i] = gl::sphGetbrg(lo1, la1, lo2, la2);
    });
    return out.result();
}

py::tuple destination(py::handle lon, py::handle lat, py::handle distance, py::handle courseArg)
{
    Elementwise a{{lon, "lon"}, {lat, "lat"}, {distance, "distance"}, {courseArg, "course"}};
    auto olon = a.output(), olat = a.output();
    double *rlon = olon.data(), *rlat = olat.data();
    eachOfFour(a, [rlon, rlat](py::ssize_t i, double lo, double la, double dist, double crs) {
        gl::sphGetpt(lo, la, dist, crs, &rlon[i], &rlat[i]);
    });
    return py::make_tuple(olon.result(), olat.result());
}

// ---- segments ----------------------------------------------------------------------------

py::object segmentLength(py::handle segs)
{
    Doubles s = doubles(segs, "segments");
    const py::ssize_t n = records(s, "segments", 4, "segments");
    const SegXY *in = segments(s);
    if (s.ndim() == 1) return py::float_(gl::GetSegLen(0.0, in->x1, in->y1, in->x2, in->y2));
    Doubles out(n);
    double *o = out.mutable_data();
    {
        py::gil_scoped_release nogil;
        for (py::ssize_t i = 0; i < n; ++i) o[i] = gl::GetSegLen(0.0, in[i].x1, in[i].y1, in[i].x2, in[i].y2);
    }
    return out;
}

double lineLength(py::handle lineArg)
{
    Doubles l = doubles(lineArg, "line");
    const py::ssize_t n = records(l, "line", 2, "points");
    const PtXY *p = points(l);
    double acc = 0.0;
    py::gil_scoped_release nogil;
    for (py::ssize_t i = 1; i < n; ++i) acc = gl::GetSegLen(acc, p[i - 1].x, p[i - 1].y, p[i].x, p[i].y);
    return acc;
}

// Intersections of a[i] with b[i]; either side may be one segment, paired
// with every segment of the other. Points that the library does not write
// (no single crossing) are NaN.
py::tuple intersect(py::handle aArg, py::handle bArg, std::int32_t mode)
{
    Doubles a = doubles(aArg, "a"), b = doubles(bArg, "b");
    const py::ssize_t na = records(a, "a", 4, "segments"), nb = records(b, "b", 4, "segments");
    // Broadcast as NumPy does: equal counts, or one side a single segment
    // (an empty side with a single segment gives an empty result).
    if (na != nb && na != 1 && nb != 1)
        valueError("b", "segments of shape " + shapeText(b) + " cannot be paired with shape " + shapeText(a) +
                            " of argument 'a': the counts must be equal, or one of them 1");
    const bool single = a.ndim() == 1 && b.ndim() == 1;
    const py::ssize_t n = na == 1 ? nb : na, sa = na == 1 ? 0 : 1, sb = nb == 1 ? 0 : 1;
    py::array_t<std::int32_t> codes = single ? py::array_t<std::int32_t>(std::vector<py::ssize_t>{})
                                             : py::array_t<std::int32_t>(n);
    Doubles pts = single ? Doubles(std::vector<py::ssize_t>{2}) : Doubles(std::vector<py::ssize_t>{n, 2});
    const SegXY *p = segments(a), *q = segments(b);
    std::int32_t *c = codes.mutable_data();
    double *o = pts.mutable_data();
    {
        py::gil_scoped_release nogil;
        const double nan = std::numeric_limits<double>::quiet_NaN();
        for (py::ssize_t i = 0; i < n; ++i) {
            const SegXY &s = p[i * sa], &t = q[i * sb];
            o[2 * i] = nan;
            o[2 * i + 1] = nan;
            c[i] = gl::LineInters(s.x1, s.y1, s.x2, s.y2, t.x1, t.y1, t.x2, t.y2, mode, &o[2 * i], &o[2 * i + 1]);
        }
    }
    if (single) return py::make_tuple(py::int_(*c), std::move(pts));
    return py::make_tuple(std::move(codes), std::move(pts));
}

// SortPolys over segments numbered from 0: they go to entries 1 .. n of the
// library's arrays, whose entry 0 it never touches.
Doubles chainOrder(py::handle segs, double scale)
{
    Doubles s = doubles(segs, "segments");
    const py::ssize_t n = records(s, "segments", 4, "segments");
    const std::int32_t count = count32(n + 1, "segments");
    std::vector<SegXY> work(static_cast<std::size_t>(n) + 1);
    Doubles out(std::vector<py::ssize_t>{n + 1, 4});
    SegXY *o = reinterpret_cast<SegXY *>(out.mutable_data());
    const SegXY *in = segments(s);
    {
        py::gil_scoped_release nogil;
        o[0] = SegXY{0, 0, 0, 0};
        std::copy(in, in + n, o + 1);
        gl::SortPolys(scale, count, o, work.data());
    }
    return py::reinterpret_borrow<Doubles>(py::object(out[py::slice(1, n + 1, 1)]));
}

// Every line and ring of a set of segments: a list of (points, closed,
// segment indices, reversed flags), one per chain, and the indices of the
// segments dropped as zero-length.
py::tuple allChains(py::handle segs, double scale, const std::string &junctions, bool dropZeroLength)
{
    Doubles s = doubles(segs, "segments");
    const py::ssize_t n = records(s, "segments", 4, "segments");
    if (s.ndim() == 1) valueError("segments", "expected shape (n, 4), got (4,)");
    gl::ChainOptions options;
    if (junctions == "stop")
        options.junctions = gl::Junctions::stop;
    else if (junctions != "through")
        valueError("junctions", "expected 'through' or 'stop', got '" + junctions + "'");
    options.dropZeroLength = dropZeroLength;
    gl::ChainSet found;
    {
        py::gil_scoped_release nogil;
        found = gl::allChains(std::span<const SegXY>(segments(s), static_cast<std::size_t>(n)), scale, options);
    }
    py::list out;
    for (const gl::Chain &c : found.chains) {
        const auto k = static_cast<py::ssize_t>(c.links.size());
        Doubles pts(std::vector<py::ssize_t>{static_cast<py::ssize_t>(c.points.size()), 2});
        std::copy(c.points.begin(), c.points.end(), reinterpret_cast<PtXY *>(pts.mutable_data()));
        py::array_t<std::int64_t> index(k);
        py::array_t<bool> reversed(k);
        for (py::ssize_t i = 0; i < k; ++i) {
            index.mutable_data()[i] = c.links[static_cast<std::size_t>(i)].segment;
            reversed.mutable_data()[i] = c.links[static_cast<std::size_t>(i)].reversed;
        }
        out.append(py::make_tuple(std::move(pts), c.closed, std::move(index), std::move(reversed)));
    }
    py::array_t<std::int64_t> dropped(static_cast<py::ssize_t>(found.dropped.size()));
    std::copy(found.dropped.begin(), found.dropped.end(), dropped.mutable_data());
    return py::make_tuple(std::move(out), std::move(dropped));
}

// ---- module state -----------------------------------------------------------------------

// A ModuleState for host-style sequences of calls. The mutex keeps two
// threads from working on it at once; it is taken with the GIL released.
struct State {
    gl::ModuleState s{};
    std::mutex m;
};

// The state of a call made without a State: one per thread, reused. The two
// counters are set to zero at every use, as in a freshly loaded library; the
// turning-angle buffer is not cleared, because no result depends on what an
// earlier call left there (doBezier only writes it, BuildEqPtListv reads only
// the slots its own call wrote), and clearing 160 KB would cost more than
// many calls' work.
gl::ModuleState &ownState()
{
    thread_local std::unique_ptr<gl::ModuleState> s = std::make_unique<gl::ModuleState>();
    s->ContVertexCount = 0;
    s->cpinit = 0;
    return *s;
}

// Runs f(state) with the GIL released, on the caller's State (locked) or on
// this thread's own.
template <class F>
void onState(State *st, F f)
{
    py::gil_scoped_release nogil;
    if (st) {
        std::lock_guard<std::mutex> lock(st->m);
        f(st->s);
    } else {
        f(ownState());
    }
}

// A caller's writable (n, 2) float64 buffer of points, used in place.
py::array_t<double> pointBuffer(py::handle obj, const char *name)
{
    if (!py::isinstance<py::array>(obj)) typeError(name, "expected a NumPy array of shape (n, 2)");
    auto a = py::reinterpret_borrow<py::array>(obj);
    if (!Doubles::check_(a)) typeError(name, "expected a C-contiguous float64 array, got dtype " +
                                                 std::string(py::str(a.dtype())));
    if (a.ndim() != 2 || a.shape(1) != 2) valueError(name, "expected shape (n, 2), got " + shapeText(a));
    if (!a.writeable()) valueError(name, "the array is read-only");
    return py::reinterpret_borrow<py::array_t<double>>(a);
}

// doBezier. Without `out` the samples go to a new array, which is returned
// cut to the points written; with `out` they are appended at `count` and the
// new count is returned. The statistics follow as four floats.
py::tuple bezier(py::handle cpArg, std::int32_t steps, State *st, py::handle outArg, std::int32_t count,
                 double minDir, double maxDir)
{
    Doubles cpa = doubles(cpArg, "control_points");
    if (cpa.ndim() != 2 || cpa.shape(1) != 2)
        valueError("control_points", "expected shape (n, 2), got " + shapeText(cpa));
    const std::int32_t ncp = count32(cpa.shape(0), "control_points");
    if (ncp < 2) valueError("control_points", "a curve needs at least 2 control points, got " + std::to_string(ncp));
    if (steps < 1) valueError("steps", "at least 1 sampling step is needed, got " + std::to_string(steps));
    const std::int64_t carried = st ? st->s.cpinit : 0;
    const std::int64_t n = std::int64_t{steps} + carried;
    if (n < 0 || n > std::numeric_limits<std::int32_t>::max())
        valueError("steps", "steps plus the state's carried count (" + std::to_string(carried) +
                                ") must lie within 0 .. 2147483647");
    if (count < 0) valueError("count", "must be 0 or more, got " + std::to_string(count));
    // Room the call may use: the samples, the end point and, from an empty
    // array, the 100 points it clears.
    const std::int64_t room = std::max<std::int64_t>(std::int64_t{count} + n + 2, count == 0 ? 100 : 0);

    py::array_t<double> out;
    const bool own = outArg.is_none();
    if (own) {
        if (count != 0) valueError("count", "a count needs an 'out' array holding that many points");
        out = py::array_t<double>(std::vector<py::ssize_t>{static_cast<py::ssize_t>(room), 2});
    } else {
        out = pointBuffer(outArg, "out");
        if (out.shape(0) < room)
            valueError("out", "room for " + std::to_string(room) + " points is needed, it has " +
                                  std::to_string(out.shape(0)));
        if (count > out.shape(0)) valueError("count", "beyond the end of 'out'");
    }
    PtXY *bsp = reinterpret_cast<PtXY *>(out.mutable_data());
    const PtXY *cp = points(cpa);
    double maxTurn = 0, runBend = 0;
    std::int32_t size = count, status = 0;
    onState(st, [&](gl::ModuleState &s) {
        gl::doBezier(s, steps, &size, bsp, ncp, cp, &maxTurn, &minDir, &maxDir, &runBend, &status);
    });
    if (status != 0) {
        // Only a change of the state's carried count between the checks
        // above and the call can get here.
        throw py::value_error("the sampler refused the call (status " + std::to_string(status) + ")");
    }
    py::object first;
    if (own) {
        // Cut the array to the points written, in place (nothing else refers to it yet).
        out.resize({static_cast<py::ssize_t>(size), py::ssize_t{2}}, false);
        first = std::move(out);
    } else {
        first = py::int_(size);
    }
    return py::make_tuple(first, maxTurn, minDir, maxDir, runBend);
}

// The two point-list builders: a line of at least one vertex, coordinates
// out as an (k, 2) array of the points stored (at most 20000), and whether
// the builder stopped at its cap.
py::tuple pointList(py::handle lineArg, const char *kind, auto build)
{
    Doubles l = doubles(lineArg, "line");
    if (l.ndim() != 2 || l.shape(1) != 2) valueError("line", "expected shape (n, 2), got " + shapeText(l));
    const std::int32_t n = count32(l.shape(0), "line");
    if (n < 1) valueError("line", std::string(kind) + " needs a line of at least one vertex");
    // The builders may write up to 20000 coordinates each; a pair of arrays
    // per thread, reused, saves clearing or faulting in 320 KB on every call.
    thread_local std::unique_ptr<double[]> xsBlock(new double[gl::kMaxListPoints]),
        ysBlock(new double[gl::kMaxListPoints]);
    // Plain pointers, taken once, for the copying loop below: in a shared
    // object each use of a thread_local may go through a call that finds
    // this thread's copy.
    const double *xs = xsBlock.get(), *ys = ysBlock.get();
    std::int32_t k = 0;
    build(points(l), n, xsBlock.get(), ysBlock.get(), &k);
    // 20001 reports the cap: 20000 points stored.
    const py::ssize_t stored = std::min<std::int32_t>(k, gl::kMaxListPoints);
    Doubles out(std::vector<py::ssize_t>{stored, 2});
    double *o = out.mutable_data();
    for (py::ssize_t i = 0; i < stored; ++i) {
        o[2 * i] = xs[i];
        o[2 * i + 1] = ys[i];
    }
    return py::make_tuple(std::move(out), k > gl::kMaxListPoints);
}

py::tuple equalPoints(py::handle line, double spacing)
{
    return pointList(line, "equal_points", [&](const PtXY *p, std::int32_t n, double *x, double *y, std::int32_t *k) {
        py::gil_scoped_release nogil;
        gl::BuildEqPtListc(p, n, x, y, spacing, k);
    });
}

py::tuple bendPoints(py::handle line, double spacing, double factor, std::int32_t side, State *st)
{
    return pointList(line, "bend_points", [&](const PtXY *p, std::int32_t n, double *x, double *y, std::int32_t *k) {
        onState(st, [&](gl::ModuleState &s) { gl::BuildEqPtListv(s, p, n, x, y, spacing, k, factor, side); });
    });
}

// The same two lists for a line of any length (the geo layer's space and
// space_bends): the builders' points, carried on to the last vertex. A list
// of more than 100,000,000 points raises ValueError.
Doubles pointsAnyLength(py::handle lineArg, const char *kind, auto build)
{
    Doubles l = doubles(lineArg, "line");
    if (l.ndim() != 2 || l.shape(1) != 2) valueError("line", "expected shape (n, 2), got " + shapeText(l));
    if (l.shape(0) < 1) valueError("line", std::string(kind) + " needs a line of at least one vertex");
    std::vector<PtXY> pts;
    try {
        py::gil_scoped_release nogil;
        pts = build(points(l), static_cast<std::size_t>(l.shape(0)));
    } catch (const std::length_error &e) {
        valueError("spacing", e.what());
    }
    Doubles out(std::vector<py::ssize_t>{static_cast<py::ssize_t>(pts.size()), 2});
    std::copy(pts.begin(), pts.end(), reinterpret_cast<PtXY *>(out.mutable_data()));
    return out;
}

Doubles equalPointsAnyLength(py::handle line, double spacing)
{
    return pointsAnyLength(line, "equal_points_any_length", [&](const PtXY *p, std::size_t n) {
        return gl::equalPoints(p, n, spacing);
    });
}

Doubles bendPointsAnyLength(py::handle line, double spacing, double factor, std::int32_t side)
{
    return pointsAnyLength(line, "bend_points_any_length", [&](const PtXY *p, std::size_t n) {
        return gl::bendPoints(p, n, spacing, factor, side);
    });
}

// A line smoothed in pieces through the contour buffer, as a host does it:
// the joined line ((0, 2) when fewer than two points remain) and the
// statistics (max turn, min dir, max dir, run bend, pieces).
py::tuple smoothPieces(py::handle lineArg, std::int32_t pieceVertices, std::int32_t carry, std::int32_t steps,
                       State *st)
{
    Doubles l = doubles(lineArg, "line");
    if (l.ndim() != 2 || l.shape(1) != 2) valueError("line", "expected shape (n, 2), got " + shapeText(l));
    gl::PieceOptions o;
    o.pieceVertices = pieceVertices;
    o.carry = carry;
    o.steps = steps;
    if (pieceVertices < 2 || pieceVertices > gl::kMaxPieceVertices)
        valueError("piece_vertices", "must lie within 2 .. " + std::to_string(gl::kMaxPieceVertices) + ", got " +
                                         std::to_string(pieceVertices));
    if (carry < 0 || carry >= pieceVertices)
        valueError("carry", "must lie within 0 .. piece_vertices - 1, got " + std::to_string(carry));
    if (steps < 1 || steps > gl::kMaxPieceSteps - carry)
        valueError("steps", "steps + carry must lie within 1 .. " + std::to_string(gl::kMaxPieceSteps) + ", got " +
                                std::to_string(steps));
    gl::PiecesResult r;
    const PtXY *p = points(l);
    const auto n = static_cast<std::size_t>(l.shape(0));
    onState(st, [&](gl::ModuleState &s) { r = gl::smoothInPieces(s, p, n, o); });
    Doubles out(std::vector<py::ssize_t>{static_cast<py::ssize_t>(r.line.size()), 2});
    std::copy(r.line.begin(), r.line.end(), reinterpret_cast<PtXY *>(out.mutable_data()));
    const gl::PieceStats &t = r.stats;
    return py::make_tuple(std::move(out), t.maxTurn, t.minDir, t.maxDir, t.runBend, t.pieces);
}

// InitContc on a State: carries the last `carry` vertices of previous[:n_previous]
// into buffer; returns the carry the library left (0 when it cancelled it).
std::int32_t initContour(State &st, py::handle bufArg, std::int32_t carry, py::handle prevArg, std::int32_t nPrev)
{
    py::array_t<double> buf = pointBuffer(bufArg, "buffer");
    Doubles prev = doubles(prevArg, "previous");
    if (prev.ndim() != 2 || prev.shape(1) != 2)
        valueError("previous", "expected shape (n, 2), got " + shapeText(prev));
    if (nPrev > prev.shape(0))
        valueError("n_previous", std::to_string(nPrev) + " is more than the " + std::to_string(prev.shape(0)) +
                                     " points of 'previous'");
    if (carry > buf.shape(0))
        valueError("carry", std::to_string(carry) + " is more than 'buffer' holds (" +
                                std::to_string(buf.shape(0)) + ")");
    // The library reads prev[nPrev - carry ..] only when nPrev >= carry, and
    // it may be the buffer itself (the host's usual call).
    PtXY *cont = reinterpret_cast<PtXY *>(buf.mutable_data());
    const PtXY *p = prev.shape(0) ? points(prev) : cont;
    std::int32_t c = carry;
    onState(&st, [&](gl::ModuleState &s) { gl::InitContc(s, cont, &c, p, nPrev); });
    return c;
}

// AddContc on a State: appends (x, y) at slot `count` of buffer unless it
// repeats the last vertex; returns the new count.
std::int32_t addVertex(State &st, py::handle bufArg, std::int32_t count, double x, double y)
{
    py::array_t<double> buf = pointBuffer(bufArg, "buffer");
    if (count >= buf.shape(0))
        valueError("count", "the buffer is full (" + std::to_string(buf.shape(0)) + " points)");
    PtXY *cont = reinterpret_cast<PtXY *>(buf.mutable_data());
    std::int32_t n = count;
    std::lock_guard<std::mutex> lock(st.m);
    gl::AddContc(st.s, cont, &n, x, y);
    return n;
}

// ---- natural units ------------------------------------------------------------------------

// Great circles in degrees, longitudes east positive, in full precision.
constexpr double kDegree = std::numbers::pi / 180;

// The initial course from (lon1, lat1) to (lon2, lat2), degrees in [0, 360),
// never -0; 0 for coincident points. The export's formula takes the
// difference of two nearly equal products for points close together (x
// below), which costs a metre-long course about 1e-9 degrees; here x is
// written as sin(phi2 - phi1) plus a term that is small where the points
// are close, and the longitude difference is reduced exactly first.
double courseOnSphere(double lon1, double lat1, double lon2, double lat2)
{
    const double dLon = std::remainder(lon2 - lon1, 360.0) * kDegree;
    const double phi1 = lat1 * kDegree, phi2 = lat2 * kDegree;
    const double s = std::sin(dLon / 2);
    const double x = std::sin(phi2 - phi1) + 2 * s * s * std::cos(phi2) * std::sin(phi1);
    const double y = std::cos(phi2) * std::sin(dLon);
    double c = std::atan2(y, x) / kDegree;
    if (c < 0) c += 360;
    if (c >= 360) c -= 360;
    return c + 0.0;
}

py::object courseNatural(py::handle lon1, py::handle lat1, py::handle lon2, py::handle lat2)
{
    Elementwise a{{lon1, "lon1"}, {lat1, "lat1"}, {lon2, "lon2"}, {lat2, "lat2"}};
    auto out = a.output();
    double *o = out.data();
    eachOfFour(a, [o](py::ssize_t i, double lo1, double la1, double lo2, double la2) {
        o[i] = courseOnSphere(lo1, la1, lo2, la2);
    });
    return out.result();
}

// The destination after the central angle `angle` (radians) on the initial
// course (degrees), as (lon, lat) in degrees, lon within (-180, 180].
py::tuple destinationNatural(py::handle lon, py::handle lat, py::handle courseArg, py::handle angle)
{
    Elementwise a{{lon, "lon"}, {lat, "lat"}, {courseArg, "course"}, {angle, "distance"}};
    auto olon = a.output(), olat = a.output();
    double *rlon = olon.data(), *rlat = olat.data();
    eachOfFour(a, [rlon, rlat](py::ssize_t i, double lo, double la, double crs, double ang) {
        double wLon = 0, phi = 0;
        gl::sphGetpt(-lo * kDegree, la * kDegree, ang, crs * kDegree, &wLon, &phi);
        rlon[i] = -wLon / kDegree + 0.0;
        rlat[i] = phi / kDegree;
    });
    return py::make_tuple(olon.result(), olat.result());
}

// The ground measures of an ellipsoid (semi-major axis a in metres,
// flattening f), kept per thread for the next call on the same ellipsoid.
const gltool::Geodetic &ground(double a, double f)
{
    if (!(std::isfinite(a) && a > 0)) valueError("crs", "the ellipsoid's semi-major axis must be positive");
    if (!(std::isfinite(f) && f < 1)) valueError("crs", "the ellipsoid's flattening must be below 1");
    thread_local std::unique_ptr<gltool::Geodetic> g;
    thread_local double ga = 0, gf = 0;
    if (!g || ga != a || gf != f) {
        try {
            g = std::make_unique<gltool::Geodetic>(a, f);
        } catch (const std::exception &e) {
            valueError("crs", std::string("unusable ellipsoid: ") + e.what());
        }
        ga = a;
        gf = f;
    }
    return *g;
}

gltool::Line lineOf(py::handle lineArg)
{
    Doubles l = doubles(lineArg, "line");
    if (l.ndim() != 2 || l.shape(1) != 2) valueError("line", "expected shape (n, 2), got " + shapeText(l));
    return gltool::Line(points(l), points(l) + l.shape(0));
}

Doubles pointArray(const std::vector<PtXY> &pts)
{
    Doubles out(std::vector<py::ssize_t>{static_cast<py::ssize_t>(pts.size()), 2});
    std::copy(pts.begin(), pts.end(), reinterpret_cast<PtXY *>(out.mutable_data()));
    return out;
}

// Geodesic length of a line of longitudes and latitudes, metres.
double groundLength(py::handle lineArg, double a, double f)
{
    const gltool::Geodetic &g = ground(a, f);
    const gltool::Line line = lineOf(lineArg);
    py::gil_scoped_release nogil;
    return g.length(line);
}

// Points every `spacing` metres along a line of longitudes and latitudes;
// with `bend`, gaps that follow its bends.
Doubles groundSpace(py::handle lineArg, double spacing, double a, double f, bool bend, double factor,
                    std::int32_t side)
{
    const gltool::Geodetic &g = ground(a, f);
    const gltool::Line line = lineOf(lineArg);
    const gltool::BendSpacing b{factor, side};
    std::vector<PtXY> pts;
    try {
        py::gil_scoped_release nogil;
        pts = gltool::spaceOnGround(g, line, spacing, bend ? &b : nullptr);
    } catch (const std::length_error &e) {
        valueError("spacing", e.what());
    }
    return pointArray(pts);
}

// Points along a line (in the plane when a is 0, else on the ground of the
// ellipsoid (a, f)), with the distance of each along the line and the
// line's direction there: (points (k, 2), distance (k,), bearing (k,)).
py::tuple pointsAlong(py::handle lineArg, double spacing, bool bend, double factor, std::int32_t side, double a,
                      double f)
{
    const gltool::Geodetic *g = a == 0 ? nullptr : &ground(a, f);
    const gltool::Line line = lineOf(lineArg);
    const gltool::BendSpacing b{factor, side};
    std::vector<PtXY> pts;
    std::vector<gltool::AlongLine> along;
    try {
        py::gil_scoped_release nogil;
        pts = g ? gltool::spaceOnGround(*g, line, spacing, bend ? &b : nullptr, gl::kDefaultMaxPoints, &along)
                : gltool::spaceInPlane(line, spacing, bend ? &b : nullptr, gl::kDefaultMaxPoints, &along);
    } catch (const std::length_error &e) {
        valueError("spacing", e.what());
    }
    Doubles distance(static_cast<py::ssize_t>(along.size())), bearing(static_cast<py::ssize_t>(along.size()));
    for (std::size_t k = 0; k < along.size(); ++k) {
        distance.mutable_data()[k] = along[k].distance;
        bearing.mutable_data()[k] = along[k].bearing;
    }
    return py::make_tuple(pointArray(pts), distance, bearing);
}

// Every pair of segments, one of a line of `first` and one of a line of
// `second`, that meet (in the plane when a is 0, else on the ground):
// (line_a, seg_a, line_b, seg_b, code) as int64 arrays and the points (k, 2),
// NaN where the segments overlap.
py::tuple crossings(py::handle firstArg, py::handle secondArg, double a, double f)
{
    const gltool::Geodetic *g = a == 0 ? nullptr : &ground(a, f);
    auto linesOf = [](py::handle arg) {
        std::vector<gltool::Line> out;
        for (py::handle l : arg) out.push_back(lineOf(l));
        return out;
    };
    const std::vector<gltool::Line> first = linesOf(firstArg), second = linesOf(secondArg);
    std::vector<gltool::Crossing> found;
    {
        py::gil_scoped_release nogil;
        auto keep = [&](const gltool::Crossing &c) { found.push_back(c); };
        if (g)
            gltool::findCrossingsOnGround(*g, first, second, 1, keep);
        else
            gltool::findCrossings(first, second, 1, keep);
    }
    const auto n = static_cast<py::ssize_t>(found.size());
    py::array_t<std::int64_t> la(n), sa(n), lb(n), sb(n), code(n);
    Doubles pts(std::vector<py::ssize_t>{n, 2});
    for (py::ssize_t k = 0; k < n; ++k) {
        const gltool::Crossing &c = found[static_cast<std::size_t>(k)];
        la.mutable_data()[k] = static_cast<std::int64_t>(c.lineA);
        sa.mutable_data()[k] = static_cast<std::int64_t>(c.segA);
        lb.mutable_data()[k] = static_cast<std::int64_t>(c.lineB);
        sb.mutable_data()[k] = static_cast<std::int64_t>(c.segB);
        code.mutable_data()[k] = c.code;
        pts.mutable_data()[2 * k] = c.point ? c.point->x : NAN;
        pts.mutable_data()[2 * k + 1] = c.point ? c.point->y : NAN;
    }
    return py::make_tuple(la, sa, lb, sb, code, pts);
}

// A line of longitudes and latitudes smoothed on the ground: the line
// ((0, 2) when nothing smooths to two points) and the statistics.
py::tuple groundSmooth(py::handle lineArg, std::int32_t pieceVertices, std::int32_t carry, std::int32_t steps,
                       double a, double f)
{
    const gltool::Geodetic &g = ground(a, f);
    const gltool::Line line = lineOf(lineArg);
    gl::PieceOptions o;
    o.pieceVertices = pieceVertices;
    o.carry = carry;
    o.steps = steps;
    if (!gl::validPieceOptions(o))
        valueError("piece_vertices", "piece_vertices, carry and steps are out of range (see smooth_pieces)");
    gl::PiecesResult r;
    onState(nullptr, [&](gl::ModuleState &s) { r = gltool::smoothOnGround(g, s, line, o); });
    const gl::PieceStats &t = r.stats;
    return py::make_tuple(pointArray(r.line), t.maxTurn, t.minDir, t.maxDir, t.runBend, t.pieces);
}

// Segments in longitude and latitude with the ends within `tolerance`
// metres of each other made one, and the scale to chain them with.
py::tuple groundSnap(py::handle segs, double tolerance, double a, double f)
{
    const gltool::Geodetic &g = ground(a, f);
    Doubles s = doubles(segs, "segments");
    const py::ssize_t n = records(s, "segments", 4, "segments");
    std::vector<SegXY> v(segments(s), segments(s) + n);
    double scale = 0;
    {
        py::gil_scoped_release nogil;
        scale = gltool::snapForChaining(g, v, tolerance);
    }
    Doubles out(std::vector<py::ssize_t>{n, 4});
    std::copy(v.begin(), v.end(), reinterpret_cast<SegXY *>(out.mutable_data()));
    return py::make_tuple(std::move(out), scale);
}

// A line into (forward) or out of a transverse Mercator on meridian lon0.
Doubles groundTm(py::handle lineArg, double lon0, double a, double f, bool forward)
{
    const gltool::Geodetic &g = ground(a, f);
    gltool::Line line = lineOf(lineArg);
    {
        py::gil_scoped_release nogil;
        forward ? g.toTm(lon0, line) : g.fromTm(lon0, line);
    }
    return pointArray(line);
}

}  // namespace

PYBIND11_MODULE(_glyphline, m)
{
    m.doc() = "Compiled core of the glyphline package; use the functions of the package itself.";
    m.attr("MAX_LIST_POINTS") = gl::kMaxListPoints;
    m.attr("__version__") = gl::kVersionString;
    m.attr("TURN_SLOTS") = gl::kTurnAngSlots;
    m.attr("MAX_ANY_LENGTH_POINTS") = gl::kDefaultMaxPoints;
    m.attr("MAX_PIECE_VERTICES") = gl::kMaxPieceVertices;
    m.attr("CROSS") = static_cast<int>(gl::kInterCross);
    m.attr("NO_CROSSING") = static_cast<int>(gl::kInterNone);
    m.attr("DISJOINT") = static_cast<int>(gl::kInterDisjoint);
    m.attr("SECOND_IN_FIRST") = static_cast<int>(gl::kInterSecondInFirst);
    m.attr("FIRST_IN_SECOND") = static_cast<int>(gl::kInterFirstInSecond);
    m.attr("OVERLAP") = static_cast<int>(gl::kInterOverlap);

    m.def("bearing", &bearing, py::arg("dx"), py::arg("dy"));
    m.def("folded_direction", &foldedDirection, py::arg("dx"), py::arg("dy"));
    m.def("rotate", &rotate, py::arg("x"), py::arg("y"), py::arg("length"), py::arg("angle"));
    m.def("course", &course, py::arg("lon1"), py::arg("lat1"), py::arg("lon2"), py::arg("lat2"));
    m.def("destination", &destination, py::arg("lon"), py::arg("lat"), py::arg("distance"), py::arg("course"));
    m.def("segment_length", &segmentLength, py::arg("segments"));
    m.def("line_length", &lineLength, py::arg("line"));
    m.def("intersect", &intersect, py::arg("a"), py::arg("b"), py::arg("mode"));
    m.def("chain_order", &chainOrder, py::arg("segments"), py::arg("scale"));
    m.def("bezier", &bezier, py::arg("control_points"), py::arg("steps"), py::arg("state"), py::arg("out"),
          py::arg("count"), py::arg("min_dir"), py::arg("max_dir"));
    m.def("all_chains", &allChains, py::arg("segments"), py::arg("scale"), py::arg("junctions"),
          py::arg("drop_zero_length"));
    m.def("smooth_pieces", &smoothPieces, py::arg("line"), py::arg("piece_vertices"), py::arg("carry"),
          py::arg("steps"), py::arg("state"));
    m.def("equal_points", &equalPoints, py::arg("line"), py::arg("spacing"));
    m.def("bend_points", &bendPoints, py::arg("line"), py::arg("spacing"), py::arg("factor"), py::arg("side"),
          py::arg("state"));
    m.def("equal_points_any_length", &equalPointsAnyLength, py::arg("line"), py::arg("spacing"));
    m.def("bend_points_any_length", &bendPointsAnyLength, py::arg("line"), py::arg("spacing"), py::arg("factor"),
          py::arg("side"));

    m.def("course_natural", &courseNatural, py::arg("lon1"), py::arg("lat1"), py::arg("lon2"), py::arg("lat2"));
    m.def("destination_natural", &destinationNatural, py::arg("lon"), py::arg("lat"), py::arg("course"),
          py::arg("angle"));
    m.def("ground_length", &groundLength, py::arg("line"), py::arg("a"), py::arg("f"));
    m.def("ground_space", &groundSpace, py::arg("line"), py::arg("spacing"), py::arg("a"), py::arg("f"),
          py::arg("bend"), py::arg("factor"), py::arg("side"));
    m.def("ground_smooth", &groundSmooth, py::arg("line"), py::arg("piece_vertices"), py::arg("carry"),
          py::arg("steps"), py::arg("a"), py::arg("f"));
    m.def("points_along", &pointsAlong, py::arg("line"), py::arg("spacing"), py::arg("bend"), py::arg("factor"),
          py::arg("side"), py::arg("a"), py::arg("f"));
    m.def("crossings", &crossings, py::arg("first"), py::arg("second"), py::arg("a"), py::arg("f"));
    m.def("ground_snap", &groundSnap, py::arg("segments"), py::arg("tolerance"), py::arg("a"), py::arg("f"));
    m.def("ground_tm", &groundTm, py::arg("line"), py::arg("lon0"), py::arg("a"), py::arg("f"), py::arg("forward"));

    py::class_<State>(m, "State")
        .def(py::init<>())
        .def_property_readonly("vertex_count", [](State &st) {
            std::lock_guard<std::mutex> lock(st.m);
            return st.s.ContVertexCount;
        })
        .def_property_readonly("carried", [](State &st) {
            std::lock_guard<std::mutex> lock(st.m);
            return st.s.cpinit;
        })
        .def_property_readonly("turns", [](State &st) {
            Doubles out(gl::kTurnAngSlots);
            std::lock_guard<std::mutex> lock(st.m);
            std::copy(st.s.TurnAngBuf, st.s.TurnAngBuf + gl::kTurnAngSlots, out.mutable_data());
            return out;
        })
        .def("init_contour", &initContour, py::arg("buffer"), py::arg("carry"), py::arg("previous"),
             py::arg("n_previous"))
        .def("add_vertex", &addVertex, py::arg("buffer"), py::arg("count"), py::arg("x"), py::arg("y"));
}
