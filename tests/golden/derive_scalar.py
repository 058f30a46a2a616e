#!/usr/bin/python3
"""Derives the expected results of the exports without arrays (direction
angles, rotation, segment length, line intersection, great-circle bearing and
destination) for a few thousand inputs, and writes them as the table
tests/golden/scalar_derived.h.

Nothing here follows the library's code or computes in doubles. Every
definition is worked in 320-bit arithmetic (mpmath) from the input doubles
and the library's constants as the doubles they are, and beside each value
goes a bound on how far a double evaluation of the same definition can land
from it: each operation's rounding (half a unit in the last place, one unit
for sin, cos, asin and atan2) carried forward through the operations that
follow. A row whose outcome turns on a comparison closer than that bound
(a snap, a branch, a parallel test) is left out, since doubles may decide it
either way; where every step is exact the bound is 0 and the row asks for
the exact double.

Run once, by hand, when the definitions change; its output is committed:

    /usr/bin/python3 tests/golden/derive_scalar.py > tests/golden/scalar_derived.h

Needs python3-mpmath (Debian).
"""

import math
import random
import sys

import mpmath
from mpmath import mpf

mpmath.mp.prec = 320

HALF_ULP = mpf(2) ** -53   # relative rounding of + - * / sqrt
ONE_ULP = mpf(2) ** -52    # relative error allowed to sin, cos, asin, atan2
TINY = mpf(2) ** -1074     # below every relative bound: subnormal steps


class Undecided(Exception):
    """A comparison lies within the rounding bound of its operands."""


class V:
    """A value of a definition, worked exactly (to 320 bits), and how far a
    double evaluation of the same steps can be from it at most."""

    __slots__ = ("v", "e")

    def __init__(self, v, e=0):
        self.v = mpf(v)
        self.e = mpf(e)

    @staticmethod
    def rounded(v, e):
        """The result of one double operation: exact when its operands were
        and the value is a double, else rounded once more."""
        if e == 0 and is_double(v):
            return V(v, 0)
        return V(v, e + (abs(v) + e) * HALF_ULP + TINY)

    def __add__(self, o):
        o = lift(o)
        return V.rounded(self.v + o.v, self.e + o.e)

    def __radd__(self, o):
        return lift(o) + self

    def __sub__(self, o):
        if o is self:  # one double less itself
            return V(0)
        o = lift(o)
        return V.rounded(self.v - o.v, self.e + o.e)

    def __rsub__(self, o):
        return lift(o) - self

    def __mul__(self, o):
        o = lift(o)
        return V.rounded(self.v * o.v, abs(self.v) * o.e + abs(o.v) * self.e + self.e * o.e)

    def __rmul__(self, o):
        return lift(o) * self

    def __truediv__(self, o):
        o = lift(o)
        low = abs(o.v) - o.e
        if low <= 0:
            raise Undecided("divisor may be zero")
        return V.rounded(self.v / o.v, (abs(self.v) * o.e + abs(o.v) * self.e) / (abs(o.v) * low))

    def __rtruediv__(self, o):
        return lift(o) / self

    def __neg__(self):
        return V(-self.v, self.e)

    def __abs__(self):
        return V(abs(self.v), self.e)


def lift(x):
    return x if isinstance(x, V) else V(x)


def is_double(v):
    return mpf(float(v)) == v


def const(x):
    """A constant of the library: the double nearest its decimal."""
    return V(mpf(float(x)))


def transcendental(v, e):
    if e == 0 and v == 0:
        return V(0, 0)
    return V(v, e + abs(v) * ONE_ULP + TINY)


def vsqrt(a):
    if a.v - a.e < 0:
        raise Undecided("sqrt of a value that may be negative")
    r = mpmath.sqrt(a.v)
    spread = a.e / (r + mpmath.sqrt(a.v - a.e)) if a.e else mpf(0)
    return V.rounded(r, spread)


def vsin(a):
    return transcendental(mpmath.sin(a.v), a.e)


def vcos(a):
    if a.e == 0 and a.v == 0:
        return V(1)
    return transcendental(mpmath.cos(a.v), a.e)


def vasin(a):
    edge = abs(a.v) + a.e
    if edge >= mpf("0.999"):
        raise Undecided("asin too close to its ends to bound")
    return transcendental(mpmath.asin(a.v), a.e / mpmath.sqrt(1 - edge * edge))


def vatan2(y, x):
    r = mpmath.hypot(x.v, y.v)
    low = r - x.e - y.e
    if low <= 0:
        raise Undecided("atan2 of a vector that may be zero")
    if abs(y.v) <= y.e and x.v <= x.e:
        raise Undecided("atan2 on its branch cut, where the sign of a zero decides")
    if y.e == 0 and y.v == 0 and x.v - x.e > 0:
        return V(0)  # along the positive x axis: exactly 0
    return transcendental(mpmath.atan2(y.v, x.v), (x.e + y.e) / low)


def vfmod(a, m):
    """C's fmod by an exact divisor: exact in doubles, so only the quotient's
    truncation must be decided."""
    q = a.v / m.v
    k = int(mpmath.floor(abs(q))) * (1 if q >= 0 else -1)
    lo, hi = (a.v - a.e) / m.v, (a.v + a.e) / m.v
    if int(mpmath.floor(abs(lo))) * (1 if lo >= 0 else -1) != k or \
            int(mpmath.floor(abs(hi))) * (1 if hi >= 0 else -1) != k:
        raise Undecided("fmod quotient")
    return V(a.v - k * m.v, a.e)


def truncated(a):
    q = a.v
    k = int(mpmath.floor(abs(q))) * (1 if q >= 0 else -1)
    for edge in (a.v - a.e, a.v + a.e):
        if int(mpmath.floor(abs(edge))) * (1 if edge >= 0 else -1) != k:
            raise Undecided("truncation")
    return k


def lt(a, b):
    a, b = lift(a), lift(b)
    d = a.v - b.v
    if abs(d) <= a.e + b.e and (a.e or b.e):
        raise Undecided("comparison")
    return d < 0


def gt(a, b):
    return lt(b, a)


def le(a, b):
    return not lt(b, a)


def ge(a, b):
    return not lt(a, b)


def eq(a, b):
    a, b = lift(a), lift(b)
    if a.e or b.e:
        if abs(a.v - b.v) <= a.e + b.e:
            raise Undecided("equality")
        return False
    return a.v == b.v


def sign(v):
    return 1 if v > 0 else -1 if v < 0 else 0


# ---- the definitions ---------------------------------------------------------

DEG2RAD = const("0.01745329252")


def bearing(dx, dy):
    """Clockwise from north, in degrees of the library's degree factor."""
    if dx == 0:
        return V((1 - sign(dy)) * 90)
    if dy != 0:
        t = vatan2(V(dy), V(dx)) / DEG2RAD
        r = (90 - t) if (dx > 0 or dy < 0) else (450 - t)
    else:
        r = V(90 if dx > 0 else 270)
    return V(0) if lt(abs(r), const("0.001")) else r


def folded(dx, dy):
    """The bearing of the line, whichever way it runs: 0 to 180."""
    if dx == 0:
        r = V((1 - sign(dy)) * 90)
    elif dy != 0:
        t = vatan2(V(dy), V(dx)) / DEG2RAD
        r = (90 - t) if dx > 0 else (270 - t)
    else:
        r = V(90 if dx > 0 else 270)
    if gt(r, 180):
        k = truncated(r / 180)
        r = r - V(k) * 180
    return V(0) if lt(abs(r), const("0.001")) else r


def rotated(x, y, length, dang):
    a = 90 - bearing(x, y)
    if lt(a, 0):
        a = a + 360
    c = a + V(dang)
    if gt(c, 360):
        c = c - 360
    L = V(length)
    if lt(c, 90):
        return vcos(c * DEG2RAD) * L, vsin(c * DEG2RAD) * L
    if lt(c, 180):
        w = (180 - c) * DEG2RAD
        return vcos(w) * -L, vsin(w) * L
    if lt(c, 270):
        w = (270 - c) * DEG2RAD
        return vsin(w) * -L, vcos(w) * -L
    w = (360 - c) * DEG2RAD
    return vcos(w) * L, vsin(w) * -L


def segment_total(acc, x1, y1, x2, y2):
    dx, dy = V(x1) - V(x2), V(y1) - V(y2)
    return vsqrt(dx * dx + dy * dy) * 100000 + V(acc)


def intersection(p, mode):
    """(code, written point or None) for segments P1P2 and P3P4."""
    x1, y1, x2, y2, x3, y3, x4, y4 = (V(c) for c in p)
    near = const("0.0001")
    tol = near if mode >= 2 else const("0.000001")
    dx1, dy1 = x2 - x1, y2 - y1
    dx2, dy2 = x4 - x3, y4 - y3
    L1, L2 = abs(dx1) + abs(dy1), abs(dx2) + abs(dy2)
    if lt(L1, near) or lt(L2, near):
        return 1000, None
    eps1, eps2 = near / L1, near / L2
    ex, ey = x3 - x1, y3 - y1
    det = dx2 * dy1 - dy2 * dx1

    def snapped(t, u):
        if le(abs(t), eps1):
            t = V(0)
        if le(abs(u), eps2):
            u = V(0)
        if le(abs(t - 1), eps1):
            t = V(1)
        if le(abs(u - 1), eps2):
            u = V(1)
        return t, u

    if gt(abs(det), tol):
        r = 1 / det
        t = (dx2 * ey - dy2 * ex) * r
        u = (dx1 * ey - dy1 * ex) * r
        at = (dx1 * t + x1, dy1 * t + y1)
        if mode == 0:
            return 1, at
        t, u = snapped(t, u)
        off = lt(t, 0) or gt(t, 1) or lt(u, 0) or gt(u, 1)
        return (1000 if off else 1), at
    if mode == 0:
        return 1, None
    if gt(abs(dy1), abs(dx1)):
        t, u = (y3 - y1) / dy1, (y4 - y1) / dy1
    else:
        t, u = (x3 - x1) / dx1, (x4 - x1) / dx1
    if eq(dx1, 0):
        c1, c2 = x1, x3
    else:
        s = dy1 / dx1
        c1, c2 = y1 - s * x1, y3 - s * x3
    if gt(abs(c1 - c2), near):
        return 1001, None
    t, u = snapped(t, u)
    if (lt(t, 0) and lt(u, 0)) or (gt(t, 1) and gt(u, 1)):
        return 1001, None
    dT, dU = abs(t - 0.5), abs(u - 0.5)
    touching = None
    if eq(dT, 0.5):
        touching = (t, u)
    if eq(dU, 0.5):
        touching = (u, t)
    if touching is None:
        if lt(dT, 0.5) and lt(dU, 0.5):
            return 1002, None
        if gt(dT, 0.5) and gt(dU, 0.5):
            return 1003, None
        return 1004, None
    pos, other = touching
    if (eq(pos, 0) and gt(other, 0)) or (eq(pos, 1) and lt(other, 1)):
        return (1003 if gt(dT, 0.5) or gt(dU, 0.5) else 1002), None
    return 1, ((1 - pos) * x1 + x2 * pos, (1 - pos) * y1 + y2 * pos)


PI_ = const("3.14159265358979")
TWO_PI_ = const("6.28318530717958")
DEGREES_ = const("57.29577951308238")


def course(lon1, lat1, lon2, lat2):
    l1 = ((-1 * V(lon1)) * PI_) / 180
    p1 = (V(lat1) * PI_) / 180
    # The same steps on the same double give the same double.
    l2 = l1 if lon2 == lon1 else ((-1 * V(lon2)) * PI_) / 180
    p2 = p1 if lat2 == lat1 else (V(lat2) * PI_) / 180
    x = vsin(p2) * vcos(p1) - vcos(l1 - l2) * (vcos(p2) * vsin(p1))
    y = vcos(p2) * vsin(l1 - l2)
    c = vfmod(vatan2(y, x), TWO_PI_) * DEGREES_
    return c + 360 if lt(c, 0) else c


def destination(lon1, lat1, dist, crs):
    lat1, dist, crs = V(lat1), V(dist), V(crs)
    phi = vasin(vcos(crs) * (vsin(dist) * vcos(lat1)) + vcos(dist) * vsin(lat1))
    x = vcos(dist) - vsin(phi) * vsin(lat1)
    y = vcos(lat1) * (vsin(dist) * vsin(crs))
    w = vfmod((V(lon1) - vatan2(y, x)) + PI_, TWO_PI_)
    if lt(w, 0):
        w = w + TWO_PI_
    return w - PI_, phi


# ---- inputs ---------------------------------------------------------------------

rng = random.Random(20261217)


def uniform(lo, hi):
    return rng.uniform(lo, hi)


def grid():
    return rng.randint(-8, 8) / 2


def angle_inputs():
    yield from [(0.0, 2.5), (0.0, -0.5), (3.0, 0.0), (-0.25, 0.0), (0.0, 0.0), (-0.0, 7.0), (2.0, -0.0)]
    for _ in range(300):
        s = rng.choice([1e-3, 1.0, 1e3, 1e6])
        yield uniform(-s, s), uniform(-s, s)
    for _ in range(60):
        yield grid(), grid()
    for _ in range(80):  # around the snap (1.7453e-5 of dy) and the fold
        dy = rng.choice([1.0, -1.0, 250.0, -3e-3])
        yield dy * rng.choice([1, -1]) * uniform(1e-6, 4e-5), dy
        yield rng.choice([1, -1]) * 10.0 ** uniform(-13, -9), dy


def rotate_inputs():
    for x, y in [(1.0, 0.0), (0.0, 1.0), (-1.0, 0.0), (0.0, -1.0), (0.0, 0.0), (3.0, 0.0), (0.0, -0.5)]:
        for q in range(-8, 10):  # the rows' bounds met exactly, and 360 not reduced
            yield x, y, rng.choice([2.0, -1.5, uniform(-5, 5)]), 90.0 * q
    for q in range(-8, 9):
        yield grid(), grid(), uniform(-5, 5), 90.0 * q
    for _ in range(300):
        s = rng.choice([1e-3, 1.0, 1e6])
        yield uniform(-s, s), uniform(-s, s), uniform(-10, 10), rng.choice([uniform(-800, 800), uniform(-5, 5)])
    for _ in range(40):  # near north, where the bearing snaps
        yield rng.choice([1, -1]) * uniform(0, 4e-5), 1.0, uniform(-3, 3), uniform(-400, 400)


def seglen_inputs():
    for _ in range(60):
        yield grid(), grid(), grid(), grid(), grid()
    for _ in range(200):
        s = rng.choice([1e-3, 1.0, 1e3])
        yield uniform(-1e6, 1e6), uniform(-s, s), uniform(-s, s), uniform(-s, s), uniform(-s, s)


MODES = [0, 1, 2, 3, -1, -2147483648, 2147483647]


def intersection_inputs():
    d = 0.0001  # the library's constant, as the double it is
    for mode in MODES:
        # positions exactly eps from an end (snapped), a length of exactly
        # 0.0001 (kept), a cross product of exactly tol (parallel), an offset
        # of exactly 0.0001 (on one line)
        yield [0.0, 0.0, 1.0, 0.0, -d, -1.0, -d, 1.0], mode
        yield [0.0, 0.0, 1.0, 0.0, d, -1.0, d, 1.0], mode
        yield [0.0, 0.0, 1.0, 0.0, -d, 0.0, 0.5, 0.0], mode
        yield [0.0, 0.0, 1.0, 0.0, 0.5, 0.0, -d, 0.0], mode
        yield [0.0, 0.0, d, 0.0, d / 2, -1.0, d / 2, 1.0], mode
        yield [0.0, 0.0, d, 0.0, 0.0, 0.0, d, 0.0], mode
        yield [0.0, 0.0, 0.0, d, -1.0, d / 4, 1.0, d / 4], mode
        for tol in (0.0001, 0.000001):
            yield [0.0, 0.0, 1.0, 0.0, 0.2, 0.0, 0.7, tol], mode
            yield [0.0, 0.0, 1.0, 0.0, 0.2, -tol, 0.7, 0.0], mode
        yield [0.0, 0.0, 1.0, 0.0, 0.2, d, 0.7, d], mode
        yield [0.0, 0.0, 0.0, 1.0, d, 0.2, d, 0.7], mode
        yield [0.0, 0.0, 1.0, 0.0, 0.2, -d, 0.7, -d], mode
    ends = [0, 1, 1.00005, 1.0002, -0.00005, 0.5, 2, 101.00005, 1.00003, 0.99995, -1, 0.2, 0.8, 1.5]
    for _ in range(300):
        yield [uniform(-100, 100) for _ in range(8)], rng.choice(MODES)
    for _ in range(300):
        yield [grid() for _ in range(8)], rng.choice(MODES)
    for _ in range(200):  # nearly parallel
        a = [uniform(-10, 10) for _ in range(4)]
        b = [c + uniform(-2e-4, 2e-4) for c in a]
        if rng.random() < 0.5:
            b = b[2:] + b[:2]
        yield a + b, rng.choice(MODES)
    for _ in range(400):  # on one line, along x or a vertical
        steep = rng.random() < 0.5
        p = []
        for _ in range(4):
            along, off = rng.choice(ends), (uniform(-2e-4, 2e-4) if rng.random() < 0.25 else 0.0)
            p += [off, along] if steep else [along, off]
        yield p, rng.choice(MODES)
    for _ in range(150):  # around the length limit
        p = [uniform(-1, 1) for _ in range(8)]
        p[2], p[3] = p[0] + rng.choice([1e-4, 9e-5, 2e-4, 1.5e-4, 5e-5]) * rng.choice([1, -1]), p[1]
        yield p, rng.choice(MODES)


def bearing_inputs():
    yield 0.0, 0.0, 1.0, 0.0
    yield 0.0, 0.0, 0.0, 1.0  # due north: exactly 0, not 360
    yield 30.0, -10.0, 30.0, 45.0
    yield 0.0, 90.0, 45.0, 0.0
    for _ in range(300):
        s = rng.choice([200.0, 1e4])
        yield uniform(-s, s), uniform(-s / 2, s / 2), uniform(-s, s), uniform(-s / 2, s / 2)


def destination_inputs():
    for _ in range(300):
        r = rng.choice([4.0, 100.0])
        yield uniform(-r, r), uniform(-r / 2, r / 2), uniform(-r, r), uniform(-2 * r, 2 * r)


# ---- output ------------------------------------------------------------------------

def expect(x):
    """A golden expectation for value x: the exact double where every step
    is exact, else the double nearest the value and a tolerance covering the
    bound and that rounding."""
    near = float(x.v)
    if x.e == 0 and mpf(near) == x.v:
        return "equal(0)" if near == 0 else f"bits({lit(near)})"
    tol = (x.e + abs(x.v - mpf(near))) * (1 + mpf(2) ** -40)
    return f"approx({lit(near)}, {lit(float(mpmath.nstr(tol, 6, strip_zeros=False)) * (1 + 2 ** -20))})"


def lit(d):
    d = float(d)
    if d == 0:
        return "-0.0" if math.copysign(1, d) < 0 else "0.0"
    return d.hex()


def table(out, struct, name, rows, derive):
    kept = skipped = 0
    out.append(f"inline constexpr {struct} {name}[] = {{")
    for row in rows:
        try:
            fields = derive(*row)
        except Undecided:
            skipped += 1
            continue
        kept += 1
        out.append(f"    {{{fields}}},")
    out.append("};")
    out.append("")
    print(f"{name}: {kept} rows, {skipped} left undecided", file=sys.stderr)


def main():
    out = [
        "// Generated by tests/golden/derive_scalar.py, which tells how; do not edit.",
        "// Inputs, and the value of each export's definition worked in 320-bit",
        "// arithmetic, with the distance a double evaluation may have from it.",
        "#pragma once",
        "",
        "#include <cstdint>",
        "",
        '#include "golden/golden.h"',
        "",
        "namespace golden::derived {",
        "",
        "struct Angles {",
        "    double dx, dy;",
        "    Expect getang, getang1;",
        "};",
        "",
        "struct Rotation {",
        "    double x, y, len, dang;",
        "    Expect nx, ny;",
        "};",
        "",
        "struct SegLen {",
        "    double acc, x1, y1, x2, y2;",
        "    Expect total;",
        "};",
        "",
        "struct Intersection {",
        "    double p[8];",
        "    std::int32_t mode, code;",
        "    bool written;",
        "    Expect x, y;",
        "};",
        "",
        "struct Course {",
        "    double lon1, lat1, lon2, lat2;",
        "    Expect course;",
        "};",
        "",
        "struct Destination {",
        "    double lon, lat, dist, course;",
        "    Expect outLon, outLat;",
        "};",
        "",
    ]

    def angles(dx, dy):
        return f"{lit(dx)}, {lit(dy)}, {expect(bearing(dx, dy))}, {expect(folded(dx, dy))}"

    def rotation(x, y, length, dang):
        nx, ny = rotated(x, y, length, dang)
        return f"{lit(x)}, {lit(y)}, {lit(length)}, {lit(dang)}, {expect(nx)}, {expect(ny)}"

    def seglen(*a):
        return ", ".join(lit(v) for v in a) + f", {expect(segment_total(*a))}"

    def inters(p, mode):
        code, at = intersection(p, mode)
        point = f"true, {expect(at[0])}, {expect(at[1])}" if at else "false, equal(0), equal(0)"
        m = "INT32_MIN" if mode == -2147483648 else "INT32_MAX" if mode == 2147483647 else str(mode)
        return "{" + ", ".join(lit(v) for v in p) + f"}}, {m}, {code}, {point}"

    def crs(*a):
        return ", ".join(lit(v) for v in a) + f", {expect(course(*a))}"

    def dest(*a):
        lon, lat = destination(*a)
        return ", ".join(lit(v) for v in a) + f", {expect(lon)}, {expect(lat)}"

    table(out, "Angles", "kAngles", angle_inputs(), angles)
    table(out, "Rotation", "kRotation", rotate_inputs(), rotation)
    table(out, "SegLen", "kSegLen", seglen_inputs(), seglen)
    table(out, "Intersection", "kIntersection", intersection_inputs(), inters)
    table(out, "Course", "kCourse", bearing_inputs(), crs)
    table(out, "Destination", "kDestination", destination_inputs(), dest)
    out.append("}  // namespace golden::derived")
    print("\n".join(out))


if __name__ == "__main__":
    main()
