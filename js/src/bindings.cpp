// The WebAssembly module's entry points, called by the package's wrapper
// (js/glyphline.mjs), never by users: plain C functions over the module's
// own heap, built on the library's C++ interface.
//
// Conventions between this file and the wrapper:
//  - Arrays are the wrapper's heap blocks: points as x, y pairs (PtXY),
//    segments as x1, y1, x2, y2 quadruples (SegXY), n counting elements.
//  - Functions with one or two scalar outputs write them to the two doubles
//    of glOut(), which the wrapper reads right after the call.
//  - Functions whose results have a size known only afterwards keep them in
//    the result slots below until glRelease(); the wrapper copies them out
//    and releases them on every path, so nothing outlives a call.
//  - Codes: 0 done; kTooManyPoints when a point list would exceed the bound
//    asked for; kOutOfMemory when the module's memory (at most 2 GiB) runs
//    out. Refusals of the library itself keep the library's own codes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <malloc.h>
#include <new>
#include <numbers>
#include <utility>
#include <stdexcept>
#include <vector>

#include <emscripten/emscripten.h>

#include <glyphline.h>
#include <glyphline/glyphline.hpp>

#include "units.h"

using glyphline::Chain;
using glyphline::ChainLink;
using glyphline::ChainOptions;
using glyphline::ChainSet;
using glyphline::Junctions;
using glyphline::ModuleState;
using glyphline::PieceOptions;
using glyphline::PiecesResult;

namespace {

constexpr std::int32_t kDone = 0;
constexpr std::int32_t kTooManyPoints = -1;
constexpr std::int32_t kOutOfMemory = -2;

double gOut[2];

// Result slots of the last call: its points (x, y pairs), other numbers and
// indices.
std::vector<PtXY> gPoints;
std::vector<double> gF64[1];
std::vector<std::uint32_t> gU32[3];

template <class T> void clearSlot(std::vector<T> &v) { std::vector<T>().swap(v); }

void clearSlots()
{
    clearSlot(gPoints);
    for (auto &v : gF64) clearSlot(v);
    for (auto &v : gU32) clearSlot(v);
}

// Runs f, turning the exceptions of the C++ interface's containers into
// codes (nothing of a half-built result stays behind).
template <class F> std::int32_t guarded(F &&f)
{
    try {
        return f();
    } catch (const std::length_error &) {
        clearSlots();
        return kTooManyPoints;
    } catch (const std::bad_alloc &) {
        clearSlots();
        return kOutOfMemory;
    }
}

}  // namespace

extern "C" {

// ---- bookkeeping ----------------------------------------------------------

EMSCRIPTEN_KEEPALIVE double *glOut() { return gOut; }

EMSCRIPTEN_KEEPALIVE const double *glF64(std::size_t slot) { return gF64[slot].data(); }
EMSCRIPTEN_KEEPALIVE std::size_t glF64Size(std::size_t slot) { return gF64[slot].size(); }
EMSCRIPTEN_KEEPALIVE const std::uint32_t *glU32(std::size_t slot) { return gU32[slot].data(); }
EMSCRIPTEN_KEEPALIVE std::size_t glU32Size(std::size_t slot) { return gU32[slot].size(); }

EMSCRIPTEN_KEEPALIVE const PtXY *glPointsData() { return gPoints.data(); }
EMSCRIPTEN_KEEPALIVE std::size_t glPointsSize() { return gPoints.size(); }

EMSCRIPTEN_KEEPALIVE void glRelease() { clearSlots(); }

// Bytes of the module's heap in use by allocations, and the heap's size.
EMSCRIPTEN_KEEPALIVE std::size_t glHeapInUse() { return static_cast<std::size_t>(mallinfo().uordblks); }

// ---- one element ------------------------------------------------------------

EMSCRIPTEN_KEEPALIVE double glBearing(double dx, double dy) { return glyphline::getang(dx, dy); }
EMSCRIPTEN_KEEPALIVE double glFolded(double dx, double dy) { return glyphline::getang1(dx, dy); }

EMSCRIPTEN_KEEPALIVE void glRotate(double x, double y, double len, double dang)
{
    glyphline::RotateNode(&x, &y, len, dang);
    gOut[0] = x;
    gOut[1] = y;
}

EMSCRIPTEN_KEEPALIVE double glSegLen(double x1, double y1, double x2, double y2)
{
    return glyphline::GetSegLen(0, x1, y1, x2, y2);
}

// The point's outputs keep NaN unless the library writes them.
EMSCRIPTEN_KEEPALIVE std::int32_t glIntersect(double x1, double y1, double x2, double y2, double x3, double y3,
                                              double x4, double y4, std::int32_t mode)
{
    gOut[0] = gOut[1] = std::numeric_limits<double>::quiet_NaN();
    return glyphline::LineInters(x1, y1, x2, y2, x3, y3, x4, y4, mode, &gOut[0], &gOut[1]);
}

EMSCRIPTEN_KEEPALIVE double glCourse(double lon1, double lat1, double lon2, double lat2)
{
    return glyphline::courseDegrees(lon1, lat1, lon2, lat2);
}

// Degrees, east positive; distance and radius in one unit (units.h).
EMSCRIPTEN_KEEPALIVE void glDestination(double lon, double lat, double course, double distance, double radius)
{
    const auto [outLon, outLat] = glyphline::js::destination(lon, lat, course, distance, radius);
    gOut[0] = outLon;
    gOut[1] = outLat;
}

// ---- batches: the loop runs here ------------------------------------------------

// out[i] = getang or getang1 of the vector v[2i], v[2i+1].
EMSCRIPTEN_KEEPALIVE void glBearings(const double *v, double *out, std::size_t n, int folded)
{
    if (folded) {
        for (std::size_t i = 0; i < n; ++i) out[i] = glyphline::getang1(v[2 * i], v[2 * i + 1]);
    } else {
        for (std::size_t i = 0; i < n; ++i) out[i] = glyphline::getang(v[2 * i], v[2 * i + 1]);
    }
}

// v: x, y pairs turned in place; len and dang: one value each when their
// stride is 0, one per vector when it is 1.
EMSCRIPTEN_KEEPALIVE void glRotates(double *v, std::size_t n, const double *len, int lenStride, const double *dang,
                                    int dangStride)
{
    for (std::size_t i = 0; i < n; ++i)
        glyphline::RotateNode(&v[2 * i], &v[2 * i + 1], len[i * static_cast<std::size_t>(lenStride)],
                   dang[i * static_cast<std::size_t>(dangStride)]);
}

EMSCRIPTEN_KEEPALIVE void glSegLens(const SegXY *s, double *out, std::size_t n)
{
    for (std::size_t i = 0; i < n; ++i) out[i] = glyphline::GetSegLen(0, s[i].x1, s[i].y1, s[i].x2, s[i].y2);
}

// a[i] with b[i]; an array of one segment pairs it with every segment of the
// other (its count given as 1). out: x, y per pair, NaN where not written.
EMSCRIPTEN_KEEPALIVE void glIntersects(const SegXY *a, std::size_t na, const SegXY *b, std::size_t nb,
                                       std::int32_t mode, std::int32_t *codes, double *out)
{
    const std::size_t n = na > nb ? na : nb;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (std::size_t i = 0; i < n; ++i) {
        const SegXY &p = a[na == 1 ? 0 : i];
        const SegXY &q = b[nb == 1 ? 0 : i];
        out[2 * i] = out[2 * i + 1] = nan;
        codes[i] = glyphline::LineInters(p.x1, p.y1, p.x2, p.y2, q.x1, q.y1, q.x2, q.y2, mode, &out[2 * i], &out[2 * i + 1]);
    }
}

// q: lon1, lat1, lon2, lat2 quadruples.
EMSCRIPTEN_KEEPALIVE void glCourses(const double *q, double *out, std::size_t n)
{
    for (std::size_t i = 0; i < n; ++i) out[i] = glyphline::courseDegrees(q[4 * i], q[4 * i + 1], q[4 * i + 2], q[4 * i + 3]);
}

// p: lon, lat pairs replaced by their destinations; course and distance as
// len and dang of glRotates (stride 0 or 1).
EMSCRIPTEN_KEEPALIVE void glDestinations(double *p, std::size_t n, const double *course, int courseStride,
                                         const double *distance, int distanceStride, double radius)
{
    for (std::size_t i = 0; i < n; ++i) {
        glDestination(p[2 * i], p[2 * i + 1], course[i * static_cast<std::size_t>(courseStride)],
                      distance[i * static_cast<std::size_t>(distanceStride)], radius);
        p[2 * i] = gOut[0];
        p[2 * i + 1] = gOut[1];
    }
}

// ---- results of any size ----------------------------------------------------------

// Every line and ring of the segments. Slots: the points of all chains, one
// after the other; U32[0] each chain's first point in F64[0] (as a point
// index), with one more entry at the end; U32[1] per link, the segment's
// index times 2, plus 1 when reversed; U32[2] the dropped segments. Bit 31
// of a chain's entry in U32[0] is set when the chain is closed.
EMSCRIPTEN_KEEPALIVE std::int32_t glChains(const SegXY *segs, std::size_t n, double scale, int stopAtJunctions,
                                           int dropZeroLength)
{
    return guarded([&] {
        ChainOptions options;
        options.junctions = stopAtJunctions ? Junctions::stop : Junctions::through;
        options.dropZeroLength = dropZeroLength != 0;
        const ChainSet set = glyphline::allChains(std::span<const SegXY>(segs, n), scale, options);
        std::size_t points = 0, links = 0;
        for (const Chain &c : set.chains) {
            points += c.points.size();
            links += c.links.size();
        }
        gPoints.reserve(points);
        gU32[0].resize(set.chains.size() + 1);
        gU32[1].resize(links);
        std::size_t l = 0, k = 0;
        for (const Chain &c : set.chains) {
            gU32[0][k++] = static_cast<std::uint32_t>(gPoints.size()) | (c.closed ? 0x80000000u : 0u);
            gPoints.insert(gPoints.end(), c.points.begin(), c.points.end());
            for (const ChainLink &link : c.links) gU32[1][l++] = link.segment * 2 + (link.reversed ? 1u : 0u);
        }
        gU32[0][k] = static_cast<std::uint32_t>(gPoints.size());
        gU32[2] = set.dropped;
        return kDone;
    });
}

// The line smoothed in pieces: its points, and in F64[0] maxTurn, minDir,
// maxDir, runBend and pieces. Returns the library's status (0 Ok, 1
// TooFewPoints, 2 BadOptions) or a code above.
EMSCRIPTEN_KEEPALIVE std::int32_t glSmooth(const PtXY *line, std::size_t n, std::int32_t pieceVertices,
                                           std::int32_t carry, std::int32_t steps)
{
    return guarded([&] {
        // (About 160 KB: kept off the module's small stack.)
        static ModuleState state;
        state = ModuleState{};
        const PieceOptions options{pieceVertices, carry, steps};
        PiecesResult r = glyphline::smoothInPieces(state, line, n, options);
        gPoints = std::move(r.line);
        gF64[0] = {r.stats.maxTurn, r.stats.minDir, r.stats.maxDir, r.stats.runBend,
                   static_cast<double>(r.stats.pieces)};
        return static_cast<std::int32_t>(r.status);
    });
}

// Points at equal distances along the line (bend-adjusted when bends is
// set), into the points slot; at most maxPoints of them.
EMSCRIPTEN_KEEPALIVE std::int32_t glPoints(const PtXY *line, std::size_t n, double spacing, int bends, double factor,
                                           int side, double maxPoints)
{
    return guarded([&] {
        const std::size_t cap = static_cast<std::size_t>(maxPoints);
        gPoints = bends ? glyphline::bendPoints(line, n, spacing, factor, side, nullptr, cap)
                        : glyphline::equalPoints(line, n, spacing, nullptr, cap);
        return kDone;
    });
}

EMSCRIPTEN_KEEPALIVE const char *glVersion() { return glyphline::kVersionString; }

}  // extern "C"
