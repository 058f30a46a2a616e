"""Module state: host-style sequences on a State give what the same sequence
gives on a freshly loaded library, and calls without a State are independent
of each other and of any thread's earlier calls."""

import ctypes
import sys
import threading
import time
import tracemalloc
from concurrent.futures import ThreadPoolExecutor

import numpy as np
import pytest

import glyphline
from conftest import D, I, as_points, assert_same_bits


def host_contour_run(lib, vertices, piece, carry, steps, spacing):
    """What a host does with a long contour: vertices go through the contour
    buffer in pieces, each piece starting with the last `carry` vertices of
    the one before, and each piece is sampled into one output array; then the
    bend-adjusted list of the result. Returns every value the calls gave."""
    record = []
    prev = np.zeros((piece + carry, 2))
    n_prev = 0
    bsp = np.zeros((2000, 2))
    size = I(0)
    lo, hi = D(1000.0), D(-1000.0)
    for start in range(0, len(vertices), piece):
        cont = np.zeros((piece + carry, 2))
        c = I(carry if start else 0)
        lib.InitContc(as_points(cont), ctypes.byref(c), as_points(prev), n_prev)
        n = I(c.value)
        for x, y in vertices[start:start + piece]:
            lib.AddContc(as_points(cont), ctypes.byref(n), x, y)
        record.append(("init+add", c.value, n.value, cont.copy()))
        if n.value >= 2:
            turn, run, status = D(), D(), I(0)
            lib.doBezier(steps, ctypes.byref(size), as_points(bsp), n.value, as_points(cont), ctypes.byref(turn),
                         ctypes.byref(lo), ctypes.byref(hi), ctypes.byref(run), ctypes.byref(status))
            record.append(("bezier", status.value, size.value, turn.value, lo.value, hi.value, run.value))
        prev, n_prev = cont, n.value
    xs, ys, k = np.zeros(20000), np.zeros(20000), I()
    line = np.ascontiguousarray(bsp[:size.value])
    lib.BuildEqPtListv(as_points(line), len(line), xs.ctypes.data_as(ctypes.POINTER(D)),
                       ys.ctypes.data_as(ctypes.POINTER(D)), spacing, ctypes.byref(k), 1.0, 0)
    record.append(("bend_points", np.column_stack([xs[:k.value], ys[:k.value]])))
    record.append(("samples", bsp.copy()))
    return record


def module_contour_run(state, vertices, piece, carry, steps, spacing):
    """The same sequence through the package, on `state`."""
    record = []
    prev = np.zeros((piece + carry, 2))
    n_prev = 0
    bsp = np.zeros((2000, 2))
    size = 0
    lo, hi = 1000.0, -1000.0
    for start in range(0, len(vertices), piece):
        cont = np.zeros((piece + carry, 2))
        c = state.init_contour(cont, carry if start else 0, prev, n_prev)
        n = c
        for x, y in vertices[start:start + piece]:
            n = state.add_vertex(cont, n, x, y)
        record.append(("init+add", c, n, cont.copy()))
        if n >= 2:
            size, stats = glyphline.bezier(cont[:n], steps, state=state, out=bsp, count=size, min_dir=lo,
                                           max_dir=hi)
            lo, hi = stats.min_dir, stats.max_dir
            record.append(("bezier", 0, size, *stats))
        prev, n_prev = cont, n
    record.append(("bend_points", glyphline.bend_points(bsp[:size], spacing, 1.0, 0, state=state)))
    record.append(("samples", bsp.copy()))
    return record


def contour(rng, n, repeats):
    v = np.cumsum(rng.normal(size=(n, 2)) * 5, axis=0).round(1)
    # Exact repeats, which the contour buffer drops.
    at = rng.choice(np.arange(1, n), size=repeats, replace=False)
    v[at] = v[at - 1]
    return v


@pytest.mark.parametrize("n, piece, carry, steps", [(120, 12, 3, 20), (61, 8, 0, 5), (40, 5, 4, 1), (30, 30, 2, 60)])
def test_host_sequence_matches_a_fresh_library(fresh_clib, n, piece, carry, steps):
    vertices = contour(np.random.default_rng(n * piece), n, 6)
    want = host_contour_run(fresh_clib, vertices, piece, carry, steps, 4.0)
    got = module_contour_run(glyphline.State(), vertices, piece, carry, steps, 4.0)
    assert [r[0] for r in got] == [r[0] for r in want]
    for g, w in zip(got, want):
        assert len(g) == len(w)
        for a, b in zip(g[1:], w[1:]):
            assert_same_bits(a, b)


def test_state_counters_and_turns_follow_the_calls():
    s = glyphline.State()
    assert (s.vertex_count, s.carried) == (0, 0)
    assert not s.turns.any()
    # Worked case: control points (0,0) (1,1) (2,0), two steps: one turn of
    # 2 * atan(1/2) = 53.130102... degrees, stored at the second point's slot.
    pts, stats = glyphline.bezier([[0, 0], [1, 1], [2, 0]], 2, state=s, min_dir=1000, max_dir=-1000)
    np.testing.assert_allclose(pts, [[0, 0], [1, 0.5], [2, 0]], rtol=0, atol=1e-12)
    assert s.turns[2] == pytest.approx(53.130102, abs=1e-5)
    assert stats.max_turn == pytest.approx(53.130102, abs=1e-5)
    assert stats.min_dir == pytest.approx(63.434949, abs=1e-5)
    assert stats.max_dir == pytest.approx(116.565051, abs=1e-5)
    # A contour buffer of 5 vertices; the next one carries its last 3.
    buf = np.zeros((10, 2))
    n = 0
    for v in [(0, 0), (1, 0), (1, 0), (2, 1), (3, 1), (4, 0)]:
        n = s.add_vertex(buf, n, *v)
    assert n == 5 and s.vertex_count == 5  # the repeated (1, 0) was dropped
    nxt = np.zeros((10, 2))
    assert s.init_contour(nxt, 3, buf, n) == 3
    np.testing.assert_array_equal(nxt[:3], [(2, 1), (3, 1), (4, 0)])
    assert (s.vertex_count, s.carried) == (3, 3)
    # The carried count is added to the steps: 7 + 3 = 10 steps along (0,0)-(10,0)
    # give the 11 points 0, 1, ..., 10 (to within the parameter's rounding).
    pts, _ = glyphline.bezier([[0, 0], [10, 0]], 7, state=s)
    np.testing.assert_allclose(pts[:, 0], np.arange(11), atol=1e-12)
    # Without the state the same call takes 7 steps.
    pts, _ = glyphline.bezier([[0, 0], [10, 0]], 7)
    np.testing.assert_allclose(pts[:, 0], np.arange(8) * 10 / 7, atol=1e-12)
    # More vertices carried than the previous buffer holds (and no more than
    # the library's vertex count, 3): the carry is cancelled.
    assert s.init_contour(nxt, 3, buf, 2) == 0
    assert s.carried == 0


def test_calls_without_a_state_do_not_depend_on_earlier_calls(fresh_clib):
    rng = np.random.default_rng(5)
    line = np.cumsum(rng.normal(size=(200, 2)), axis=0)
    xs, ys, k = np.zeros(20000), np.zeros(20000), I()
    fresh_clib.BuildEqPtListv(as_points(line), len(line), xs.ctypes.data_as(ctypes.POINTER(D)),
                              ys.ctypes.data_as(ctypes.POINTER(D)), 0.7, ctypes.byref(k), 1.0, 1)
    want = np.column_stack([xs[:k.value], ys[:k.value]])
    assert_same_bits(glyphline.bend_points(line, 0.7, 1.0, 1), want)
    # Fill this thread's turning-angle slots with other turns, then again.
    glyphline.bezier(np.cumsum(rng.normal(size=(12, 2)), axis=0), 3000)
    glyphline.bend_points(line[::-1] * 3, 0.2, 0.3, 0)
    assert_same_bits(glyphline.bend_points(line, 0.7, 1.0, 1), want)
    # And a State's counters do not reach calls made without it.
    s = glyphline.State()
    buf = np.zeros((8, 2))
    for i in range(6):
        s.add_vertex(buf, i, i, i * i)
    s.init_contour(buf, 4, buf, 6)
    pts, _ = glyphline.bezier([[0, 0], [10, 0]], 10)
    assert len(pts) == 11


def test_threads_without_states_give_the_sequential_results():
    rng = np.random.default_rng(11)
    lines = [np.cumsum(rng.normal(size=(int(rng.integers(2, 40)), 2)), axis=0) for _ in range(200)]

    def work(line):
        pts, stats = glyphline.bezier(line, 50)
        return pts, stats, glyphline.bend_points(pts, 0.3, 2.0, 1)

    sequential = [work(line) for line in lines]
    with ThreadPoolExecutor(8) as pool:
        for _ in range(3):
            for (p, s, b), (p2, s2, b2) in zip(sequential, pool.map(work, lines)):
                assert_same_bits(p2, p)
                assert_same_bits(list(s2), list(s))
                assert_same_bits(b2, b)


def test_a_state_shared_by_threads_is_used_one_call_at_a_time():
    # Each thread appends to its own buffer through one State; the lock keeps
    # every call whole, so each buffer ends exactly as a lone thread leaves it.
    s = glyphline.State()
    rng = np.random.default_rng(3)
    pts = rng.normal(size=(2000, 2))

    def fill(_):
        buf = np.zeros((2000, 2))
        n = 0
        for x, y in pts:
            n = s.add_vertex(buf, n, x, y)
        return n, buf

    with ThreadPoolExecutor(4) as pool:
        for n, buf in pool.map(fill, range(8)):
            assert n == 2000
            assert_same_bits(buf, pts)


def peak_bytes(fn):
    """The largest amount of memory traced while fn runs (NumPy reports its
    array buffers to tracemalloc)."""
    tracemalloc.start()
    try:
        tracemalloc.reset_peak()
        fn()
        return tracemalloc.get_traced_memory()[1]
    finally:
        tracemalloc.stop()


def test_contiguous_float64_input_is_read_in_place():
    n = 1_000_000
    slack = 256 * 1024
    xy = np.random.default_rng(1).normal(size=(n, 2))
    dx, dy = xy[:, 0].copy(), xy[:, 1].copy()
    # The output (8 MB) is the only allocation of note.
    assert peak_bytes(lambda: glyphline.bearing(dx, dy)) < 8 * n + slack
    assert peak_bytes(lambda: glyphline.rotate(dx, dy, 1.0, 30.0)) < 16 * n + slack
    assert peak_bytes(lambda: glyphline.line_length(xy)) < slack
    assert peak_bytes(lambda: glyphline.segment_length(xy.reshape(-1, 4))) < 4 * n + slack
    assert peak_bytes(lambda: glyphline.intersect(xy.reshape(-1, 4), xy[:2].reshape(4), 1)) < (4 + 16) * n // 2 + slack
    # Strided columns must be converted: the measurement sees both copies.
    assert peak_bytes(lambda: glyphline.bearing(xy[:, 0], xy[:, 1])) >= 3 * 8 * n
    # So must integers.
    assert peak_bytes(lambda: glyphline.line_length(xy.astype(np.int64))) >= 16 * n


def walk_segments(a):
    """The segments of one random walk, shuffled: a few long chains, so that
    the chaining, not the making of Python objects for its results, is the work."""
    w = np.cumsum(a.reshape(-1, 2), axis=0)
    segs = np.hstack([w[:-1], w[1:]])
    return segs[np.random.default_rng(0).permutation(len(segs))]


def python_ticks_during(call, arg):
    """How often another thread ran Python while call(arg) ran in this one.

    The switch interval is raised far beyond the call, so the interpreter
    never takes the GIL from the calling thread by itself: the ticking thread
    can only run while the call has released the GIL. A call that keeps it
    sees exactly 0 ticks, whatever the machine's load."""
    ticks = [0]
    stop = threading.Event()
    during = []

    def ticker():
        while not stop.is_set():
            ticks[0] += 1
            time.sleep(0)  # hands the GIL over at every tick

    def caller():
        before = ticks[0]
        call(arg)
        during.append(ticks[0] - before)

    old = sys.getswitchinterval()
    sys.setswitchinterval(60.0)
    ticking = threading.Thread(target=ticker)
    try:
        ticking.start()
        while ticks[0] == 0:
            time.sleep(0)
        calling = threading.Thread(target=caller)
        calling.start()
        calling.join()
    finally:
        stop.set()
        ticking.join()
        sys.setswitchinterval(old)
    return during[0]


def test_the_tick_count_sees_a_call_that_keeps_the_gil():
    # sum over a range runs in C without ever releasing the GIL.
    assert python_ticks_during(lambda n: sum(range(n)), 3_000_000) == 0


@pytest.mark.parametrize("call", [
    lambda a: glyphline.rotate(a, a, 1.0, 30.0),
    lambda a: glyphline.smooth_pieces(np.cumsum(a[:150000].reshape(-1, 2), axis=0)),
    lambda a: glyphline.all_chains(walk_segments(a[:200000])),
], ids=["rotate", "smooth_pieces", "all_chains"])
def test_long_calls_let_other_threads_run(call):
    # While one thread is inside a long call, another keeps running Python.
    # Whether the waiting thread is woken before the call ends is up to the
    # scheduler of a loaded machine, so a few attempts are allowed; a call
    # that kept the GIL would show no tick on any of them.
    a = np.random.default_rng(4).normal(size=1_000_000)
    seen = []
    for _ in range(3):
        seen.append(python_ticks_during(call, a))
        if seen[-1] > 0:
            return
    pytest.fail(f"no other thread ran during the call on any attempt (ticks seen: {seen})")
