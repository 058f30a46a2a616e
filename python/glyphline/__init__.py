"""Numeric geometry routines for map applications, over NumPy arrays.

Every function hands each element to the library's own C++ routine, so the
results are the same bits the library's C exports give for the same input.
Arrays go in and come out; the loops run in C++ with the GIL released, and an
input that already is a C-contiguous float64 array is read in place, never
copied.

Layouts: points and lines are arrays of shape (n, 2) holding x (east) and y
(north); segments are arrays of shape (n, 4) holding x1, y1, x2, y2.

Module state: the Bezier sampler and the bend-adjusted point list use a
turning-angle buffer and two counters between calls, as the library's hosts
do. Each call here works on a state of its own, so concurrent calls (Dask's
threads, for instance) are safe; pass a :class:`State` to carry the state
through a host-style sequence of calls (contour buffer, then sampler).

    >>> import numpy as np, glyphline
    >>> glyphline.bearing(3.0, 4.0)
    36.86989764601664
    >>> glyphline.equal_points(np.array([[0.0, 0.0], [6.0, 8.0]]), 2.5)[:, 0]
    array([0. , 1.5, 3. , 4.5, 6. ])

The shapely/geopandas layer is :mod:`glyphline.geo`.
"""

from __future__ import annotations

import math
import operator
from typing import NamedTuple

import numpy as np

from . import _glyphline as _core

__all__ = [
    "State",
    "BendStats",
    "MAX_LIST_POINTS",
    "bearing",
    "folded_direction",
    "rotate",
    "segment_length",
    "line_length",
    "intersect",
    "chain_order",
    "all_chains",
    "ChainList",
    "Chain",
    "smooth_pieces",
    "PieceStats",
    "bezier",
    "equal_points",
    "bend_points",
    "course",
    "destination",
]

#: The library's version (the project's single version number).
__version__ = _core.__version__

#: The point-list builders store at most this many points per line.
MAX_LIST_POINTS = _core.MAX_LIST_POINTS

# Result codes of intersect(), from the library's header.
CROSS = _core.CROSS
NO_CROSSING = _core.NO_CROSSING
DISJOINT = _core.DISJOINT
SECOND_IN_FIRST = _core.SECOND_IN_FIRST
FIRST_IN_SECOND = _core.FIRST_IN_SECOND
OVERLAP = _core.OVERLAP

State = _core.State
State.__doc__ = """The library's state between calls, for host-style call sequences.

A fresh State holds a zeroed turning-angle buffer and two zero counters, as the
library has right after it is loaded. Pass it as ``state=`` to :func:`bezier`
and :func:`bend_points`, and use its contour-buffer methods:

``init_contour(buffer, carry, previous, n_previous) -> carry``
    Start a contour buffer: copy the last ``carry`` points of
    ``previous[:n_previous]`` to the head of ``buffer`` (a writable float64
    array of shape (m, 2), changed in place). Returns the carry the library
    kept: 0 when ``n_previous < carry`` cancelled it. Later :func:`bezier`
    calls on this state add the carry to their steps.
``add_vertex(buffer, count, x, y) -> count``
    Store (x, y) at ``buffer[count]`` unless it repeats the last vertex
    exactly; returns the new count.

Read-only properties: ``vertex_count``, ``carried`` and ``turns`` (a copy of
the 20002-slot turning-angle buffer, degrees). Calls on one State from several
threads are serialised; a State is not picklable.
"""


class BendStats(NamedTuple):
    """How a sampled curve bends, all in degrees."""

    max_turn: float  #: largest turn between consecutive steps
    min_dir: float  #: smallest step direction (0..180), folded into the seed passed in
    max_dir: float  #: largest step direction (0..180), folded into the seed passed in
    run_bend: float  #: average turn of the longest one-sided bend


def _count(value, name):
    """An integer argument as a Python int; a float (NaN included) is refused."""
    try:
        return operator.index(value)
    except TypeError:
        raise TypeError(f"argument '{name}': expected an integer, got {value!r}") from None


def _int32(value, name):
    if type(value) is not int:  # the common case first: a plain int passes as it is
        value = _count(value, name)
    if not -(2**31) <= value < 2**31:
        raise ValueError(f"argument '{name}': {value} does not fit a 32-bit integer")
    return value


def _real(value, name):
    if type(value) is float:
        return value
    if isinstance(value, (bool, np.bool_)) or not isinstance(value, (int, float, np.integer, np.floating)):
        raise TypeError(f"argument '{name}': expected a real number, got {value!r}")
    return float(value)


def _state(state):
    if state is not None and not isinstance(state, State):
        raise TypeError(f"argument 'state': expected a glyphline.State or None, got {type(state).__name__}")
    return state


def bearing(dx, dy):
    """Bearing of the vector (dx, dy), degrees clockwise from north.

    Results lie in [0, 360.0000000003]: a vector a hair west of north is not
    wrapped to 0; bearings below 0.001 snap to 0, and the zero vector gives 90.
    Scalars or arrays of one shape (a scalar pairs with every element).
    """
    return _core.bearing(dx, dy)


def folded_direction(dx, dy):
    """Direction of (dx, dy) folded into [0, 180] degrees, so that a line and
    its reverse get (nearly) the same value; see :func:`bearing`."""
    return _core.folded_direction(dx, dy)


def rotate(x, y, length, angle):
    """Turn the vectors (x, y) counter-clockwise by ``angle`` degrees and give
    them the length ``length`` (negative: the opposite way). Returns (x, y)."""
    return _core.rotate(x, y, length, angle)


def segment_length(segments):
    """100000 times the length of each segment (the library's length unit).

    ``segments``: shape (n, 4) gives n values, shape (4,) one float.
    """
    return _core.segment_length(segments)


def line_length(line):
    """100000 times the length of a polyline of shape (n, 2), summed segment by
    segment as the library accumulates it."""
    return _core.line_length(line)


def intersect(a, b, mode=1):
    """Intersect segment a[i] with segment b[i].

    ``a``, ``b``: shape (n, 4), or (4,) for one segment paired with every
    segment of the other. ``mode``: 0 intersects the infinite lines, 1 the
    segments, 2 or more the segments with the wider parallel tolerance (1e-4).

    Returns ``(codes, points)``: int32 codes (1 crossing, 1000 no crossing on
    the segments or a segment shorter than 0.0001 -- the lines' crossing is
    still given --, 1001 parallel or disjoint, 1002 b within a, 1003 a within
    b, 1004 partial overlap) and an (n, 2) array of points, NaN where the
    library gives none. Two single segments give ``(int, array of 2)``.
    """
    return _core.intersect(a, b, _int32(mode, "mode"))


def chain_order(segments, scale=1.0):
    """Put loose segments end to end, reversing them where needed.

    Two ends meet when both coordinates differ by less than 1 / (1000 * scale).
    Returns an array of the same length, shape (n, 4): one chain from the first
    free end, as the library builds it. Where nothing meets the chain's end,
    the next entry is a gap, [0, 0, 0, 0], and the chain goes on from (0, 0);
    segments the chain never reaches do not appear (their entries are such
    gaps), so several lines come back as one chain with segments missing. For
    every line and ring, use :func:`all_chains`.
    """
    return _core.chain_order(segments, _real(scale, "scale"))


class Chain(NamedTuple):
    """One line or ring of :func:`all_chains`."""

    points: np.ndarray  #: (k + 1, 2): the chain's points, input coordinates
    closed: bool  #: True for a ring: its last point is a copy of its first
    segments: np.ndarray  #: (k,) int64: the input segment of each link, 0-based
    reversed: np.ndarray  #: (k,) bool: links turned end for end to fit


class ChainList(list):
    """The list of :class:`Chain` that :func:`all_chains` returns, with the
    segments it dropped."""

    dropped: np.ndarray  #: (d,) int64: segments left out as zero-length, in input order


def all_chains(segments, scale=1.0, *, junctions="through", drop_zero_length=False):
    """All lines and rings that a set of loose segments forms.

    ``segments``: shape (n, 4). Ends meet when both coordinates differ by less
    than 1 / (1000 * scale) (scale > 0; otherwise every segment is a chain of
    its own). Every segment appears in exactly one chain, once, turned where
    needed; chains begin at free ends in input order, then rings.

    ``junctions``: where other than two segment ends meet,

    - ``"through"`` (default): a line goes on with the lowest-numbered segment
      there, as :func:`chain_order` does; a set that forms one open chain
      gives the points of :func:`chain_order`, and segments shorter than the
      tolerance never split a line;
    - ``"stop"``: lines end there, as GIS line merging does (a T gives three
      lines; a ring touching a line at one point is a ring of its own, closed
      there).

    ``drop_zero_length``: leave out segments whose two ends meet (zero length
    at the tolerance); their indices are in the result's ``dropped``.

    Returns a :class:`ChainList` of :class:`Chain`.
    """
    if junctions not in ("through", "stop"):
        raise ValueError(f"argument 'junctions': expected 'through' or 'stop', got {junctions!r}")
    found, dropped = _core.all_chains(segments, _real(scale, "scale"), junctions, bool(drop_zero_length))
    out = ChainList(Chain(*c) for c in found)
    out.dropped = dropped
    return out


class PieceStats(NamedTuple):
    """Bend statistics of a line smoothed in pieces, gathered over its pieces
    (degrees; turns at the joins between pieces are not counted)."""

    max_turn: float
    min_dir: float  #: 1000 when no step was taken
    max_dir: float  #: -1000 when no step was taken
    run_bend: float
    pieces: int  #: sampler calls made


def smooth_pieces(line, piece_vertices=6, carry=1, steps=19, *, state=None):
    """Smooth a line of any length in pieces, as a host smooths contours.

    The vertices go through the contour buffer ``piece_vertices`` at a time
    (2..171; exact repeats dropped), each piece beginning with the last
    ``carry`` vertices of the one before (0..piece_vertices-1); each piece is
    one Bezier curve sampled in ``steps`` + ``carry`` steps, and the curves are
    joined. The result starts at the first vertex and ends exactly at the
    last, so a closed line stays closed. Returns ``(points, PieceStats)``;
    points has shape (0, 2) when fewer than two distinct points remain.
    """
    pts, *stats = _core.smooth_pieces(
        line, _int32(piece_vertices, "piece_vertices"), _int32(carry, "carry"), _int32(steps, "steps"),
        _state(state),
    )
    return pts, PieceStats(*stats)


def bezier(control_points, steps, *, state=None, out=None, count=0, min_dir=math.inf, max_dir=-math.inf):
    """Sample the Bezier curve controlled by a polyline, with bend statistics.

    ``control_points``: shape (n, 2), n >= 2. More than 171 control points give
    meaningless weights; smooth long lines in pieces.
    ``steps``: sampling steps, >= 1; a state's carried count is added to it.

    Without ``out``: returns ``(points, BendStats)``. With ``out`` (a writable
    float64 array of shape (m, 2)): the samples are appended from
    ``out[count]`` on, as a host appends to one array, and the new count is
    returned in place of the points. ``out`` needs room for
    count + steps + carried + 2 points, and at least 100 when count is 0.
    ``min_dir``/``max_dir`` seed the running extremes of the step directions.
    """
    steps = _int32(steps, "steps")
    count = _int32(count, "count")
    first, max_turn, lo, hi, run = _core.bezier(
        control_points, steps, _state(state), out, count, _real(min_dir, "min_dir"), _real(max_dir, "max_dir")
    )
    return first, BendStats(max_turn, lo, hi, run)


def equal_points(line, spacing):
    """Points at equal distances along a polyline of shape (n, 2), n >= 1.

    The first vertex, a point every ``spacing`` along the line, then the last
    vertex unless the last point already equals it. At most 20000 points
    (:data:`MAX_LIST_POINTS`); a list that reaches the cap ends there.
    Returns an array of shape (k, 2).
    """
    return _core.equal_points(line, _real(spacing, "spacing"))


def bend_points(line, spacing, factor=1.0, side=0, *, state=None):
    """Points along a polyline whose gaps widen and narrow with its bends, by
    at most 30% of ``spacing`` either way.

    ``factor`` divides the adjustment (used within 0.1..10, else 1); ``side``
    (0 or 1) chooses which turning sense widens. The turns measured go to the
    state's turning-angle buffer. Returns an array of shape (k, 2), k <= 20000.
    """
    return _core.bend_points(
        line, _real(spacing, "spacing"), _real(factor, "factor"), _int32(side, "side"), _state(state)
    )


def course(lon1, lat1, lon2, lat2):
    """Initial great-circle course from (lon1, lat1) to (lon2, lat2).

    Degrees in, longitudes positive east; degrees out, clockwise from north,
    in [0, 360). Scalars or arrays of one shape.
    """
    return _core.course(lon1, lat1, lon2, lat2)


def destination(lon, lat, distance, course):
    """Destination on the sphere: start (lon, lat), the central angle
    ``distance`` travelled on the initial ``course``.

    All in radians, as the library takes them, with longitudes positive WEST
    (so east longitudes in degrees become ``-np.radians(lon)``) and the course
    clockwise from north. Returns (lon, lat) in radians, lon in [-pi, pi),
    positive west.
    """
    return _core.destination(lon, lat, distance, course)
