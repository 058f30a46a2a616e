"""Every array function gives, element for element, the bits of the C export
called on the same input through ctypes. Inputs are seeded samples with
ordinary values, small-integer coordinates (which make ties, collinear and
axis-aligned cases common) and special values (+-0, NaN, infinities, tiny
and huge numbers)."""

import ctypes
import warnings
import zlib

import numpy as np
import pytest

import glyphline
from conftest import D, I, PtXY, as_points, as_segments, assert_same_bits, seeded_reals

N = 3000


@pytest.fixture
def rng(request):
    return np.random.default_rng(zlib.crc32(request.node.name.encode()))


@pytest.mark.parametrize("name, export", [("bearing", "getang"), ("folded_direction", "getang1")])
def test_direction_angles(clib, rng, name, export):
    dx, dy = seeded_reals(rng, N), seeded_reals(rng, N)
    want = np.array([getattr(clib, export)(a, b) for a, b in zip(dx, dy)])
    fn = getattr(glyphline, name)
    assert_same_bits(fn(dx, dy), want)
    # A scalar paired with an array, and two scalars.
    assert_same_bits(fn(dx, dy[7]), [getattr(clib, export)(a, dy[7]) for a in dx])
    assert_same_bits(fn(float(dx[3]), float(dy[3])), want[3])
    # Byte-swapped and unaligned arrays are converted, to the same result.
    assert_same_bits(fn(dx.astype(">f8"), dy), want)
    raw = np.frombuffer(b"\0" + dx.tobytes(), dtype=np.float64, offset=1)
    assert not raw.flags.aligned
    assert_same_bits(fn(raw, dy), want)
    # Any shape: a (50, 60) grid is the same elements.
    assert_same_bits(fn(dx.reshape(50, 60), dy.reshape(50, 60)), want.reshape(50, 60))


def test_rotate(clib, rng):
    x, y = seeded_reals(rng, N), seeded_reals(rng, N)
    length, angle = seeded_reals(rng, N), seeded_reals(rng, N, scale=360)
    want_x, want_y = np.empty(N), np.empty(N)
    for i in range(N):
        vx, vy = D(x[i]), D(y[i])
        assert clib.RotateNode(ctypes.byref(vx), ctypes.byref(vy), length[i], angle[i]) == 1
        want_x[i], want_y[i] = vx.value, vy.value
    got_x, got_y = glyphline.rotate(x, y, length, angle)
    assert_same_bits(got_x, want_x)
    assert_same_bits(got_y, want_y)


def test_segment_and_line_length(clib, rng):
    segs = seeded_reals(rng, 4 * N).reshape(N, 4)
    want = np.array([clib.GetSegLen(0.0, *s) for s in segs])
    assert_same_bits(glyphline.segment_length(segs), want)
    assert_same_bits(glyphline.segment_length(segs[5]), want[5])

    line = rng.normal(size=(500, 2)) * 1000
    acc = 0.0
    for a, b in zip(line[:-1], line[1:]):
        acc = clib.GetSegLen(acc, a[0], a[1], b[0], b[1])
    assert_same_bits(glyphline.line_length(line), acc)


def grid_segments(rng, n):
    """Segments on a small integer grid: parallels, overlaps, containment,
    shared ends and zero-length segments are frequent."""
    return rng.integers(0, 4, size=(n, 4)).astype(np.float64)


@pytest.mark.parametrize("mode", [0, 1, 2, 7, -1])
def test_intersect(clib, rng, mode):
    a = np.concatenate([grid_segments(rng, N), seeded_reals(rng, 4 * N).reshape(N, 4)])
    b = np.concatenate([grid_segments(rng, N), seeded_reals(rng, 4 * N).reshape(N, 4)])
    # Half of the second set shifted by less than the tolerances.
    b[::2] += rng.choice([0.0, 5e-5, -5e-7, 2e-4], size=(N, 4))
    codes = np.empty(2 * N, dtype=np.int32)
    pts = np.full((2 * N, 2), np.nan)
    for i in range(2 * N):
        ox, oy = D(np.nan), D(np.nan)
        codes[i] = clib.LineInters(*a[i], *b[i], mode, ctypes.byref(ox), ctypes.byref(oy))
        pts[i] = ox.value, oy.value
    got_codes, got_pts = glyphline.intersect(a, b, mode)
    assert got_codes.dtype == np.int32
    np.testing.assert_array_equal(got_codes, codes)
    assert_same_bits(got_pts, pts)
    # Every code occurs in this sample, so every branch was compared.
    if mode != 0:
        assert set(codes) == {1, 1000, 1001, 1002, 1003, 1004}
        # The package's names are the codes glyphline.h documents.
        named = (glyphline.CROSS, glyphline.NO_CROSSING, glyphline.DISJOINT, glyphline.SECOND_IN_FIRST,
                 glyphline.FIRST_IN_SECOND, glyphline.OVERLAP)
        assert named == (1, 1000, 1001, 1002, 1003, 1004)
    # One segment against many, and one pair alone.
    got_codes, got_pts = glyphline.intersect(a[9], b, mode)
    for i in range(0, 2 * N, 97):
        ox, oy = D(np.nan), D(np.nan)
        assert got_codes[i] == clib.LineInters(*a[9], *b[i], mode, ctypes.byref(ox), ctypes.byref(oy))
        assert_same_bits(got_pts[i], [ox.value, oy.value])
    code, pt = glyphline.intersect(a[11], b[11], mode)
    assert code == codes[11] and isinstance(code, int)
    assert_same_bits(pt, pts[11])


def polylines_as_segments(rng, lines, length):
    """Segments of several random walks, shuffled, half of them reversed."""
    segs = []
    for _ in range(lines):
        walk = np.cumsum(rng.normal(size=(length + 1, 2)) * 10, axis=0).round(2)
        segs.append(np.hstack([walk[:-1], walk[1:]]))
    segs = np.concatenate(segs)
    segs = segs[rng.permutation(len(segs))]
    flip = rng.random(len(segs)) < 0.5
    segs[flip] = segs[flip][:, [2, 3, 0, 1]]
    return segs


@pytest.mark.parametrize("lines, length, scale", [(1, 300, 1.0), (6, 40, 1.0), (3, 50, 0.01), (1, 1, 1.0)])
def test_chain_order(clib, rng, lines, length, scale):
    segs = polylines_as_segments(rng, lines, length)
    host = np.vstack([np.zeros((1, 4)), segs])  # the export uses entries 1 .. count-1
    work = np.zeros_like(host)
    clib.SortPolys(scale, len(host), as_segments(host), as_segments(work))
    got = glyphline.chain_order(segs, scale)
    assert_same_bits(got, host[1:])
    # The caller's array is left as it was.
    assert not np.shares_memory(got, segs)


def test_course(clib, rng):
    lon1, lon2 = rng.uniform(-540, 540, N), rng.uniform(-180, 180, N)
    lat1, lat2 = rng.uniform(-90, 90, N), rng.uniform(-90, 90, N)
    # Poles, the antimeridian, equal and antipodal points.
    lat1[:40:4], lat2[1:40:4], lon2[2:40:4] = 90.0, -90.0, lon1[2:40:4] + 180.0
    lon2[3:40:4], lat2[3:40:4] = lon1[3:40:4], lat1[3:40:4]
    lon1[-20:] = seeded_reals(rng, 20)
    want = np.array([clib.sphGetbrg(*v) for v in zip(lon1, lat1, lon2, lat2)])
    assert_same_bits(glyphline.course(lon1, lat1, lon2, lat2), want)


def test_destination(clib, rng):
    lon, lat = rng.uniform(-4, 4, N), rng.uniform(-1.6, 1.6, N)
    dist, crs = rng.uniform(-1, 7, N), rng.uniform(-7, 7, N)
    lat[:30:3], dist[1:30:3], crs[2:30:3] = np.pi / 2, 0.0, np.nan
    want_lon, want_lat = np.empty(N), np.empty(N)
    for i in range(N):
        olon, olat = D(), D()
        assert clib.sphGetpt(lon[i], lat[i], dist[i], crs[i], ctypes.byref(olon), ctypes.byref(olat)) == 1
        want_lon[i], want_lat[i] = olon.value, olat.value
    got_lon, got_lat = glyphline.destination(lon, lat, dist, crs)
    assert_same_bits(got_lon, want_lon)
    assert_same_bits(got_lat, want_lat)
    # A start shared by every case.
    got_lon, got_lat = glyphline.destination(0.5, 0.25, dist, crs)
    olon, olat = D(), D()
    clib.sphGetpt(0.5, 0.25, dist[77], crs[77], ctypes.byref(olon), ctypes.byref(olat))
    assert_same_bits([got_lon[77], got_lat[77]], [olon.value, olat.value])


def c_point_list(clib, line, spacing, extra=None):
    xs, ys, n = np.full(20000, np.nan), np.full(20000, np.nan), I(-7)
    args = [as_points(line), len(line), xs.ctypes.data_as(ctypes.POINTER(D)), ys.ctypes.data_as(ctypes.POINTER(D)),
            spacing, ctypes.byref(n)]
    if extra is None:
        clib.BuildEqPtListc(*args)
    else:
        clib.BuildEqPtListv(*args, *extra)
    stored = min(n.value, 20000)
    return np.column_stack([xs[:stored], ys[:stored]]), n.value


def random_line(rng, n):
    return np.cumsum(rng.normal(size=(n, 2)) * rng.choice([0.1, 10, 1000]), axis=0)


# spacing: ordinary, equal to a segment, 0 and negative (20000 copies of the
# first vertex), NaN, and small enough to reach the 20000-point cap.
SPACINGS = [7.5, 25.0, 1.0, 0.0, -5.0, np.nan, 1e-3]


@pytest.mark.parametrize("spacing", SPACINGS)
def test_equal_points(clib, rng, spacing):
    for n in (1, 2, 3, 40, 400):
        line = random_line(rng, n)
        want, count = c_point_list(clib, line, spacing)
        with warnings.catch_warnings(record=True) as caught:
            warnings.simplefilter("always")
            got = glyphline.equal_points(line, spacing)
        assert_same_bits(got, want)
        assert len(got) == (count if count <= 20000 else 20000)
        # A list cut at the cap says so; a whole one does not.
        assert len(caught) == (count > 20000)


@pytest.mark.parametrize("factor, side", [(1.0, 0), (1.0, 1), (0.05, 0), (3.0, 1), (20.0, 5), (np.nan, -1)])
@pytest.mark.parametrize("spacing", [7.5, 0.5, 0.0, 1e-3])
def test_bend_points(clib, rng, spacing, factor, side):
    for n in (1, 2, 5, 60, 300):
        line = random_line(rng, n)
        want, count = c_point_list(clib, line, spacing, (factor, side))
        with warnings.catch_warnings(record=True) as caught:
            warnings.simplefilter("always")
            assert_same_bits(glyphline.bend_points(line, spacing, factor, side), want)
        assert len(caught) == (count > 20000)


def c_bezier(clib, cp, steps, bsp, count, min_dir, max_dir):
    size, status = I(count), I(0)
    max_turn, lo, hi, run = D(-1), D(min_dir), D(max_dir), D(-1)
    clib.doBezier(steps, ctypes.byref(size), as_points(bsp), len(cp), as_points(cp), ctypes.byref(max_turn),
                  ctypes.byref(lo), ctypes.byref(hi), ctypes.byref(run), ctypes.byref(status))
    assert status.value == 0
    return size.value, (max_turn.value, lo.value, hi.value, run.value)


def test_bezier(clib, rng):
    # The export adds the carried count of its own state: set it to 0 first.
    none, carry = PtXY(), I(0)
    clib.InitContc(ctypes.byref(none), ctypes.byref(carry), ctypes.byref(none), 0)
    for k in range(300):
        ncp = int(rng.integers(2, 14))
        cp = random_line(rng, ncp)
        if k % 10 == 0:
            cp[rng.integers(0, ncp)] = cp[0]  # a repeated control point
        if k % 17 == 0:
            cp[:] = cp[0]  # all equal: one point
        steps = int(rng.choice([1, 2, 9, 10, 40, 173]))
        seeds = (1000.0, -1000.0) if k % 2 else (np.inf, -np.inf)
        bsp = np.zeros((max(100, steps + 2), 2))
        count, stats = c_bezier(clib, cp, steps, bsp, 0, *seeds)
        pts, got = glyphline.bezier(cp, steps, min_dir=seeds[0], max_dir=seeds[1])
        assert_same_bits(pts, bsp[:count])
        assert_same_bits(list(got), list(stats))


def test_bezier_appends_to_an_array_as_a_host_does(clib, rng):
    none, carry = PtXY(), I(0)
    clib.InitContc(ctypes.byref(none), ctypes.byref(carry), ctypes.byref(none), 0)
    host = np.zeros((400, 2))
    mine = np.zeros((400, 2))
    count = 0
    lo, hi = 1000.0, -1000.0
    for piece in range(6):
        cp = random_line(rng, 5)
        cp[0] = host[count - 1] if count else cp[0]  # each piece starts where the last ended
        want_count, want_stats = c_bezier(clib, cp, 20, host, count, lo, hi)
        count, stats = glyphline.bezier(cp, 20, out=mine, count=count, min_dir=lo, max_dir=hi)
        assert count == want_count
        assert_same_bits(list(stats), list(want_stats))
        lo, hi = stats.min_dir, stats.max_dir
    assert_same_bits(mine, host)
