"""All chains of a set of segments, and smoothing in pieces, checked against
the C exports: SortPolys for a single chain, and the host's own sequence of
InitContc, AddContc and doBezier calls for the pieces."""

import ctypes

import numpy as np
import pytest

import glyphline
from conftest import D, I, PtXY, as_points, as_segments, assert_same_bits
from test_identity import polylines_as_segments


def sort_polys(clib, segs, scale):
    host = np.vstack([np.zeros((1, 4)), segs])
    work = np.zeros_like(host)
    clib.SortPolys(scale, len(host), as_segments(host), as_segments(work))
    return host[1:]


@pytest.mark.parametrize("seed, length", [(1, 1), (2, 7), (3, 250), (4, 1000)])
def test_one_open_chain_gives_sort_polys_points(clib, seed, length):
    segs = polylines_as_segments(np.random.default_rng(seed), 1, length)
    chains = glyphline.all_chains(segs, 1.0)
    assert len(chains) == 1 and not chains[0].closed
    ordered = sort_polys(clib, segs, 1.0)
    want = np.vstack([ordered[:1, :2], ordered[:, 2:]])
    assert_same_bits(chains[0].points, want)


def test_a_ring_in_scrambled_order_comes_back_closed_from_its_first_segment(clib):
    ring = np.array([[0, 0], [4, 0], [5, 3], [2, 5], [-1, 3], [0, 0]], dtype=float)
    segs = np.hstack([ring[:-1], ring[1:]])[[3, 0, 4, 2, 1]]
    segs[[1, 3]] = segs[[1, 3]][:, [2, 3, 0, 1]]
    (chain,) = glyphline.all_chains(segs, 1.0)
    assert chain.closed
    assert chain.segments[0] == 0 and not chain.reversed[0]
    assert_same_bits(chain.points[-1], chain.points[0])
    ordered = sort_polys(clib, segs, 1.0)
    assert_same_bits(chain.points[:-1], np.vstack([ordered[:1, :2], ordered[:-1, 2:]]))


def seg(*xy):
    return list(map(float, xy))


FIXTURES = {
    "several open lines": [seg(0, 0, 1, 0), seg(5, 5, 6, 5), seg(2, 0, 1, 0), seg(6, 5, 7, 6)],
    "lines and rings": [seg(0, 0, 1, 0), seg(10, 10, 11, 10), seg(1, 0, 2, 1), seg(11, 10, 10, 11),
                        seg(10, 11, 10, 10)],
    "figure eight": [seg(0, 0, 1, 1), seg(1, 1, 2, 0), seg(2, 2, 1, 1), seg(1, 1, 0, 2)],
    "T junction": [seg(0, 0, 1, 0), seg(1, 0, 2, 0), seg(1, 0, 1, 1)],
    "duplicated segment": [seg(0, 0, 1, 0), seg(0, 0, 1, 0), seg(1, 0, 2, 0)],
    "meeting at both ends": [seg(0, 0, 1, 1), seg(1, 1, 0, 0)],
    "short segments inside a line": [seg(0, 0, 1, 0), seg(1, 0, 1.0000004, 0), seg(1.0000004, 0, 2, 0),
                                     seg(2, 0, 2, 0.0000003), seg(2, 0.0000003, 3, 1)],
    "non-finite ends": [seg(0, 0, 1, 0), seg(1, 0, np.nan, 2), seg(np.inf, 0, 1, 0)],
}


@pytest.mark.parametrize("name", FIXTURES)
def test_every_segment_comes_back_once_and_chains_join(name):
    segs = np.array(FIXTURES[name])
    tol = 1 / 1000
    chains = glyphline.all_chains(segs, 1.0)
    used = np.concatenate([c.segments for c in chains])
    assert sorted(used) == list(range(len(segs)))
    for c in chains:
        placed = segs[c.segments].copy()
        placed[c.reversed] = placed[c.reversed][:, [2, 3, 0, 1]]
        assert len(c.points) == len(placed) + 1
        assert_same_bits(c.points[0], placed[0, :2])
        ends = placed[:, 2:].copy()
        if c.closed:
            ends[-1] = placed[0, :2]
        assert_same_bits(c.points[1:], ends)
        # Each segment starts where the previous one ended, within the tolerance.
        gap = np.abs(placed[1:, :2] - placed[:-1, 2:])
        assert (gap < tol).all(), gap
    if name == "short segments inside a line":
        assert len(chains) == 1
    if name == "lines and rings":
        assert sorted(c.closed for c in chains) == [False, True]


@pytest.mark.parametrize("name, through, stop", [
    ("T junction", (2, 0), (3, 0)),
    ("figure eight", (2, 0), (4, 0)),
    ("lines and rings", (1, 1), (1, 1)),
])
def test_lines_stop_at_junctions_when_asked(name, through, stop):
    segs = np.array(FIXTURES[name])

    def lines_and_rings(chains):
        rings = sum(c.closed for c in chains)
        return len(chains) - rings, rings

    default = glyphline.all_chains(segs, 1.0)
    assert lines_and_rings(default) == through
    assert [c.segments.tolist() for c in default] == \
        [c.segments.tolist() for c in glyphline.all_chains(segs, 1.0, junctions="through")]
    stopped = glyphline.all_chains(segs, 1.0, junctions="stop")
    assert lines_and_rings(stopped) == stop
    assert sorted(np.concatenate([c.segments for c in stopped])) == list(range(len(segs)))
    assert len(default.dropped) == len(stopped.dropped) == 0


def test_zero_length_segments_are_dropped_and_listed():
    segs = np.array(FIXTURES["short segments inside a line"] + [seg(9, 9, 9, 9)])
    chains = glyphline.all_chains(segs, 1.0, junctions="stop", drop_zero_length=True)
    assert chains.dropped.tolist() == [1, 3, 5]
    assert len(chains) == 1 and chains[0].segments.tolist() == [0, 2, 4]
    # Kept, the short segments make junctions where they lie.
    assert len(glyphline.all_chains(segs, 1.0, junctions="stop")) > 1


def test_unknown_junction_rule_is_refused():
    with pytest.raises(ValueError, match="junctions"):
        glyphline.all_chains(np.array(FIXTURES["T junction"]), 1.0, junctions="across")


# ---- smoothing in pieces ------------------------------------------------------------------


def host_pieces(lib, line, piece, carry, steps):
    """The host's sequence: the line through the contour buffer `piece`
    vertices at a time, each piece sampled by doBezier into a fresh array.
    Returns each piece's samples and the statistics the calls gave."""
    buf = np.zeros((piece, 2))
    count, carried = I(0), I(0)
    lib.InitContc(as_points(buf), ctypes.byref(carried), as_points(buf), 0)
    lo, hi = D(1000.0), D(-1000.0)
    samples, turns, bends = [], [], []

    def sample():
        out = np.zeros((max(100, steps + carry + 2), 2))
        got, status, turn, run = I(0), I(0), D(), D()
        lib.doBezier(steps, ctypes.byref(got), as_points(out), count.value, as_points(buf), ctypes.byref(turn),
                     ctypes.byref(lo), ctypes.byref(hi), ctypes.byref(run), ctypes.byref(status))
        assert status.value == 0
        samples.append(out[:got.value].copy())
        turns.append(turn.value)
        bends.append(run.value)

    for x, y in line:
        lib.AddContc(as_points(buf), ctypes.byref(count), x, y)
        if count.value == piece:
            sample()
            carried.value = carry
            lib.InitContc(as_points(buf), ctypes.byref(carried), as_points(buf), count.value)
            count.value = carried.value
    if (count.value > carried.value or not samples) and count.value >= 2:
        sample()
    return samples, (max(turns, default=0.0), lo.value, hi.value, max(bends, default=0.0), len(samples))


def is_subsequence(points, pool):
    """Whether every row of `points` is, bit for bit, a row of `pool`, in order."""
    pool_bits = [tuple(r) for r in np.ascontiguousarray(pool).view(np.uint64)]
    k = 0
    for r in np.ascontiguousarray(points).view(np.uint64):
        r = tuple(r)
        while k < len(pool_bits) and pool_bits[k] != r:
            k += 1
        if k == len(pool_bits):
            return False
        k += 1
    return True


@pytest.mark.parametrize("piece, carry, steps", [(6, 1, 19), (4, 0, 7), (8, 3, 12), (171, 1, 400), (2, 1, 1)])
@pytest.mark.parametrize("n, closed", [(500, False), (37, True), (7, False)])
def test_pieces_are_the_hosts_curves_joined(fresh_clib, piece, carry, steps, n, closed):
    rng = np.random.default_rng(n + piece)
    line = np.cumsum(rng.normal(size=(n, 2)) * 20, axis=0).round(2)
    if closed:
        line[-1] = line[0]
    samples, stats = host_pieces(fresh_clib, line, piece, carry, steps)
    got, got_stats = glyphline.smooth_pieces(line, piece, carry, steps)
    assert_same_bits(list(got_stats), list(stats))
    # The joined line is made of the pieces' own samples, in order, and ends
    # exactly at the line's last vertex.
    assert is_subsequence(got[:-1], np.concatenate(samples))
    assert_same_bits(got[0], line[0])
    assert_same_bits(got[-1], line[-1])
    if carry <= 1:
        # Pieces do not overlap: no sample is lost, only merged with a
        # neighbour within the sampler's 0.0001.
        every = np.concatenate(samples)
        nearest = np.abs(every[:, None, :] - got[None, :, :]).max(axis=2).min(axis=1)
        assert (nearest < 1e-4).all()


def test_pieces_on_a_state_leave_the_hosts_counters():
    s = glyphline.State()
    line = np.cumsum(np.random.default_rng(2).normal(size=(20, 2)), axis=0)
    a, _ = glyphline.smooth_pieces(line, 6, 2, 10, state=s)
    assert s.carried == 2
    # Without a state, an earlier call's carry does not reach the next call.
    glyphline.smooth_pieces(line, 6, 3, 10)
    pts, _ = glyphline.bezier([[0, 0], [10, 0]], 10)
    assert len(pts) == 11
    b, _ = glyphline.smooth_pieces(line, 6, 2, 10)
    assert_same_bits(b, a)


@pytest.mark.parametrize("line", [np.zeros((0, 2)), np.array([[3.0, 4.0]]), np.array([[0, 0], [1e-5, 0], [0, 1e-5], [0, 0]])])
def test_too_few_points_give_an_empty_line(line):
    pts, stats = glyphline.smooth_pieces(line)
    assert pts.shape == (0, 2)
