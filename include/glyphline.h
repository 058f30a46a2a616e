/*
 * glyphline — numeric geometry routines for map applications.
 *
 * Public C interface. Usable from C and C++.
 *
 * Every function here is a plain function over caller-owned memory: the
 * library never frees, reallocates or keeps a pointer it is given, and writes
 * only the elements each comment names. No function reports errors except
 * through the result codes and status arguments described below, and none
 * validates its numbers: what the arithmetic gives for NaN, infinities and
 * extremes is returned as it comes (documented where a caller may meet it).
 *
 * Units. Plane routines take coordinates in the caller's own unit; lengths
 * and tolerances below are in that unit. Angles are degrees unless a
 * comment says radians. Bearings and courses are measured clockwise from
 * north (+y); RotateNode turns counter-clockwise. The library's degree
 * factor is the ten-digit 0.01745329252, slightly above pi/180, so angles
 * taken from an arc tangent come out smaller in magnitude by about 3.2 parts
 * in 1e12 (the bearing of (1, 1) is 45.00000000015): results are defined
 * with it.
 *
 * Arrays. All arrays belong to the caller; their first used element is
 * either [0] or [1]:
 *
 *   0-based  cp, bsp (doBezier), line (point lists), cont, prev (contours),
 *            eqPtX, eqPtY
 *
 *     line   [0]        [1]        ...  [nLine-1]
 *            |first     |second         |last vertex
 *            +----------+-- ... --------+
 *     eqPtX  [0] = first vertex's x, then one x per point, *nEqPt in all
 *
 *   1-based  segs, work (SortPolys): element [0] is never read or written
 *
 *     segs   [0]        [1]        [2]        ...  [count-1]
 *            |unused    |segment 1 |segment 2      |last segment
 *            +----------+----------+---- ... ------+
 *
 * On 32-bit x86 every export uses the stdcall convention (the callee removes
 * its arguments) and is safe to call with a stack aligned to only 4 bytes.
 * Elsewhere the platform's default C convention is used.
 *
 * Shared state: doBezier, InitContc, AddContc and BuildEqPtListv share a
 * turning-angle buffer (20002 doubles) and two counters inside the library,
 * zero at load and never reset. They are not re-entrant; call them from one
 * thread at a time. Every other export depends only on its arguments.
 */
#ifndef GLYPHLINE_H
#define GLYPHLINE_H

#include <stdint.h>

/* GLYPHLINE_VERSION_MAJOR, _MINOR, _PATCH and _STRING ("1.0.0"), written
 * by the build into glyphline_version.h, which is installed beside this
 * header. */
#include "glyphline_version.h"

/* GLYPHLINE_MAX_LIST_POINTS: the most points BuildEqPtListc and
 * BuildEqPtListv ever store. Coordinate arrays of this many doubles are
 * always large enough for them, whatever the line and the spacing. */
#define GLYPHLINE_MAX_LIST_POINTS 20000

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
 *   cont   buffer of PtXY, 0-based. Reads slot *nCont - 1 (when *nCont > 0),
 *          writes slot *nCont (its value on entry); nothing else.
 *   nCont  in: vertices held; out: that number after the call.
 *   x, y   the vertex, any doubles.
 * The vertex is dropped (nothing is written, no count changes) when it
 * equals slot *nCont - 1 exactly in both coordinates: no tolerance, 0 and
 * -0 are equal, a NaN never equals anything. Only the last vertex is
 * compared. Otherwise *nCont is raised by 1 and the library's vertex count
 * (see InitContc) becomes *nCont.
 * Edges: *nCont = -1 becomes 0 with nothing stored (the library's count
 * becomes 0). A count below -1, or INT32_MAX, is refused: nothing is
 * written and no count changes.
 */
GLYPHLINE_API void GLYPHLINE_CALL AddContc(PtXY *cont, int32_t *nCont, double x, double y);

/*
 * InitContc — start a new contour buffer, carrying the tail of the previous.
 *   cont    new buffer, 0-based; slots 0 .. c-1 receive prev[nPrev-c ..
 *           nPrev-1], in that order, x before y. Nothing else is written.
 *   nCarry  in: c, vertices to carry; out: 0 when nPrev < c cancelled the
 *           carry, otherwise unchanged.
 *   prev    previous buffer, nPrev vertices; only read. May be cont itself
 *           (the copy runs upward, so the tail moves to the head).
 *   nPrev   vertices in prev.
 * The copy happens only when c > 0 and the library's vertex count (left by
 * the last AddContc or InitContc; 0 after loading) is at least c; when that
 * count is below c nothing is copied but *nCarry stays c. In every case the
 * library's vertex count and the carried count become the final *nCarry
 * (negative values included), and the carried count is added to the step
 * count of every later doBezier call until the next InitContc.
 */
GLYPHLINE_API void GLYPHLINE_CALL InitContc(PtXY *cont, int32_t *nCarry, const PtXY *prev, int32_t nPrev);

/* ---- Point lists along lines ----------------------------------------- */

/*
 * BuildEqPtListc — points at equal distances along a polyline.
 *   line     vertices line[0 .. nLine-1], 0-based; only read. line[0] is
 *            read in every call, even when nLine <= 0.
 *   nLine    number of vertices.
 *   eqPtX/Y  receive the points' coordinates, slot 0 upward. Never more
 *            than GLYPHLINE_MAX_LIST_POINTS (20000) slots are written, so
 *            arrays of that many doubles always suffice.
 *   spacing  distance between points, measured along the line, in the
 *            line's unit. Not validated.
 *   nEqPt    value on entry ignored; out: see below.
 * What is stored: slot 0 always holds line[0]. Slot k (k >= 1) holds the
 * point k * spacing along the line (the product formed afresh from k, not
 * by adding spacings), placed only while that distance is strictly below
 * the length up to the current segment's end: a point falling exactly on
 * an inner vertex is placed on the next segment, one falling exactly on the
 * last vertex is not placed. Then the last vertex is appended unless the
 * last stored point equals it exactly in both coordinates.
 * Because of rounding, the last spacing point can fall a hair short of the
 * end when the spacing divides the length: (0,0)-(0.9,0) with spacing 0.3
 * stores x = 0, 0.3, 0.6, 0.8999999999999999, 0.9 (five points, the last
 * two 1.1e-16 apart; on longer lines such pairs lie about 1e-14 apart).
 * *nEqPt on return:
 *   nLine <= 0            2, although only slot 0 was written
 *   nLine = 1             1 (slot 0); 2 when line[0] has a NaN coordinate,
 *                         which never equals itself (slot 1 repeats it)
 *   the walk finished     the number of points stored, 1 .. 20000: 1 when
 *                         no spacing point was placed and the line ends
 *                         exactly where it starts (a closed ring shorter
 *                         than the spacing, or all vertices equal)
 *   the cap was reached   20001: slots 0 .. 19999 are filled and the last
 *                         vertex is not appended
 * A spacing of 0 or less (or -infinity) places points without pause until
 * the cap (*nEqPt = 20001): for 0 they pile up at the start of the first
 * segment of positive length; for a negative spacing they run backwards
 * from line[0] along the first segment's line. A NaN or +infinite spacing
 * places no spacing point: the result is the first and last vertices.
 */
GLYPHLINE_API void GLYPHLINE_CALL BuildEqPtListc(const PtXY *line, int32_t nLine, double *eqPtX,
                                                 double *eqPtY, double spacing, int32_t *nEqPt);

/*
 * BuildEqPtListv — points along a polyline whose gaps widen and narrow with
 * the line's bends, by at most 30% of the spacing either way.
 *   The first six arguments are those of BuildEqPtListc, with the same
 *   slots, cap, counts and end step; consecutive points lie between 0.7 and
 *   1.3 spacings apart, measured along the line.
 *   factor  divides the adjustment; used when 0.1 <= factor <= 10 (both
 *           ends included), otherwise 1.0. A NaN factor gives no adjustment.
 *   side    0, or any other value acting as 1: which turning sense widens.
 * A first pass measures the turns at the plain spacing into the library's
 * turning-angle buffer (slots 3 .. *nEqPt of that pass, at most 20001);
 * the second places the points. Turns smaller than one degree give no
 * adjustment; a straight line gives the points of BuildEqPtListc (up to the
 * last bits: distances are added, not multiplied). Slots the first pass did
 * not write read as 0, so the result depends only on the arguments.
 * nLine <= 0: *nEqPt = 2 and nothing at all is written.
 */
GLYPHLINE_API void GLYPHLINE_CALL BuildEqPtListv(const PtXY *line, int32_t nLine, double *eqPtX,
                                                 double *eqPtY, double spacing, int32_t *nEqPt,
                                                 double factor, int32_t side);

/* ---- Plane geometry --------------------------------------------------- */

/*
 * GetSegLen — acc + 100000 * length of the segment (x1, y1)-(x2, y2),
 * computed as sqrt(dx*dx + dy*dy) * 100000 + acc. The order of the two
 * points does not matter; equal points return acc unchanged. Overflow gives
 * infinity.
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
 * north (0, 1) 0, east (1, 0) 90, south 180, west 270.
 *   Range: 0 <= result <= 360.0000000003. Results above 360 come from
 *   vectors a hair west of north (getang(-1e-12, 1) = 360.0000000002) and
 *   are not wrapped; a bearing within 0.001 of 0 on the east side is snapped
 *   to exactly +0 (getang(0.00001, 1) = 0). Never -0.
 *   Zeros: the zero vector gives 90; -0 counts as 0 in either component.
 *   A NaN component gives NaN, except (NaN, 0), which gives 270, and
 *   (0, NaN), which gives 90 (a zero dx is a vertical vector, and NaN has
 *   no sign).
 */
GLYPHLINE_API double GLYPHLINE_CALL getang(double dx, double dy);

/*
 * getang1 — the direction of (dx, dy) folded into 0 .. 180 degrees, so that
 * a line and its reverse get the same angle to within about 6e-10 (they
 * come from different arc tangents: getang1(1, 1) = 45.00000000015,
 * getang1(-1, -1) = 44.99999999956).
 *   Range: 0 <= result <= 180, both ends included: a downward vertical
 *   (dx = 0, dy < 0) gives 180 and is not folded, its reverse 0. Near-zero
 *   results are snapped to +0 as in getang; never -0. The zero vector
 *   gives 90. A NaN component gives NaN, except (NaN, 0) and (0, NaN),
 *   which both give 90.
 */
GLYPHLINE_API double GLYPHLINE_CALL getang1(double dx, double dy);

/*
 * LineInters — intersect P1-P2 with P3-P4 (points given as x1, y1 .. x4, y4).
 *   mode   0: infinite lines; any other value: segments. mode >= 2 also
 *          widens the parallel tolerance (see below); negative modes act
 *          as 1.
 *   outX/Y receive the result point in the cases marked "written" below;
 *          in every other case they keep what the caller put there. Both or
 *          neither are written.
 * Tolerances, all absolute, in the coordinates' unit:
 *   - Lengths are taxicab: L = |dx| + |dy|. A segment with L < 0.0001
 *     (strict: exactly 0.0001 is a segment) gives 1000, in every mode.
 *   - Parallel when |cross product of the two directions| <= 1e-6
 *     (mode < 2) or <= 1e-4 (mode >= 2): an area, so it depends on the
 *     segments' lengths, not only on the angle between them.
 *   - Ends coincide within 0.0001 measured along each segment in taxicab
 *     terms: positions within 0.0001 / L of an end are snapped onto it.
 *   - Parallel lines lie on one line when their intercepts on the y axis
 *     (on the x axis for a vertical first segment) differ by <= 0.0001.
 * Result codes:
 *   1     mode 0, lines not parallel: the crossing; written.
 *   1     mode 0, lines parallel: NOTHING is written (1 all the same).
 *   1     segments cross (after snapping): the crossing, computed before
 *         snapping (it may lie up to 0.0001 off the segment); written.
 *   1     collinear segments meeting only at an end of the first one:
 *         that end of P1-P2, exactly; written.
 *   1000  a segment shorter than 0.0001 (nothing written), or segments
 *         whose lines cross off a segment (the crossing is written).
 *   1001  parallel on different lines, or collinear and disjoint.
 *   1002  collinear, the second segment lies within the first.
 *   1003  collinear, the first segment lies within the second.
 *   1004  collinear, partial overlap.
 *   1001 .. 1004 write nothing. NaN coordinates give a code from this list
 *   and may write NaN.
 */
GLYPHLINE_API int32_t GLYPHLINE_CALL LineInters(double x1, double y1, double x2, double y2,
                                                double x3, double y3, double x4, double y4,
                                                int32_t mode, double *outX, double *outY);

/*
 * RotateNode — turn the vector (*x, *y) counter-clockwise by dang degrees and
 * give it length len (a negative len reverses it).
 *   x, y   in: the vector (its length is ignored, only its bearing from
 *          getang counts: the zero vector points east, one within 0.001
 *          degrees east of north points north); out: the result. Writes *x,
 *          then *y.
 *   dang   degrees, any sign. The new angle is reduced by 360 at most
 *          once; beyond that sin and cos take it as it is, and since the
 *          degree factor is not exactly pi/180 every further turn of 360
 *          moves the result by about 2e-11 radians.
 * Turns by exact right angles leave a component of about 5e-12 * len, not
 * 0, because of the degree factor ((1, 0) turned by 90 with len 2 gives
 * x = 1.02068239345e-11).
 * Always returns 1.
 */
GLYPHLINE_API int32_t GLYPHLINE_CALL RotateNode(double *x, double *y, double len, double dang);

/* ---- Curve smoothing -------------------------------------------------- */

/*
 * doBezier — sample the Bezier curve whose control points are cp[0 .. ncp-1]
 * and append the samples to bsp, with statistics of how the samples bend.
 *   wpt      sampling steps requested (>= 1). N = wpt + the count carried by
 *            the last InitContc (0 after loading); the parameter goes 0,
 *            1/N, 2/N, ... while it is <= 1, so N or N + 1 samples are taken.
 *            The parameter is a running sum of 1/N, whose rounding errors
 *            add up: from N of about 1.9e8 (arrays of gigabytes) it can stop
 *            a step or more short of 1, or stay at or below 1 beyond its
 *            (N + 1)-th value, where the samples stop.
 *   bspsz    in: points already in bsp (>= 0); out: points after the call.
 *   bsp      0-based output. Written from slot *bspsz (on entry) upward;
 *            slot 0 and slot *bspsz - 1 are read. When *bspsz is 0 its
 *            first 100 slots are cleared first. Room needed: *bspsz + N + 2
 *            points, and at least 100.
 *   ncp      control points (>= 2); more than 171 give meaningless weights
 *            (factorials above 170 are capped), without any report.
 *   cp       control points, 0-based; only read.
 *   maxTurn  out: largest turn between consecutive steps, degrees, 0 .. 180.
 *   minDir   in/out: running minimum of step directions (0 .. 180 degrees);
 *            seed it above 180 before the first call of a series.
 *   maxDir   in/out: running maximum; seed it below 0.
 *   runBend  out: average turn over the steps of the largest one-sided bend,
 *            degrees; 0 when there is none or it is below 0.0001.
 *   status   set to 101 when the call is refused (ncp < 2, wpt < 1, N
 *            negative or beyond 32 bits, *bspsz negative or so large that
 *            the count would overflow); nothing else is written then.
 *            Otherwise not written: set it to 0 before the call.
 * Samples within 0.0001 of the last point in bsp (in both coordinates) are
 * dropped; the first sample of a call is always appended. The last control
 * point is appended when the samples stopped more than 0.67 of the first
 * step short of it. The turn at each appended point is kept in the
 * library's turning-angle buffer, for slots 2 .. 20001 of bsp.
 */
GLYPHLINE_API void GLYPHLINE_CALL doBezier(int32_t wpt, int32_t *bspsz, PtXY *bsp, int32_t ncp,
                                           const PtXY *cp, double *maxTurn, double *minDir,
                                           double *maxDir, double *runBend, int32_t *status);

/* initbez — does nothing; returns 0. Both arguments are ignored. */
GLYPHLINE_API int32_t GLYPHLINE_CALL initbez(int32_t a, int32_t b);

/* ---- Interrupt poll --------------------------------------------------- */

/*
 * chkint — 1 when a key press was waiting on the process's console or
 * terminal (one character of it is consumed, so a key that sends several
 * characters gives 1 that many times), 0 otherwise. Never waits; 0 when
 * the process has no console or terminal, or runs in the background of one.
 */
GLYPHLINE_API int32_t GLYPHLINE_CALL chkint(void);

/* ---- Spherical geometry ----------------------------------------------- */

/*
 * The two great-circle routines do NOT share units or sign conventions:
 *
 *                 angles    longitudes          course
 *   sphGetbrg     degrees   positive EASTWARD   degrees (its result)
 *   sphGetpt      radians   positive WESTWARD   radians (an argument)
 *
 * Both use the fifteen-digit pi' = 3.14159265358979 and the degree factor
 * 57.29577951308238 (180 / pi'), so results differ from full-precision ones
 * in the last digits (due east is 90.00000000000009).
 */

/*
 * sphGetbrg — initial great-circle course from (lon1, lat1) to (lon2, lat2).
 *   lon1, lat1, lon2, lat2  degrees, longitudes positive eastward. Not
 *   reduced or validated: latitudes beyond +-90 are used as given.
 * Result: degrees clockwise from north, 0 <= result <= 360, both ends
 * included, and -0 possible:
 *   - exactly 360 for a course a hair west of north, where the negative
 *     angle plus 360 rounds to 360: sphGetbrg(0, 0, -1e-14, 45) = 360;
 *   - -0 when the angle is a negative zero, e.g. due north to a longitude
 *     of -0: sphGetbrg(0, 0, -0.0, 1) = -0 (compare with == 0, not by bits);
 *   - 0 for coincident points and for due north.
 * From a pole the course follows the longitude difference. Infinite or NaN
 * arguments give NaN.
 */
GLYPHLINE_API double GLYPHLINE_CALL sphGetbrg(double lon1, double lat1, double lon2, double lat2);

/*
 * sphGetpt — destination after travelling the angle dist from (lon1, lat1)
 * on the initial course `course`.
 *   lon1    radians, positive WESTWARD (travelling east lowers it); any value.
 *   lat1    radians.
 *   dist    the distance as the angle it subtends at the sphere's centre,
 *           radians (distance / radius).
 *   course  radians clockwise from north (east is pi/2).
 *   outLon  out: destination longitude, radians, positive westward,
 *           -pi' <= *outLon < pi' (pi' = 3.14159265358979).
 *   outLat  out: destination latitude, radians, -pi/2 .. pi/2.
 * The pointers come longitude first, but the function stores *outLat
 * first, then *outLon: if both point to one variable it ends up holding
 * the longitude. A zero distance gives the start (the longitude reduced to
 * the range above). Always returns 1.
 */
GLYPHLINE_API int32_t GLYPHLINE_CALL sphGetpt(double lon1, double lat1, double dist, double course,
                                              double *outLon, double *outLat);

#ifdef __cplusplus
}
#endif

#endif /* GLYPHLINE_H */
