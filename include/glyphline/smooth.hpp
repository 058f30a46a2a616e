// Curve smoothing: one Bezier curve over a few control points (doBezier), and
// a line of any length smoothed in pieces, the way a host smooths contours
// (smoothInPieces).
//
// Coordinates are in the caller's unit, angles in degrees. Errors are
// results, never exceptions: doBezier refuses a call through its status
// argument as the C export does, smoothInPieces returns a status with its
// line. The only exception is std::bad_alloc from smoothInPieces's vectors
// when memory runs out.
//
// doBezier takes all the vertices it is given as the control points of one
// Bezier curve. That works for a handful of vertices; for a whole contour it
// fails twice over: a curve of many control points is drawn only loosely
// towards them and strays far from the line, and above 171 control points the
// weights stop being Bernstein weights at all (the factorial is capped above
// 170) and the samples collapse towards the origin. A host therefore feeds
// the contour through the contour buffer a few vertices at a time:
//
//   InitContc(buffer, carry, buffer, count)   the last `carry` vertices of the
//                                             previous piece start the next one
//   AddContc(buffer, count, x, y)             ... until the piece is full
//   doBezier(steps, ...)                      one short curve per piece
//
// smoothInPieces does exactly that, on a ModuleState of the caller's, and
// joins the pieces' curves into one line.
//
//   line   v0  v1  v2  v3  v4  v5  v6  v7  v8        pieceVertices = 4, carry = 1
//   piece  [v0  v1  v2  v3]
//   piece              [v3  v4  v5  v6]
//   piece                          [v6  v7  v8]      (the last piece may be shorter)
//
// With carry = 1 consecutive pieces share one vertex, where their curves meet.
// With a larger carry the pieces overlap by carry - 1 segments of the line and
// both curves run along that stretch; the joined line follows the earlier
// curve to the point where it comes nearest the later one, and the later
// curve from there. With carry = 0 the pieces do not share a vertex and the
// joined line runs straight from the end of one curve to the start of the
// next.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include <glyphline.h>
#include <glyphline/export.hpp>
#include <glyphline/module_state.hpp>

namespace glyphline {

// The status doBezier sets when it refuses a call.
inline constexpr std::int32_t kBezierRefused = 101;

// Samples the Bezier curve whose control points are cp[0 .. ncp-1] at the
// parameters 0, 1/N, 2/N, ... (N = wpt + state.cpinit; a running sum of 1/N,
// while it stays at or below 1, never more than N + 1 values), appends the
// samples that do not repeat the array's last point to bsp from slot *bspsz
// on, and reports the bend statistics through maxTurn, minDir, maxDir and
// runBend, exactly as the C export doBezier does on the library's own state
// (glyphline.h gives the room bsp needs, the slots read and written and the
// seeds of minDir and maxDir). The turn at each appended point (from the
// call's second one on, at slots 2 .. 20001) goes to state.TurnAngBuf.
//
// Refused with *status = kBezierRefused (101), and nothing else written, when
// ncp < 2, wpt < 1, N is negative or beyond 32 bits, *bspsz is negative, or
// the count would overflow. *status is not written otherwise.
GLYPHLINE_CXX_API void doBezier(ModuleState &state, std::int32_t wpt, std::int32_t *bspsz, PtXY *bsp,
                                std::int32_t ncp, const PtXY *cp, double *maxTurn, double *minDir,
                                double *maxDir, double *runBend, std::int32_t *status);


// The largest piece whose curve still has Bernstein weights: degree 170.
inline constexpr std::int32_t kMaxPieceVertices = 171;
// Bound on steps + carry, which sizes each piece's sample buffer.
inline constexpr std::int32_t kMaxPieceSteps = 1000000;

// The defaults keep curves close to the line and smooth at once on contours
// traced from a 20-unit grid: every smoothed point within 8.2 units of its
// contour, 99% of the turns between output segments below 24 degrees, about
// four output points per input vertex (the measurement and its alternatives
// are in bench/notes.md; bench/pieces_fit.cpp repeats it). Larger pieces
// smooth more and stray further; a carry above 1 makes kinked joints.
struct PieceOptions {
    // Vertices per piece (after exact repeats are dropped): 2 to 171.
    std::int32_t pieceVertices = 6;
    // Vertices of each piece carried into the next: 0 to pieceVertices - 1.
    // InitContc adds the carried count to the steps of every doBezier call, so
    // a piece is sampled in steps + carry steps.
    std::int32_t carry = 1;
    // Steps asked of doBezier per piece: 1 or more, steps + carry at most
    // kMaxPieceSteps.
    std::int32_t steps = 19;
};

// Bend statistics of the whole line, gathered from the pieces' doBezier
// calls (all in degrees; directions are folded into 0..180 as getang1 folds
// them). Turns at the joins between pieces are not counted: each piece's
// statistics cover its own curve.
struct PieceStats {
    double maxTurn = 0;       // the largest turn of any piece
    double minDir = 1000;     // the smallest step direction of any piece
    double maxDir = -1000;    // the largest; minDir > maxDir when no step was taken
    double runBend = 0;       // the largest one-sided bend measure of any piece
    std::int32_t pieces = 0;  // doBezier calls made
};

enum class PiecesStatus {
    Ok,            // `line` holds the smoothed line, two points or more
    TooFewPoints,  // the smoothed line has fewer than two distinct points; `line` is empty
    BadOptions,    // an option is outside its range; nothing was done
};

struct PiecesResult {
    PiecesStatus status = PiecesStatus::BadOptions;
    std::vector<PtXY> line;
    PieceStats stats;
};

// True when the options are within the ranges given in PieceOptions.
GLYPHLINE_CXX_API bool validPieceOptions(const PieceOptions &options);

// Smooths vertices[0 .. n-1] in pieces, as described at the top of this file,
// and returns the joined line.
//
// - The line starts at the first vertex and ends exactly at the last one:
//   where doBezier's last sample stops short of the last vertex (it does when
//   the accumulated parameter passes 1 before the last step, and the gap is
//   within 0.67 of a step), the last vertex is appended, or replaces that
//   sample when the two lie within 0.0001 of each other in x and y. So a
//   closed input (first vertex equal to the last) gives a closed line.
// - Exact repeats of a vertex are dropped by AddContc and do not count
//   towards a piece.
// - Fewer than two points after smoothing (a single vertex, or vertices all
//   within doBezier's 0.0001 of each other) is reported as TooFewPoints,
//   never returned as a line.
// - Non-finite coordinates pass through as doBezier passes them.
//
// State: uses `state` as a host uses the library's module state. Each line
// starts with InitContc(carry 0), so nothing of an earlier line is carried
// in; afterwards state.cpinit and state.ContVertexCount are as the last
// InitContc and AddContc left them, and state.TurnAngBuf holds the turns of
// the last piece.
GLYPHLINE_CXX_API PiecesResult smoothInPieces(ModuleState &state, const PtXY *vertices, std::size_t n,
                            const PieceOptions &options = {});

inline PiecesResult smoothInPieces(ModuleState &state, const std::vector<PtXY> &line,
                                   const PieceOptions &options = {})
{
    return smoothInPieces(state, line.data(), line.size(), options);
}

}  // namespace glyphline
