"""Bad input raises TypeError or ValueError naming the argument, and never
reaches memory it should not: the array functions are also called with the
smallest arrays they accept, placed flush against an inaccessible page."""

import ctypes
import itertools
import mmap

import numpy as np
import pytest
from shapely.geometry import LineString, Point, Polygon

import glyphline
import glyphline.geo as gg

CP = np.array([[0.0, 0.0], [1.0, 1.0], [2.0, 0.0]])
LINE = np.array([[0.0, 0.0], [3.0, 4.0], [6.0, 0.0]])
SEGS = np.array([[0.0, 0.0, 1.0, 1.0], [1.0, 1.0, 2.0, 0.0]])


def readonly(a):
    a = a.copy()
    a.flags.writeable = False
    return a


def carrying_state(carry):
    s = glyphline.State()
    buf = np.zeros((carry + 1, 2))
    for i in range(carry):
        s.add_vertex(buf, i, i, 0)
    s.init_contour(buf, carry, buf, carry)
    return s


BAD = [
    # call, exception, argument named in the message
    (lambda: glyphline.bearing("north", 1.0), TypeError, "dx"),
    (lambda: glyphline.bearing(1.0, [1 + 2j]), TypeError, "dy"),
    (lambda: glyphline.bearing(np.zeros(3), np.zeros(4)), ValueError, "dy"),
    (lambda: glyphline.folded_direction(np.zeros(3), np.zeros((3, 2))), ValueError, "dy"),
    (lambda: glyphline.rotate(np.zeros(3), 1.0, np.zeros(2), 0.0), ValueError, "length"),
    (lambda: glyphline.rotate(0, 0, 1, None), TypeError, "angle"),
    (lambda: glyphline.course(np.zeros(3), 0, np.zeros(4), 0), ValueError, "lon2"),
    (lambda: glyphline.destination(0, 0, 0, np.array(["a"])), TypeError, "course"),
    (lambda: glyphline.segment_length(np.zeros((3, 3))), ValueError, "segments"),
    (lambda: glyphline.segment_length(np.zeros(5)), ValueError, "segments"),
    (lambda: glyphline.line_length(np.zeros((3, 3))), ValueError, "line"),
    (lambda: glyphline.line_length(np.zeros((2, 2), dtype=object)), TypeError, "line"),
    (lambda: glyphline.intersect(np.zeros((3, 4)), np.zeros((2, 4))), ValueError, "b"),
    (lambda: glyphline.intersect(np.zeros((0, 4)), np.zeros((2, 4))), ValueError, "b"),
    (lambda: gg.course(np.zeros(2), 0, np.zeros(3), 0), ValueError, "lon2"),
    (lambda: gg.destination(0, 0, np.zeros(2), np.zeros(3)), ValueError, "distance"),
    (lambda: gg.destination(0, 0, 0, np.zeros(2), np.zeros(3)), ValueError, "radius"),
    (lambda: gg.destination(0, 0, 0, "far"), TypeError, "distance"),
    (lambda: gg.destination("east", 0, 0, 1.0), TypeError, "lon"),
    (lambda: glyphline.intersect(np.zeros((3, 2)), np.zeros((3, 4))), ValueError, "a"),
    (lambda: glyphline.intersect(SEGS, SEGS, mode=1.5), TypeError, "mode"),
    (lambda: glyphline.intersect(SEGS, SEGS, mode=2**40), ValueError, "mode"),
    (lambda: glyphline.chain_order(np.zeros((3, 2))), ValueError, "segments"),
    (lambda: glyphline.chain_order(SEGS, scale="1"), TypeError, "scale"),
    (lambda: glyphline.bezier(CP[:1], 5), ValueError, "control_points"),
    (lambda: glyphline.bezier(np.zeros((3, 3)), 5), ValueError, "control_points"),
    (lambda: glyphline.bezier(CP, 0), ValueError, "steps"),
    (lambda: glyphline.bezier(CP, -3), ValueError, "steps"),
    (lambda: glyphline.bezier(CP, float("nan")), TypeError, "steps"),
    (lambda: glyphline.bezier(CP, 2.0), TypeError, "steps"),
    (lambda: glyphline.bezier(CP, 2**31 - 3, state=carrying_state(5)), ValueError, "steps"),
    (lambda: glyphline.bezier(CP, 10, out=np.zeros((99, 2))), ValueError, "out"),
    (lambda: glyphline.bezier(CP, 200, out=np.zeros((201, 2))), ValueError, "out"),
    (lambda: glyphline.bezier(CP, 10, out=np.zeros((200, 2), dtype=np.float32)), TypeError, "out"),
    (lambda: glyphline.bezier(CP, 10, out=np.zeros((200, 2)).T.copy().T), TypeError, "out"),
    (lambda: glyphline.bezier(CP, 10, out=readonly(np.zeros((200, 2)))), ValueError, "out"),
    (lambda: glyphline.bezier(CP, 10, out=[[0, 0]] * 200), TypeError, "out"),
    (lambda: glyphline.bezier(CP, 10, out=np.zeros((200, 2)), count=-1), ValueError, "count"),
    (lambda: glyphline.bezier(CP, 10, out=np.zeros((200, 2)), count=190), ValueError, "out"),
    (lambda: glyphline.bezier(CP, 10, count=5), ValueError, "count"),
    (lambda: glyphline.bezier(CP, 10, state="state"), TypeError, "state"),
    (lambda: glyphline.bezier(CP, 10, min_dir="0"), TypeError, "min_dir"),
    (lambda: glyphline.equal_points(np.zeros((0, 2)), 1.0), ValueError, "line"),
    (lambda: glyphline.equal_points(np.zeros(2), 1.0), ValueError, "line"),
    (lambda: glyphline.equal_points(LINE, "1"), TypeError, "spacing"),
    (lambda: glyphline.equal_points(np.array([["a", "b"]]), 1.0), TypeError, "line"),
    (lambda: glyphline.bend_points(LINE, 1.0, side=0.5), TypeError, "side"),
    (lambda: glyphline.bend_points(LINE, 1.0, factor=None), TypeError, "factor"),
    (lambda: glyphline.bend_points(np.zeros((0, 2)), 1.0), ValueError, "line"),
    (lambda: glyphline.State().add_vertex(np.zeros((3, 2)), 3, 1.0, 1.0), ValueError, "count"),
    (lambda: glyphline.State().add_vertex(np.zeros((3, 3)), 0, 1.0, 1.0), ValueError, "buffer"),
    (lambda: glyphline.State().add_vertex([[0, 0]], 0, 1.0, 1.0), TypeError, "buffer"),
    (lambda: carrying_state(6).init_contour(np.zeros((5, 2)), 6, np.zeros((9, 2)), 9), ValueError, "carry"),
    (lambda: carrying_state(2).init_contour(np.zeros((5, 2)), 2, np.zeros((4, 2)), 9), ValueError, "n_previous"),
    (lambda: gg.smooth(Point(0, 0)), TypeError, "geometry"),
    (lambda: gg.smooth([LineString([(0, 0), (1, 1)]), Polygon([(0, 0), (1, 0), (1, 1)])]), TypeError, "geometry"),
    (lambda: gg.space("LINESTRING (0 0, 1 1)", 1.0), TypeError, "geometry"),
    (lambda: gg.space(LineString([(0, 0), (1, 1)]), None), TypeError, "spacing"),
    (lambda: gg.smooth(LineString([(0, 0), (1, 1)]), steps=1.5), TypeError, "steps"),
    (lambda: gg.length([Point(1, 1)]), TypeError, "geometry"),
    (lambda: gg.space(LineString([(0, 0), (1, 1)]), 1.0, crs="EPSG:0"), ValueError, "crs"),
    (lambda: gg.chains([LineString([(0, 0), (1, 1)])], 0.0), ValueError, "tolerance"),
    (lambda: gg.smooth([LineString([(0, 0), (1, 1)])], on_invalid="skip"), ValueError, "on_invalid"),
    (lambda: gg.smooth(LineString([(0, 0), (1, 1)]), piece_vertices=200), ValueError, "piece_vertices"),
]


def test_shapes_that_do_not_broadcast_are_named_both():
    with pytest.raises(ValueError, match=r"'dy': shape \(4,\) does not broadcast with shape \(3,\) of argument 'dx'"):
        glyphline.bearing(np.zeros(3), np.zeros(4))
    with pytest.raises(ValueError, match=r"shape \(2, 4\).*shape \(3, 4\) of argument 'a'"):
        glyphline.intersect(np.zeros((3, 4)), np.zeros((2, 4)))


# Elementwise functions: (function, number of array arguments).
ELEMENTWISE = [
    (glyphline.bearing, 2), (glyphline.folded_direction, 2), (glyphline.rotate, 4), (glyphline.course, 4),
    (glyphline.destination, 4), (gg.course, 4), (gg.destination, 4),
]


def _outputs(result):
    return result if isinstance(result, tuple) else (result,)


@pytest.mark.parametrize("fn, arity", ELEMENTWISE, ids=lambda v: getattr(v, "__module__", "") + "." +
                         getattr(v, "__name__", "") if callable(v) else None)
def test_arguments_broadcast_as_numpy_does(fn, arity):
    rng = np.random.default_rng(arity)
    full = [rng.uniform(-60, 60, size=(3, 4)) for _ in range(arity)]
    want = _outputs(fn(*full))
    for k in range(arity):
        # Argument k as one value (shape (1,), 0-d and a float), as a row and
        # as a column: the same as that value repeated to the full shape.
        for shape in [(1,), (), None, (1, 4), (3, 1)]:
            args = list(full)
            if shape is None:
                v = float(full[k][0, 0])
                args[k] = v
                rep = np.full((3, 4), v)
            else:
                v = full[k][: (shape[0] if shape else 1), : (shape[1] if len(shape) > 1 else 1)]
                args[k] = v.reshape(shape)
                rep = np.broadcast_to(v.reshape(shape) if shape != (1,) else v.reshape(1, 1), (3, 4))
            ref = list(full)
            ref[k] = np.ascontiguousarray(rep)
            for got, exp in zip(_outputs(fn(*args)), _outputs(fn(*ref))):
                assert got.shape == (3, 4)
                np.testing.assert_array_equal(got, exp)
    # All arguments as single values: floats out.
    assert all(isinstance(o, float) for o in _outputs(fn(*[1.0] * arity)))
    assert all(o.shape == (1,) for o in _outputs(fn(*[np.ones(1)] * arity)))
    assert all(o.shape == (3, 4) for o in want)


def test_intersect_pairs_one_segment_with_every_other():
    segs = np.array([[0, 0, 2, 2], [0, 2, 2, 0], [5, 5, 6, 6.0]])
    one = np.array([0, 1, 2, 1.0])
    for a, b in [(one, segs), (one[None], segs), (segs, one), (segs, one[None])]:
        codes, pts = glyphline.intersect(a, b)
        assert codes.shape == (3,) and pts.shape == (3, 2)
        want = [glyphline.intersect(a.reshape(-1, 4)[0] if len(a.reshape(-1, 4)) == 1 else a[i],
                                    b.reshape(-1, 4)[0] if len(b.reshape(-1, 4)) == 1 else b[i]) for i in range(3)]
        assert list(codes) == [w[0] for w in want]
        np.testing.assert_array_equal(pts, [w[1] for w in want])


@pytest.mark.parametrize("call, error, name", BAD)
def test_bad_input_names_the_argument(call, error, name):
    with pytest.raises(error, match=f"'{name}'"):
        call()


# Odd values of every kind, thrown at every function in every position. The
# only acceptable outcomes are a result, TypeError or ValueError.
ODD = [
    None, 0, -1, 2**31, 1.5, np.nan, -np.inf, "x", b"x", [], [[]], [[1, 2]], {}, 1j,
    np.zeros(0), np.zeros((0, 2)), np.zeros((0, 4)), np.zeros((1, 2)), np.zeros((1, 4)), np.zeros((2, 2, 2)),
    np.zeros((5, 4), dtype=">f8"), np.zeros((4, 2), dtype=np.float32), np.arange(8).reshape(4, 2),
    np.full((3, 2), np.nan), np.zeros((6, 4))[::2], np.zeros((3, 2), dtype=object), np.array(True),
    readonly(np.zeros((200, 2))),
]
FUNCTIONS = [
    (glyphline.bearing, 2), (glyphline.folded_direction, 2), (glyphline.rotate, 4), (glyphline.course, 4),
    (glyphline.destination, 4), (glyphline.segment_length, 1), (glyphline.line_length, 1),
    (glyphline.intersect, 3), (glyphline.chain_order, 2), (glyphline.bezier, 2), (glyphline.equal_points, 2),
    (glyphline.bend_points, 4), (glyphline.State().add_vertex, 4), (glyphline.State().init_contour, 4),
    (gg.smooth, 2), (gg.space, 2), (gg.space_bends, 4), (gg.length, 1), (gg.chain_order, 2), (gg.chains, 2),
    (gg.bezier_curve, 2), (gg.course, 4), (gg.destination, 4),
]


@pytest.mark.parametrize("fn, arity", FUNCTIONS, ids=lambda v: getattr(v, "__name__", None))
def test_odd_values_give_a_result_or_a_clean_error(fn, arity):
    rng = np.random.default_rng(arity)
    good = [LINE, 1.0, 1.0, 1.0]
    for _ in range(300):
        args = list(good[:arity])
        for k in rng.choice(arity, size=rng.integers(1, arity + 1), replace=False):
            args[k] = ODD[rng.integers(len(ODD))]
        try:
            fn(*args)
        except (TypeError, ValueError):
            pass


# ---- guarded memory ---------------------------------------------------------------------

PAGE = mmap.PAGESIZE
libc = ctypes.CDLL(None, use_errno=True)
libc.mprotect.argtypes = [ctypes.c_void_p, ctypes.c_size_t, ctypes.c_int]


class Guarded:
    """Arrays whose first or last byte touches an inaccessible page."""

    def __init__(self):
        self.maps = []

    def array(self, shape, before=False, fill=0.0):
        count = int(np.prod(shape))
        size = count * 8
        pages = (size + PAGE - 1) // PAGE + 1
        m = mmap.mmap(-1, (pages + 1) * PAGE)
        base = ctypes.addressof(ctypes.c_char.from_buffer(m))
        self.maps.append(m)
        if before:
            assert libc.mprotect(base, PAGE, 0) == 0
            a = np.frombuffer(m, dtype=np.float64, count=count, offset=PAGE)
        else:
            assert libc.mprotect(base + pages * PAGE, PAGE, 0) == 0
            a = np.frombuffer(m, dtype=np.float64, count=count, offset=pages * PAGE - size)
        a = a.reshape(shape)
        a[...] = fill
        return a


@pytest.mark.parametrize("before", [False, True], ids=["after-end", "before-start"])
def test_smallest_arrays_stay_inside_their_memory(before):
    g = Guarded()
    arr = lambda shape, fill=0.0: g.array(shape, before, fill)  # noqa: E731
    one_point = arr((1, 2), 1.0)
    glyphline.equal_points(one_point, 1.0)
    glyphline.bend_points(one_point, 1.0)
    glyphline.line_length(one_point)
    two = arr((2, 2))
    two[1] = (5.0, 7.0)
    glyphline.equal_points(two, 0.5)
    glyphline.bend_points(two, 0.5, 1.0, 1)
    glyphline.bezier(two, 40)
    seg = arr((1, 4))
    seg[0] = (0.0, 0.0, 1.0, 1.0)
    glyphline.segment_length(seg)
    glyphline.intersect(seg, seg, 1)
    glyphline.chain_order(seg)
    glyphline.bearing(arr((1,)), arr((1,)))
    glyphline.rotate(arr((1,)), arr((1,), 1.0), arr((1,)), arr((1,)))
    glyphline.course(arr((1,)), arr((1,)), arr((1,)), arr((1,)))
    glyphline.destination(arr((1,)), arr((1,)), arr((1,)), arr((1,)))
    # Output buffers of exactly the room the call may use.
    glyphline.bezier(two, 150, out=arr((152, 2)))
    glyphline.bezier(two, 5, out=arr((100, 2)))
    out = arr((3 + 20 + 2, 2), 1.0)
    glyphline.bezier(two, 20, out=out, count=3)
    s = glyphline.State()
    buf = arr((4, 2))
    n = 0
    for v in itertools.islice(itertools.count(), 4):
        n = s.add_vertex(buf, n, v, v)
    prev = arr((4, 2), 2.0)
    head = arr((3, 2))
    assert s.init_contour(head, 3, prev, 4) == 3
    glyphline.bezier(two, 1, state=s, out=arr((100, 2)))
    glyphline.bezier(two, 1, state=s, out=arr((1 + 1 + 3 + 2, 2)), count=1)


@pytest.mark.parametrize("before", [False, True], ids=["after-end", "before-start"])
def test_each_argument_empty_in_turn_reads_nothing(before):
    # An empty array beside one-element arrays broadcasts to an empty result;
    # the empty array sits right at an inaccessible page, so reading its
    # element 0 (as intersect once did) kills the process. A one-element
    # array broadcast against longer ones is read at its one element.
    g = Guarded()
    for fn, arity in ELEMENTWISE:
        for k in range(arity):
            args = [g.array((1,), before, 1.0) for _ in range(arity)]
            args[k] = g.array((0,), before)
            for out in _outputs(fn(*args)):
                assert out.shape == (0,), (fn.__name__, k)
            # And one element against three: read at that one place only.
            args = [g.array((3,), before, 1.0) for _ in range(arity)]
            args[k] = g.array((1,), before, 1.0)
            for out in _outputs(fn(*args)):
                assert out.shape == (3,), (fn.__name__, k)
    seg = g.array((1, 4), before, 1.0)
    seg[0] = (0.0, 0.0, 1.0, 1.0)
    for a, b in [(g.array((0, 4), before), seg), (seg, g.array((0, 4), before)),
                 (g.array((0, 4), before), g.array((4,), before, 1.0)),
                 (g.array((0, 4), before), g.array((0, 4), before))]:
        codes, pts = glyphline.intersect(a, b)
        assert codes.shape == (0,) and pts.shape == (0, 2)
    assert glyphline.segment_length(g.array((0, 4), before)).shape == (0,)
    assert glyphline.line_length(g.array((0, 2), before)) == 0.0
    assert glyphline.chain_order(g.array((0, 4), before)).shape == (0, 4)
    assert len(glyphline.all_chains(g.array((0, 4), before))) == 0
    assert glyphline.smooth_pieces(g.array((0, 2), before))[0].shape == (0, 2)
    for fn in (glyphline.equal_points, glyphline.bend_points):
        with pytest.raises(ValueError, match="'line'"):
            fn(g.array((0, 2), before), 1.0)
