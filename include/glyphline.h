/*
 * glyphline — numeric geometry routines for map applications.
 *
 * Public C interface. Usable from C and C++.
 *
 * Every function here is a plain function over caller-owned memory: the
 * library never frees, reallocates or keeps a pointer it is given, and writes
 * only the elements each comment names. No function reports errors except
 * through the result codes and status arguments described below.
 *
 * On 32-bit x86 every export uses the stdcall convention (the callee removes
 * its arguments) and is safe to call with a stack aligned to only 4 bytes.
 * Elsewhere the platform's default C convention is used.
 *
 * Shared state: doBezier, InitContc, AddContc and BuildEqPtListv share a
 * turning-angle buffer and two counters inside the library. They are not
 * re-entrant; call them from one thread at a time.
 */
#ifndef GLYPHLINE_H
#define GLYPHLINE_H

#include <stdint.h>

#define GLYPHLINE_VERSION_MAJOR 1
#define GLYPHLINE_VERSION_MINOR 0
#define GLYPHLINE_VERSION_PATCH 0
#define GLYPHLINE_VERSION_STRING "1.0.0"

/* GLYPHLINE_CALL: the calling convention of every export. Only 32-bit x86
 * gets stdcall, which is what the library's 32-bit hosts declare. */
#if defined(_WIN32) && !defined(_WIN64)
#  define GLYPHLINE_CALL __stdcall
#elif defined(__i386__) && defined(__GNUC__)
#  define GLYPHLINE_CALL __attribute__((stdcall))
#else
#  define GLYPHLINE_CALL
#endif

/* GLYPHLINE_API: marks the exports. On Windows the module-definition file is
 * the single source of the export table (names and ordinals), so nothing is
 * added there; elsewhere the library is built with hidden visibility and only
 * these functions are made visible. */
#if !defined(_WIN32) && defined(__GNUC__) && defined(GLYPHLINE_BUILDING)
#  define GLYPHLINE_API __attribute__((visibility("default")))
#else
#  define GLYPHLINE_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/*
 * A point of the plane, or one vertex of a polyline: x (east), then y (north).
 * Arrays of PtXY are contiguous, 16 bytes per element:
 *
 *   byte  0        8        16       24       32
 *         | x[0]   | y[0]   | x[1]   | y[1]   | ...
 */
#pragma pack(push, 1)
typedef struct PtXY {
    double x;
    double y;
} PtXY;

/*
 * One straight segment from (x1, y1) to (x2, y2). Arrays of SegXY are
 * contiguous, 32 bytes per element:
 *
 *   byte  0      8      16     24     32
 *         | x1   | y1   | x2   | y2   | x1 of the next ...
 */
typedef struct SegXY {
    double x1;
    double y1;
    double x2;
    double y2;
} SegXY;
#pragma pack(pop)

#ifdef __cplusplus
static_assert(sizeof(PtXY) == 16, "PtXY must be two packed doubles");
static_assert(sizeof(SegXY) == 32, "SegXY must be four packed doubles");
#else
_Static_assert(sizeof(PtXY) == 16, "PtXY must be two packed doubles");
_Static_assert(sizeof(SegXY) == 32, "SegXY must be four packed doubles");
#endif

/* ---- Contour vertex buffer ------------------------------------------- */

/*
 * AddContc — append the vertex (x, y) to the caller's contour buffer.
 *   cont   buffer of PtXY; slot *nCont (its value on entry) is written.
 *   nCont  in: vertices held; out: that number after the call.
 * The vertex is dropped (nothing changes) when it equals slot *nCont - 1
 * exactly in both coordinates. *nCont = -1 becomes 0 with nothing stored.
 * A count below -1 is refused: nothing is written and no count changes.
 */
GLYPHLINE_API void GLYPHLINE_CALL AddContc(PtXY *cont, int32_t *nCont, double x, double y);

/*
 * InitContc — start a new contour buffer, carrying the tail of the previous.
 *   cont    new buffer; slots 0 .. c-1 receive prev[nPrev-c .. nPrev-1].
 *   nCarry  in: c, vertices to carry; out: 0 when nPrev < c cancelled the
 *           carry, otherwise unchanged.
 *   prev    previous buffer, nPrev vertices; only read. May be cont itself.
 *   nPrev   vertices in prev.
 * The copy happens only when c > 0 and the library's vertex count (the last
 * AddContc/InitContc) is at least c. The carried count is remembered and
 * added to the step count of every later doBezier call.
 */
GLYPHLINE_API void GLYPHLINE_CALL InitContc(PtXY *cont, int32_t *nCarry, const PtXY *prev, int32_t nPrev);

/* ---- Point lists along lines ----------------------------------------- */

/*
 * BuildEqPtListc — points at equal distances along a polyline.
 *   line     vertices 0 .. nLine-1 (slot 0 is read even when nLine <= 0).
 *   eqPtX/Y  receive the points' coordinates from slot 0 upward; never more
 *            than 20000 slots are written, so arrays of 20000 always suffice.
 *   spacing  distance between points, measured along the line (units of line).
 *   nEqPt    out: number of points stored; 2 when nLine <= 0 (one point
 *            stored); 20001 when the 20000-point cap ended the walk.
 */
GLYPHLINE_API void GLYPHLINE_CALL BuildEqPtListc(const PtXY *line, int32_t nLine, double *eqPtX,
                                                 double *eqPtY, double spacing, int32_t *nEqPt);

/*
 * BuildEqPtListv — points along a polyline whose gaps widen and narrow with
 * the line's bends, by at most 30% of the spacing either way.
 *   The first six arguments are those of BuildEqPtListc.
 *   factor  divides the adjustment; used when 0.1 <= factor <= 10, else 1.
 *   side    0, or any other value acting as 1: which turning sense widens.
 * Also stores the turns it measures in the library's turning-angle buffer.
 */
GLYPHLINE_API void GLYPHLINE_CALL BuildEqPtListv(const PtXY *line, int32_t nLine, double *eqPtX,
                                                 double *eqPtY, double spacing, int32_t *nEqPt,
                                                 double factor, int32_t side);

/* ---- Plane geometry --------------------------------------------------- */

/*
 * GetSegLen — acc + 100000 * length of the segment (x1, y1)-(x2, y2).
 */
GLYPHLINE_API double GLYPHLINE_CALL GetSegLen(double acc, double x1, double y1, double x2, double y2);

/*
 * SortPolys — put loose segments into one chain, each segment starting where
 * the previous one ends, reversing segments where needed.
 *   scale  ends coincide when both coordinates differ by less than
 *          1 / (1000 * scale): 0.001 for a scale of 1; scale must be > 0.
 *   count  segments are entries 1 .. count-1 (entry 0 is never touched);
 *          with count <= 1 nothing is read or written.
 *   segs   in: the segments; out: the chain, entry 1 first.
 *   work   caller's scratch of count entries, a different array from segs;
 *          out: the same chain.
 *
 *   segs, work:  [0] untouched | [1] first | [2] ... | [count-1] last
 *
 * One chain per call. It starts at the lowest-numbered segment with a free
 * end, beginning at that end: an end no other segment meets, except that of
 * two segments meeting at both ends the first counts as free at its end.
 * When no segment has a free end (a closed ring), the chain starts with
 * segment 1 as given. From the chain's
 * end the lowest-numbered segment not yet placed that meets it comes next,
 * a match at its start preferred to one at its end.
 * When nothing meets the chain's end, the next entry is a gap: x1 = 0 and
 * y1, x2, y2 as work held them before the call; chaining resumes from that
 * entry's end point (x2, y2). Segments that are never placed do not appear
 * in the result, so a set of several lines or rings comes back as one chain
 * with gaps and some segments missing.
 * The call obtains working memory of up to about 150 bytes per segment and
 * releases it before returning; when it cannot, nothing is written.
 */
GLYPHLINE_API void GLYPHLINE_CALL SortPolys(double scale, int32_t count, SegXY *segs, SegXY *work);

/*
 * getang — bearing of the vector (dx, dy) in degrees, clockwise from north:
 * 0 <= result <= 360.0000000003. The zero vector gives 90.
 */
GLYPHLINE_API double GLYPHLINE_CALL getang(double dx, double dy);

/*
 * getang1 — the direction of (dx, dy) folded into 0 .. 180 degrees, so that
 * a line and its reverse get (nearly) the same angle.
 */
GLYPHLINE_API double GLYPHLINE_CALL getang1(double dx, double dy);

/*
 * LineInters — intersect P1-P2 with P3-P4.
 *   mode   0: infinite lines; other: segments; >= 2 also widens the
 *          parallel tolerance from 1e-6 to 1e-4.
 *   outX/Y receive the result point in the cases listed; otherwise untouched.
 * Returns 1 (crossing, or collinear segments touching at one end point),
 * 1000 (a segment shorter than 0.0001, or crossing off the segments: then
 * the crossing is still written), 1001 (parallel or disjoint), 1002 (second
 * within first), 1003 (first within second), 1004 (partial overlap).
 */
GLYPHLINE_API int32_t GLYPHLINE_CALL LineInters(double x1, double y1, double x2, double y2,
                                                double x3, double y3, double x4, double y4,
                                                int32_t mode, double *outX, double *outY);

/*
 * RotateNode — turn the vector (*x, *y) counter-clockwise by dang degrees and
 * give it length len (a negative len reverses it). Writes *x then *y.
 * Always returns 1.
 */
GLYPHLINE_API int32_t GLYPHLINE_CALL RotateNode(double *x, double *y, double len, double dang);

/* ---- Curve smoothing -------------------------------------------------- */

/*
 * doBezier — sample the Bezier curve whose control points are cp[0 .. ncp-1]
 * and append the samples to bsp.
 *   wpt      sampling steps requested (>= 1); the carried count of the last
 *            InitContc is added to it.
 *   bspsz    in: points already in bsp; out: points after the call.
 *   bsp      output; written from slot *bspsz on. When *bspsz is 0 its first
 *            100 slots are cleared first. Room needed: *bspsz + N + 2 points
 *            (and at least 100), N = wpt + carried count. Slot 0 is read.
 *   maxTurn  out: largest turn between consecutive steps, degrees.
 *   minDir   in/out: running minimum of step directions (0 .. 180 degrees).
 *   maxDir   in/out: running maximum of step directions.
 *   runBend  out: average turn of the longest one-sided bend, degrees.
 *   status   set to 101 when the call is refused (ncp < 2, wpt < 1, or a
 *            step count that is negative or does not fit 32 bits);
 *            otherwise not written.
 */
GLYPHLINE_API void GLYPHLINE_CALL doBezier(int32_t wpt, int32_t *bspsz, PtXY *bsp, int32_t ncp,
                                           const PtXY *cp, double *maxTurn, double *minDir,
                                           double *maxDir, double *runBend, int32_t *status);

/* initbez — does nothing; returns 0. Both arguments are ignored. */
GLYPHLINE_API int32_t GLYPHLINE_CALL initbez(int32_t a, int32_t b);

/* ---- Interrupt poll --------------------------------------------------- */

/*
 * chkint — 1 when a key press was waiting on the process's console (it is
 * consumed), 0 otherwise. Never waits; 0 when there is no console.
 */
GLYPHLINE_API int32_t GLYPHLINE_CALL chkint(void);

/* ---- Spherical geometry ----------------------------------------------- */

/*
 * sphGetbrg — initial great-circle course from (lon1, lat1) to (lon2, lat2).
 * Degrees in, longitudes positive eastward; result in degrees clockwise from
 * north, 0 <= result < 360.
 */
GLYPHLINE_API double GLYPHLINE_CALL sphGetbrg(double lon1, double lat1, double lon2, double lat2);

/*
 * sphGetpt — destination after travelling the angle dist (radians at the
 * sphere's centre) from (lon1, lat1) on the initial course (radians clockwise
 * from north). Radians; longitudes positive WESTWARD. Writes *outLat, then
 * *outLon in [-pi, pi). Always returns 1.
 */
GLYPHLINE_API int32_t GLYPHLINE_CALL sphGetpt(double lon1, double lat1, double dist, double course,
                                              double *outLon, double *outLat);

#ifdef __cplusplus
}
#endif

#endif /* GLYPHLINE_H */
