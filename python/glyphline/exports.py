"""The library's functions in the library's own units, over NumPy arrays.

Every function hands each element to the library's own C++ routine, so the
results are the same bits the library's C exports give for the same input.
Arrays go in and come out; the loops run in C++ with the GIL released, and an
input that already is a C-contiguous float64 array is read in place, never
copied. Arguments of elementwise functions broadcast as NumPy's do.

Units are the exports': lengths are 100,000 times the coordinate unit
(:func:`segment_length`, :func:`line_length`); the chaining tolerance is
1 / (1000 * scale) coordinate units; :func:`course` takes degrees with
longitudes positive east, while :func:`destination` takes RADIANS with
longitudes positive WEST and the distance as a central angle. For lengths in
metres, spacings in the data's units and great circles in degrees and metres,
use :mod:`glyphline.geo`.

Layouts: points and lines are arrays of shape (n, 2) holding x (east) and y
(north); segments are arrays of shape (n, 4) holding x1, y1, x2, y2.

Module state: the Bezier sampler and the bend-adjusted point list use a
turning-angle buffer and two counters between calls, as the library's hosts
do. Each call here works on a state of its own, so concurrent calls (Dask's
threads, for instance) are safe; pass a :class:`State` to carry the state
through a host-style sequence of calls (contour buffer, then sampler).

Examples
--------
>>> import numpy as np
>>> from glyphline import exports
>>> exports.bearing(3.0, 4.0)
36.86989764601664
>>> exports.equal_points(np.array([[0.0, 0.0], [6.0, 8.0]]), 2.5)[:, 0]
array([0. , 1.5, 3. , 4.5, 6. ])
>>> exports.line_length([[0.0, 0.0], [3.0, 4.0]])  # 100,000 x the length
500000.0
"""

from __future__ import annotations

import math
import operator
import warnings
from typing import NamedTuple

import numpy as np

from . import _glyphline as _core

__all__ = [
    "State",
    "CROSS",
    "NO_CROSSING",
    "DISJOINT",
    "SECOND_IN_FIRST",
    "FIRST_IN_SECOND",
    "OVERLAP",
    "MAX_PIECE_VERTICES",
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

#: The point-list builders of the exports store at most this many points
#: per line (GLYPHLINE_MAX_LIST_POINTS of the C header).
MAX_LIST_POINTS: int = _core.MAX_LIST_POINTS

#: The most control points per piece that :func:`smooth_pieces` takes.
MAX_PIECE_VERTICES: int = _core.MAX_PIECE_VERTICES

# Result codes of intersect(), as the C++ header names them.
#: The segments (or lines, mode 0) cross; the point is given.
CROSS: int = _core.CROSS
#: No crossing on the segments (the lines' crossing is given), or a segment shorter than 0.0001.
NO_CROSSING: int = _core.NO_CROSSING
#: Parallel apart, or on one line without a common part.
DISJOINT: int = _core.DISJOINT
#: On one line, the second segment within the first.
SECOND_IN_FIRST: int = _core.SECOND_IN_FIRST
#: On one line, the first segment within the second.
FIRST_IN_SECOND: int = _core.FIRST_IN_SECOND
#: On one line, overlapping partly.
OVERLAP: int = _core.OVERLAP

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

    Parameters
    ----------
    dx, dy : float or array_like
        Vector components (east, north); broadcast against each other.

    Returns
    -------
    float or ndarray
        Degrees in [0, 360.0000000003]: a vector a hair west of north is not
        wrapped to 0; bearings below 0.001 snap to +0 (never -0), and the zero
        vector gives 90. A float when both arguments are scalars.

    Examples
    --------
    >>> bearing(3.0, 4.0)
    36.86989764601664
    >>> bearing([0.0, 1.0, 0.0], -1.0)
    array([180., 135., 180.])
    """
    return _core.bearing(dx, dy)


def folded_direction(dx, dy):
    """Direction of (dx, dy) folded into [0, 180] degrees, so that a line and
    its reverse get (nearly) the same value.

    Parameters
    ----------
    dx, dy : float or array_like
        Vector components; broadcast against each other.

    Returns
    -------
    float or ndarray
        Degrees in [0, 180]; results below 0.001 snap to +0 (never -0), as in
        :func:`bearing`.

    Examples
    --------
    >>> folded_direction(1.0, 1.0), folded_direction(-1.0, -1.0)
    (45.0000000001462, 44.999999999561396)
    """
    return _core.folded_direction(dx, dy)


def rotate(x, y, length, angle):
    """Turn vectors counter-clockwise and give them a length.

    Parameters
    ----------
    x, y : float or array_like
        The vectors; all four arguments broadcast against each other.
    length : float or array_like
        The new length, coordinate units (negative: the opposite way).
    angle : float or array_like
        Degrees, counter-clockwise.

    Returns
    -------
    (x, y)
        Floats or arrays of the broadcast shape.

    Examples
    --------
    >>> x, y = rotate(1.0, 0.0, 2.0, 90.0)
    >>> round(x, 9), round(y, 9)
    (0.0, 2.0)
    """
    return _core.rotate(x, y, length, angle)


def segment_length(segments):
    """100,000 times the length of each segment (the library's length unit).

    Parameters
    ----------
    segments : array_like, shape (n, 4) or (4,)
        x1, y1, x2, y2 per segment.

    Returns
    -------
    ndarray of shape (n,), or float for shape (4,)
        100,000 x the length in coordinate units; divide by 100,000 for the
        length itself (:func:`glyphline.geo.length` gives lengths in the
        data's units or metres).

    Examples
    --------
    >>> segment_length([0.0, 0.0, 3.0, 4.0])
    500000.0
    """
    return _core.segment_length(segments)


def line_length(line):
    """100,000 times the length of a polyline, summed segment by segment as
    the library accumulates it.

    Parameters
    ----------
    line : array_like, shape (n, 2) or (2,)
        The vertices; fewer than two give 0.

    Returns
    -------
    float
        100,000 x the length in coordinate units.

    Examples
    --------
    >>> line_length([[0, 0], [3, 4], [3, 5]])
    600000.0
    """
    return _core.line_length(line)


def intersect(a, b, mode=1):
    """Intersect segment ``a[i]`` with segment ``b[i]``.

    Parameters
    ----------
    a, b : array_like, shape (n, 4) or (4,)
        Segments x1, y1, x2, y2. The counts broadcast: equal, or one side a
        single segment (shape (4,) or (1, 4)) paired with every segment of
        the other; an empty side gives empty results. Anything else raises
        ValueError naming both shapes.
    mode : int
        0 intersects the infinite lines, 1 the segments, 2 or more the
        segments with the wider parallel tolerance (1e-4).

    Returns
    -------
    (codes, points)
        int32 codes (:data:`CROSS`, :data:`NO_CROSSING` -- no crossing on the
        segments, whose lines' crossing is still given, or a segment shorter
        than 0.0001 --, :data:`DISJOINT`, :data:`SECOND_IN_FIRST`,
        :data:`FIRST_IN_SECOND`, :data:`OVERLAP`) and an (n, 2) array of
        points, NaN where the library gives none. Two single segments give
        ``(int, array of 2)``. Tolerances are in coordinate units.

    Examples
    --------
    >>> code, point = intersect([0, 0, 2, 2], [0, 2, 2, 0])
    >>> code == CROSS, point
    (True, array([1., 1.]))
    >>> codes, points = intersect(np.empty((0, 4)), [0, 0, 1, 1])
    >>> codes.shape, points.shape
    ((0,), (0, 2))
    """
    return _core.intersect(a, b, _int32(mode, "mode"))


def chain_order(segments, scale=1.0):
    """Put loose segments end to end, reversing them where needed.

    Parameters
    ----------
    segments : array_like, shape (n, 4)
    scale : float
        Two ends meet when both coordinates differ by less than
        1 / (1000 * scale) coordinate units; scale must be > 0.

    Returns
    -------
    ndarray, shape (n, 4)
        One chain from the first free end, as the library builds it. Where
        nothing meets the chain's end, the next entry is a gap, [0, 0, 0, 0],
        and the chain goes on from (0, 0); segments the chain never reaches do
        not appear (their entries are such gaps), so several lines come back
        as one chain with segments missing. For every line and ring, use
        :func:`all_chains`.

    Examples
    --------
    >>> chain_order([[1, 0, 2, 0], [1, 0, 0, 0]])  # from the first free end, (2, 0)
    array([[2., 0., 1., 0.],
           [1., 0., 0., 0.]])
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
    than 1 / (1000 * scale) coordinate units. scale should be positive: a
    negative or NaN scale joins nothing (every segment is a chain of its
    own), and 0 joins every two finite ends (an infinite tolerance). Every
    segment appears in exactly one chain, once, turned where needed; chains
    begin at free ends in input order, then rings.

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

    Examples
    --------
    >>> ring = all_chains([[0, 0, 1, 0], [1, 1, 0, 0], [1, 0, 1, 1]])
    >>> len(ring), ring[0].closed, ring[0].segments
    (1, True, array([0, 2, 1]))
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


def _warn_capped(result, name):
    points, capped = result
    if capped:
        warnings.warn(
            f"{name}: the list stopped at the library's {MAX_LIST_POINTS}-point cap before the line's end; "
            "glyphline.geo.space and space_bends give the whole list",
            RuntimeWarning,
            stacklevel=3,
        )
    return points


def equal_points(line, spacing):
    """Points at equal distances along a polyline, as the export builds them.

    Parameters
    ----------
    line : array_like, shape (n, 2), n >= 1
    spacing : float
        Coordinate units.

    Returns
    -------
    ndarray, shape (k, 2)
        The first vertex, a point every ``spacing`` along the line, then the
        last vertex unless the last point already equals it. The export
        stores at most :data:`MAX_LIST_POINTS` (20,000) points: a list that
        reaches the cap ends there, short of the line's end, and a
        RuntimeWarning says so. :func:`glyphline.geo.space` carries on to the
        last vertex however long the line.

    Examples
    --------
    >>> equal_points([[0.0, 0.0], [10.0, 0.0]], 4.0)
    array([[ 0.,  0.],
           [ 4.,  0.],
           [ 8.,  0.],
           [10.,  0.]])
    """
    return _warn_capped(_core.equal_points(line, _real(spacing, "spacing")), "equal_points")


def bend_points(line, spacing, factor=1.0, side=0, *, state=None):
    """Points along a polyline whose gaps widen and narrow with its bends, by
    at most 30% of ``spacing`` either way, as the export builds them.

    Parameters
    ----------
    line : array_like, shape (n, 2), n >= 1
    spacing : float
        Coordinate units.
    factor : float
        Divides the adjustment (used within 0.1 .. 10, else 1).
    side : int
        0 or 1: which turning sense widens.
    state : State, optional
        Receives the turns measured in its turning-angle buffer.

    Returns
    -------
    ndarray, shape (k, 2)
        At most :data:`MAX_LIST_POINTS` points; a list that reaches the cap
        ends there with a RuntimeWarning (:func:`glyphline.geo.space_bends`
        gives the whole list).

    Examples
    --------
    >>> bend_points([[0.0, 0.0], [10.0, 0.0]], 5.0)
    array([[ 0.,  0.],
           [ 5.,  0.],
           [10.,  0.]])
    """
    return _warn_capped(
        _core.bend_points(line, _real(spacing, "spacing"), _real(factor, "factor"), _int32(side, "side"),
                          _state(state)),
        "bend_points",
    )


def course(lon1, lat1, lon2, lat2):
    """Initial great-circle course from (lon1, lat1) to (lon2, lat2), as the
    export computes it.

    Parameters
    ----------
    lon1, lat1, lon2, lat2 : float or array_like
        Degrees, longitudes positive EAST; broadcast against each other.

    Returns
    -------
    float or ndarray
        Degrees clockwise from north in [0, 360], both ends included: exactly
        360 for a course a hair west of north, and -0 where the angle is a
        negative zero (due north to a longitude of -0). Computed with the
        library's fifteen-digit pi (due east is 90.00000000000009).
        :func:`glyphline.geo.course` gives [0, 360).

    Examples
    --------
    >>> course(0.0, 0.0, 1.0, 0.0)
    90.00000000000009
    >>> course(0.0, 0.0, -1e-14, 45.0)
    360.0
    """
    return _core.course(lon1, lat1, lon2, lat2)


def destination(lon, lat, distance, course):
    """Destination on the sphere, as the export computes it: start (lon, lat),
    the central angle ``distance`` travelled on the initial ``course``.

    Parameters
    ----------
    lon : float or array_like
        RADIANS, positive WEST (east longitudes in degrees become
        ``-np.radians(lon)``).
    lat : float or array_like
        Radians.
    distance : float or array_like
        The central angle, radians (metres / the sphere's radius).
    course : float or array_like
        Radians clockwise from north.

    Returns
    -------
    (lon, lat)
        Radians, lon in [-pi', pi') positive WEST. :func:`glyphline.geo.destination`
        takes and gives degrees east-positive and metres.

    Examples
    --------
    >>> lon, lat = destination(0.0, 0.0, np.pi / 2, np.pi / 2)  # a quarter circle east
    >>> round(-np.degrees(lon), 9), round(np.degrees(lat), 9)
    (90.0, 0.0)
    """
    return _core.destination(lon, lat, distance, course)
