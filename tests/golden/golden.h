// Golden cases: inputs and expected outputs of the exports, each with how
// closely it must match. The native unit tests and the host programs that
// load the built library run these same tables, so every build is held to
// the same values.
//
// Expected values are given to the digits the library's definition fixes;
// `near` tolerances are half a unit of the last digit given.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

#include "glyphline.h"

namespace golden {

// Pairs fixed inputs with expected results and a rule for comparing them. Tables of single values
// hold Expect entries, made by bits, equal and approx and judged by matches; the chain, point-list
// and Bezier tables hold plain coordinates, the latter two with their own tolerances. Everything
// is constant data that calls nothing, so whoever runs a case copies its in/out values into
// writable variables first. Arrays have a fixed size with zeros after the listed entries, so the
// count fields decide how much is compared.
enum class Cmp {
    Bits,   // identical bit pattern (sign of zero included)
    Equal,  // == (so 0 and -0 both match a zero)
    Near,   // |got - value| <= tol
};

struct Expect {
    double value;
    Cmp cmp;
    // Read only for Near; the other two rules ignore it, and their helpers set it to 0.
    double tol;
};

// Tells the zeros apart: bits(0) rejects a result of -0.0, which equal(0) accepts. The helpers are
// constexpr so that the tables can be compile-time constants.
constexpr Expect bits(double v) { return {v, Cmp::Bits, 0}; }
constexpr Expect equal(double v) { return {v, Cmp::Equal, 0}; }
constexpr Expect approx(double v, double tol) { return {v, Cmp::Near, tol}; }

inline bool matches(double got, const Expect &e)
{
    switch (e.cmp) {
    case Cmp::Bits: {
        std::uint64_t a = 0;
        std::uint64_t b = 0;
        // Copying the bytes is the defined way to see a double's bits; reading it through an
        // integer pointer would break the aliasing rules.
        std::memcpy(&a, &got, sizeof a);
        std::memcpy(&b, &e.value, sizeof b);
        return a == b;
    }
    case Cmp::Equal:
        return got == e.value;
    case Cmp::Near:
        // A NaN result makes the comparison false and so fails the case. An infinite expected
        // value could not match either, since infinity minus infinity is NaN; it would need Bits
        // or Equal.
        return std::fabs(got - e.value) <= e.tol;
    }
    // Reached only if cmp holds none of the three named values; such an entry matches nothing.
    return false;
}

// ---- direction angles -----------------------------------------------------

struct AngleCase {
    const char *what;
    // A direction, not a point: dy points north and dx east. Angles are in degrees, clockwise from
    // north, so (1, 0) is 90 and (0, -1) is 180.
    double dx, dy;
    Expect expected;
};

// Axis directions must come out exact, while slanted ones show the library's degree factor in
// their last digits. The snap to 0 is tested from both sides: dx 0.00001 over dy 1 is about
// 0.00057 degrees, below 0.001, and becomes 0; dx 0.01 is about 0.573 degrees and stays. The
// tolerance follows the digits: 45.00000000015 has eleven decimals, hence 5e-12.
inline constexpr AngleCase kGetang[] = {
    {"north", 0, 1, bits(0)},
    {"east", 1, 0, bits(90)},
    {"south", 0, -1, bits(180)},
    {"west", -1, 0, bits(270)},
    {"zero vector reads as east", 0, 0, bits(90)},
    {"negative zero dx counts as zero", -0.0, 1, bits(0)},
    {"negative zero dy counts as zero", 1, -0.0, bits(90)},
    {"north-east is not 45 because of the degree factor", 1, 1, approx(45.00000000015, 5e-12)},
    {"north-west", -1, 1, approx(315.0000000004, 5e-11)},
    {"south-west", -1, -1, approx(224.9999999996, 5e-11)},
    {"south-east", 1, -1, approx(134.9999999999, 5e-11)},
    {"3-4-5 triangle", 3, 4, approx(36.8698976460, 5e-11)},
    {"raw bearing below 0.001 snaps to exactly 0", 0.00001, 1, bits(0)},
    {"bearing above the snap tolerance is kept", 0.01, 1, approx(0.572938697974, 5e-13)},
    {"just below 360 is not snapped", -0.00001, 1, approx(359.999427042, 5e-10)},
    {"a hair west of north exceeds 360 and is not wrapped", -1e-12, 1, approx(360.0000000002, 5e-11)},
    {"a hair west of south stays just below 180", -1e-12, -1, approx(179.9999999998, 5e-11)},
};

// Expected values lie in 0 to 180, so opposite directions nearly share one: north-west is
// 315.0000000004 in the table above and 135.0000000004 here, 180 less. The vertical is the
// exception, as up gives 0 and down keeps 180.
inline constexpr AngleCase kGetang1[] = {
    {"upward vertical", 0, 1, bits(0)},
    {"downward vertical: exactly 180 is not folded", 0, -1, bits(180)},
    {"east", 1, 0, bits(90)},
    {"west: 270 folded once", -1, 0, bits(90)},
    {"zero vector reads as east", 0, 0, bits(90)},
    {"north-east", 1, 1, approx(45.00000000015, 5e-12)},
    {"south-west folded twice", -1, -1, approx(44.99999999956, 5e-12)},
    {"north-west", -1, 1, approx(135.0000000004, 5e-11)},
    {"just west of north", -0.00001, 1, approx(179.999427042, 5e-10)},
    {"a hair west of north: folded once, then snapped to 0", -1e-12, 1, bits(0)},
    {"a hair west of south folded once", -1e-12, -1, approx(179.9999999998, 5e-11)},
};

// ---- rotation and segment length ---------------------------------------------

struct RotateCase {
    const char *what;
    // The vector x, y supplies only the starting direction; the result takes its length from len.
    // So (0, 0) with len 5 and dang 45 still gives about (3.54, 3.54). dang is in degrees and
    // turns counterclockwise when positive.
    double x, y, len, dang;
    // RotateNode takes x and y by pointer and overwrites them, so a test passes copies and
    // compares those afterwards.
    Expect outX, outY;
};

// The tiny components below are cosines taken a few 1e-12 away from their
// zero at pi/2, so they carry the C library's cos to its last digits. Every
// build is held to the digits shown: on Windows too, where they come from the
// C runtime's cos (a statically linked x87 cos under Windows' 53-bit x87
// precision missed them by 4e-21).
inline constexpr RotateCase kRotateNode[] = {
    {"first quadrant", 1, 0, 2, 30, approx(1.73205080757, 5e-12), approx(1.00000000000, 5e-12)},
    {"90 degrees leaves a tiny x from the degree factor", 1, 0, 2, 90,
     approx(1.02068239345e-11, 5e-23), equal(2)},
    {"second quadrant", 1, 0, 2, 180, equal(-2), approx(1.02068239345e-11, 5e-23)},
    {"third quadrant", 1, 0, 2, 270, approx(-1.02068239345e-11, 5e-23), equal(-2)},
    {"exactly 360 is not reduced", 1, 0, 2, 360, equal(2), equal(0)},
    {"a negative angle falls in the first row", 1, 0, 1, -100, approx(-0.173648177673, 5e-13),
     approx(-0.984807753011, 5e-13)},
    {"reduced once only", 1, 0, 1, 750, approx(0.866025403784, 5e-13), approx(0.500000000001, 5e-13)},
    {"negative length reverses", 1, 0, -2, 30, approx(-1.73205080757, 5e-12),
     approx(-1.00000000000, 5e-12)},
    {"zero vector counts as east; components differ in the 12th digit", 0, 0, 5, 45,
     approx(3.53553390592, 5e-12), approx(3.53553390594, 5e-12)},
    {"north with no turn comes back with a tiny x", 0, 1, 1, 0, approx(5.10341196726e-12, 5e-23),
     equal(1)},
    {"clockwise turn", 0, 1, 1, -30, approx(0.499999999997, 5e-13), approx(0.866025403786, 5e-13)},
};

struct SegLenCase {
    const char *what;
    // acc is the running total that the segment's scaled length is added to, not an accuracy.
    double acc, x1, y1, x2, y2;
    Expect expected;
};

// Lengths are scaled by 100000 before they are added: the 3-4-5 segment gives 5 * 100000 + 10 =
// 500010. All these numbers are exact in a double, so the comparison can be bit for bit.
inline constexpr SegLenCase kGetSegLen[] = {
    {"3-4-5 segment scaled and added", 10, 0, 0, 3, 4, bits(500010)},
    {"same segment reversed", 10, 3, 4, 0, 0, bits(500010)},
    {"equal points leave the total unchanged", 7.25, 1, 2, 1, 2, bits(7.25)},
};

// ---- great circle ----------------------------------------------------------

struct BearingCase {
    const char *what;
    // In degrees, longitude before latitude, with east positive: going from longitude 0 to 1 on
    // the equator is a bearing of about 90.
    double lon1, lat1, lon2, lat2;
    Expect expected;
};

// The tolerance 1e-14 for due east is smaller than the gap between neighbouring doubles near 90
// (about 1.4e-14), so exactly one double passes. At the poles the bearing follows from the
// target's longitude: 180 - 45 = 135 from the north pole, 30 from the south pole.
inline constexpr BearingCase kSphGetbrg[] = {
    {"due east is slightly above 90", 0, 0, 1, 0, approx(90.00000000000009, 1e-14)},
    {"due north", 0, 0, 0, 1, bits(0)},
    {"due west: -90 plus 360", 0, 0, -1, 0, approx(269.9999999999999, 1e-13)},
    {"due south", 0, 0, 0, -1, approx(180, 1e-9)},
    {"coincident points", 10, 20, 10, 20, bits(0)},
    {"from the north pole", 0, 90, 45, 0, approx(135, 1e-9)},
    {"from the north pole along the meridian", 0, 90, 0, 0, approx(180, 1e-9)},
    {"from the south pole", 0, -90, 30, 0, approx(30, 1e-9)},
};

struct DestinationCase {
    const char *what;
    // In radians, unlike the bearing cases. Longitude grows westward here, so an eastward course
    // of kHalfPi over 0.1 from longitude 0 ends at -0.1.
    double lon1, lat1, dist, course;
    Expect outLon, outLat;
};

// The double nearest to pi/2, not pi/2 itself, so its cosine is tiny rather than zero; rows that
// use it therefore compare with a tolerance.
inline constexpr double kHalfPi = 1.5707963267948966;

// The wrapping rows leave the range of -pi to pi and come back by one full turn: 3 + 1 = 4, and 4
// - 6.2831853 = -2.2831853. That value is given to seven decimals, hence the tolerance 5e-8.
inline constexpr DestinationCase kSphGetpt[] = {
    {"due east lowers the westward longitude", 0, 0, 0.1, kHalfPi, approx(-0.1, 1e-12),
     approx(0, 1e-12)},
    {"due north keeps the longitude exactly", 0, 0, 0.1, 0, bits(0), approx(0.1, 1e-12)},
    {"zero distance returns the start", 0.5, 0.2, 0, 1, bits(0.5), approx(0.2, 1e-12)},
    {"longitude 4 wraps into range", 3, 0, 1, -kHalfPi, approx(-2.2831853, 5e-8), approx(0, 1e-12)},
    {"longitude -4 wraps into range", -3, 0, 1, kHalfPi, approx(2.2831853, 5e-8), approx(0, 1e-12)},
};

// ---- line intersection -----------------------------------------------------

struct LineIntersCase {
    const char *what;
    // Points 1 and 2 bound the first segment, points 3 and 4 the second. Their order matters,
    // since codes 1002 and 1003 say which segment lies within the other.
    double x1, y1, x2, y2, x3, y3, x4, y4;
    // In these rows mode 0 intersects the infinite lines, mode 1 also asks whether the crossing
    // lies on both segments, and mode 2 counts nearly parallel lines as parallel.
    std::int32_t mode;
    std::int32_t code;
    // Kept apart from code because code does not settle it: parallel lines in mode 0 return 1
    // without a point, and a crossing off the segments returns 1000 with one.
    bool written;  // whether *outX, *outY are written
    Expect outX, outY;
};

// Fills the output columns of rows whose written is false. The zero is no expected result; such
// rows call for a check that the outputs kept their earlier values.
inline constexpr Expect kUntouched = bits(0);

// The far crossing can be checked by hand: the second line rises 0.00005 per unit from y = 1, so
// it meets y = 0 at x = -1 / 0.00005 = -20000. Small changes in the slope move that point far,
// hence the wide tolerance 1e-6.
inline constexpr LineIntersCase kLineInters[] = {
    {"first segment of zero length", 0, 0, 0, 0, 0, 1, 1, 0, 1, 1000, false, kUntouched, kUntouched},
    {"first segment of zero length, mode 0", 0, 0, 0, 0, 0, 1, 1, 0, 0, 1000, false, kUntouched, kUntouched},
    {"first segment of taxicab length 0.00009", 0, 0, 0.00004, 0.00005, 0, 1, 1, 0, 1, 1000, false, kUntouched,
     kUntouched},
    {"second segment too short", 0, 0, 1, 1, 5, 5, 5.00005, 5, 2, 1000, false, kUntouched, kUntouched},
    {"diagonals cross, mode 0", 0, 0, 2, 2, 0, 2, 2, 0, 0, 1, true, bits(1), bits(1)},
    {"diagonals cross, mode 1", 0, 0, 2, 2, 0, 2, 2, 0, 1, 1, true, bits(1), bits(1)},
    {"infinite lines cross beyond the segment, mode 0", 0, 0, 1, 0, 2, -1, 2, 1, 0, 1, true, bits(2), bits(0)},
    {"crossing off the first segment is still written", 0, 0, 1, 0, 2, -1, 2, 1, 1, 1000, true, bits(2), bits(0)},
    {"crossing within eps of the end snaps; the point does not", 0, 0, 1, 0, 1.00005, -1, 1.00005, 1, 1, 1, true,
     approx(1.00005, 1e-15), bits(0)},
    {"parallel lines apart, mode 1", 0, 0, 1, 0, 0, 1, 1, 1, 1, 1001, false, kUntouched, kUntouched},
    {"parallel lines, mode 0: 1 with nothing written", 0, 0, 1, 0, 0, 1, 1, 1, 0, 1, false, kUntouched, kUntouched},
    {"nearly parallel crosses far away in mode 1", 0, 0, 1, 0, 0, 1, 1, 1.00005, 1, 1000, true, approx(-20000, 1e-6),
     bits(0)},
    {"nearly parallel is parallel in mode 2", 0, 0, 1, 0, 0, 1, 1, 1.00005, 2, 1001, false, kUntouched, kUntouched},
    {"mode -1 behaves as mode 1", 0, 0, 1, 0, 0, 1, 1, 1.00005, -1, 1000, true, approx(-20000, 1e-6), bits(0)},
    {"disjoint on one line", 0, 0, 1, 0, 2, 0, 3, 0, 1, 1001, false, kUntouched, kUntouched},
    {"touching end to end", 0, 0, 1, 0, 1, 0, 2, 0, 1, 1, true, bits(1), bits(0)},
    {"a start within eps snaps onto the first segment's end", 0, 0, 1, 0, 1.00003, 0, 2, 0, 1, 1, true, bits(1),
     bits(0)},
    {"identical segments", 0, 0, 1, 0, 0, 0, 1, 0, 1, 1002, false, kUntouched, kUntouched},
    {"identical segments reversed", 0, 0, 1, 0, 1, 0, 0, 0, 1, 1002, false, kUntouched, kUntouched},
    {"second strictly inside first", 0, 0, 1, 0, 0.2, 0, 0.8, 0, 1, 1002, false, kUntouched, kUntouched},
    {"first strictly inside second", 0, 0, 1, 0, -1, 0, 2, 0, 1, 1003, false, kUntouched, kUntouched},
    {"second from the shared start into the first", 0, 0, 1, 0, 0, 0, 0.5, 0, 1, 1002, false, kUntouched,
     kUntouched},
    {"second from the shared start beyond the first", 0, 0, 1, 0, 0, 0, 2, 0, 1, 1003, false, kUntouched,
     kUntouched},
    {"partial overlap", 0, 0, 1, 0, 0.5, 0, 1.5, 0, 1, 1004, false, kUntouched, kUntouched},
    {"vertical partial overlap: offset from x, positions from y", 0, 0, 0, 1, 0, 0.5, 0, 2, 1, 1004, false,
     kUntouched, kUntouched},
    {"long second segment: u is snapped with its own tiny eps, so disjoint", 0, 0, 1, 0, 101.00005, 0, 1.00005, 0,
     1, 1001, false, kUntouched, kUntouched},
    {"the same segment reversed: t snaps with eps1 and they touch", 0, 0, 1, 0, 1.00005, 0, 101.00005, 0, 1, 1,
     true, bits(1), bits(0)},
};

// ---- segment chaining --------------------------------------------------------

struct ChainCase {
    const char *what;
    // A larger scale narrows the distance at which ends coincide: a gap of 0.0009 joins two
    // segments at scale 1 but not at scale 100.
    double scale;
    int n;  // segments, given as entries 1 .. n
    // Stored from index 0, while the library counts segments from 1, so given[0] is entry 1; the
    // count passed to SortPolys is n + 1.
    SegXY given[3];
    // Part of the case because these values can reach the result: with a fill of 5, the unjoined
    // second entry is expected as (0, 5, 5, 5).
    double workFill;  // what the caller's work array holds before the call
    SegXY expected[3];
};

// In the second row only (0, 0) and (3, 0) are free ends. The segment from (0, 0) comes first
// among those having one, so it starts the chain; (1, 0)-(2, 0) follows, and (3, 0)-(2, 0) is
// turned round to continue from (2, 0).
inline constexpr ChainCase kSortPolys[] = {
    {"one segment comes back unchanged", 1, 1, {{3, 4, 5, 6}}, 0, {{3, 4, 5, 6}}},
    {"the first free end starts the chain; a segment is reversed to continue",
     1, 3, {{1, 0, 2, 0}, {0, 0, 1, 0}, {3, 0, 2, 0}}, 0, {{0, 0, 1, 0}, {1, 0, 2, 0}, {2, 0, 3, 0}}},
    {"a free start keeps the given direction", 1, 2, {{2, 0, 1, 0}, {1, 0, 0, 0}}, 0,
     {{2, 0, 1, 0}, {1, 0, 0, 0}}},
    // The gap entry keeps work's (0, 0) end, from which the chain happens to
    // go on with the segment starting there.
    {"an isolated segment starts the chain and leaves a gap",
     1, 3, {{9, 9, 8, 8}, {0, 0, 1, 0}, {1, 0, 2, 0}}, 0, {{9, 9, 8, 8}, {0, 0, 0, 0}, {0, 0, 1, 0}}},
    {"ends 0.0009 apart coincide at scale 1", 1, 2, {{0, 0, 1, 0}, {1.0009, 0, 2, 0}}, 0,
     {{0, 0, 1, 0}, {1.0009, 0, 2, 0}}},
    {"the same ends do not coincide at scale 100", 100, 2, {{0, 0, 1, 0}, {1.0009, 0, 2, 0}}, 5,
     {{0, 0, 1, 0}, {0, 5, 5, 5}}},
    {"after a gap the chain goes on from the caller's work values",
     1, 3, {{0, 0, 1, 0}, {5, 5, 6, 6}, {2, 0, 1, 0}}, 7, {{0, 0, 1, 0}, {1, 0, 2, 0}, {0, 7, 7, 7}}},
    {"two segments meeting at both ends are both reversed", 1, 2, {{0, 0, 1, 0}, {1, 0, 0, 0}}, 0,
     {{1, 0, 0, 0}, {0, 0, 1, 0}}},
    {"a closed ring starts with its first segment, not with work's values", 1, 3,
     {{0, 0, 1, 0}, {1, 0, 1, 1}, {1, 1, 0, 0}}, 9, {{0, 0, 1, 0}, {1, 0, 1, 1}, {1, 1, 0, 0}}},
};

// ---- point lists ----------------------------------------------------------------

struct EqListCase {
    const char *what;
    int nLine;  // passed as is; the line holds at least one vertex
    PtXY line[7];
    double spacing;
    int count;   // *nEqPt on return
    // Differs from count without vertices: the call reports 2 but only slot 0 is written, so
    // comparing count points would read a slot the call left alone.
    int stored;  // points written
    PtXY expected[7];
    // Allowed difference per coordinate; 0 asks for the exact value, which suits rows whose points
    // are copied vertices.
    double tol;
};

// Distance carries over a vertex: the first leg is 5 long, so with spacing 2 points fall at 2 and
// 4, and the remaining 1 puts the next at (3, 5). Over the total of 11 that makes points at 0, 2,
// 4, 6, 8 and 10, plus the end: seven.
inline constexpr EqListCase kBuildEqPtListc[] = {
    {"a point on the last vertex is left to the end step", 2, {{0, 0}, {6, 8}}, 2.5, 5, 5,
     {{0, 0}, {1.5, 2}, {3, 4}, {4.5, 6}, {6, 8}}, 1e-12},
    {"sharing one coordinate with the last vertex is not enough", 2, {{0, 0}, {10, 0}}, 3, 5, 5,
     {{0, 0}, {3, 0}, {6, 0}, {9, 0}, {10, 0}}, 1e-12},
    {"points carry on across a vertex", 3, {{0, 0}, {3, 4}, {3, 10}}, 2, 7, 7,
     {{0, 0}, {1.2, 1.6}, {2.4, 3.2}, {3, 5}, {3, 7}, {3, 9}, {3, 10}}, 1e-12},
    {"repeated vertices change nothing", 7, {{0, 0}, {0, 0}, {3, 4}, {3, 4}, {3, 4}, {3, 10}, {3, 10}}, 2, 7, 7,
     {{0, 0}, {1.2, 1.6}, {2.4, 3.2}, {3, 5}, {3, 7}, {3, 9}, {3, 10}}, 1e-12},
    {"a line shorter than the spacing gives its ends", 2, {{0, 0}, {1, 1}}, 5, 2, 2, {{0, 0}, {1, 1}}, 0},
    {"one vertex", 1, {{4, 5}}, 1, 1, 1, {{4, 5}}, 0},
    {"no vertices: slot 0 from the line, count 2", 0, {{4, 5}}, 1, 2, 1, {{4, 5}}, 0},
};

struct BendListCase {
    const char *what;
    int nLine;
    PtXY line[4];
    double spacing, factor;
    std::int32_t side;
    // Both the reported count and the number of points to compare; these cases need no separate
    // stored field.
    int count;
    PtXY expected[9];
    double tol;
};

// With spacing 2.5 the clamp takes off 0.3 * 2.5 = 0.75, leaving gaps of 1.75. Distances along the
// line of length 15 are 0, 2.5, 4.25, 6, 7.75, 9.5 and 11.25, then a plain 2.5 to 13.75, and last
// the end vertex at 15.
inline constexpr BendListCase kBuildEqPtListv[] = {
    {"a straight segment has no turns: the equally spaced points", 2, {{0, 0}, {6, 8}}, 2.5, 1, 1, 5,
     {{0, 0}, {1.5, 2}, {3, 4}, {4.5, 6}, {6, 8}}, 1e-12},
    // First-pass points on the inner vertices record turns of 53 degrees;
    // every adjustment fed by them is clamped to -0.3 spacing. Beyond the
    // last first-pass point no turn of this call is found: plain spacing.
    {"points on inner vertices narrow the gaps", 4, {{0, 0}, {3, 4}, {6, 8}, {9, 12}}, 2.5, 1, 1, 9,
     {{0, 0}, {1.5, 2}, {2.55, 3.4}, {3.6, 4.8}, {4.65, 6.2}, {5.7, 7.6}, {6.75, 9}, {8.25, 11}, {9, 12}}, 5e-10},
    {"factor out of range and side 7 act as 1 and 1", 4, {{0, 0}, {3, 4}, {6, 8}, {9, 12}}, 2.5, 20, 7, 9,
     {{0, 0}, {1.5, 2}, {2.55, 3.4}, {3.6, 4.8}, {4.65, 6.2}, {5.7, 7.6}, {6.75, 9}, {8.25, 11}, {9, 12}}, 5e-10},
};

// ---- Bezier sampling ----------------------------------------------------------------

struct BezierCase {
    const char *what;
    // The number of steps along the curve, not of points: each row expects wpt + 1 points.
    std::int32_t wpt;
    std::int32_t ncp;
    PtXY cp[4];
    // The call adds to the caller's counter, so it must be set to 0 first for this number to hold.
    int count;  // *bspsz after the call, from 0
    PtXY expected[11];
    double tol;
    // All in degrees. The seeds lie outside any direction's range, so the first direction replaces
    // both. runBend is the mean turn of a run: the cubic's directions go from 15.524111 to
    // 164.475889 in three turns, and 148.951778 / 3 = 49.650593.
    double maxTurn, minDir, maxDir, runBend;  // seeds 1000 / -1000 for the directions
    double statTol;
};

// The arch can be followed by hand: from (0, 0) to (1, 0.5) the direction is 63.434949, from there
// to (2, 0) it is 116.565051, and the difference of 53.130102 is the only turn, so it is both the
// largest and the mean.
inline constexpr BezierCase kDoBezier[] = {
    {"quadratic arch: one turn", 2, 3, {{0, 0}, {1, 1}, {2, 0}}, 3, {{0, 0}, {1, 0.5}, {2, 0}}, 0,
     53.130102, 63.434949, 116.565051, 53.130102, 5e-7},
    {"cubic: one run of three turns", 4, 4, {{0, 0}, {0, 4}, {4, 4}, {4, 0}}, 5,
     {{0, 0}, {0.625, 2.25}, {2, 3}, {3.375, 2.25}, {4, 0}}, 1e-12, 57.220919, 15.524111, 164.475889, 49.650593,
     5e-7},
    {"nine steps stop short: the end test adds the last control point", 9, 2, {{0, 0}, {9, 0}}, 10,
     {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}, {7, 0}, {8.000000000000002, 0}, {9, 0}}, 1e-12, 0, 90,
     90, 0, 0},
    {"ten steps end a hair short of the last point: no end point", 10, 2, {{0, 0}, {10, 0}}, 11,
     {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}, {7, 0}, {8, 0}, {9, 0}, {9.999999999999998, 0}}, 1e-12, 0,
     90, 90, 0, 0},
};

}  // namespace golden
