"""glyphline for shapely geometries and geopandas, in natural units.

Each geometry function takes a LineString or MultiLineString, a sequence of
them, a GeoSeries or a pandas Series of geometries, and gives back the same
kind: one geometry for one geometry, a list for a sequence, a GeoSeries with
the input's index, name and CRS for a GeoSeries, a pandas Series with index
and name for a Series. Order is kept; a missing (None) geometry gives None
and an empty one an empty result in its place, so result n always belongs to
input n. A geometry of another kind raises TypeError naming its index, or,
with ``on_invalid="none"``, gives None for that row with one warning for the
whole call. Z values are dropped.

Units
-----
Lengths, spacings and tolerances are in the unit of the data's CRS (metres
for most projected CRSs) -- the coordinates' own unit when there is no CRS.
For a geographic CRS (longitude and latitude) they are metres on the ground,
on the CRS's ellipsoid, computed as the command-line tool computes them:
lengths and spacings along each segment's geodesic, smoothing in local
transverse Mercators, chaining with tolerances in metres east and north --
right anywhere on Earth, across the antimeridian and near the poles. The CRS
is a GeoSeries's own, or ``crs=`` (anything pyproj accepts), which also
overrides a GeoSeries's. Coordinates of geographic data are taken as x =
longitude, y = latitude, the order GeoJSON and geopandas use.

The great-circle functions :func:`course` and :func:`destination` take and
give degrees with longitudes positive east, and metres on a sphere.

Examples
--------
>>> import geopandas
>>> from shapely.geometry import LineString
>>> import glyphline.geo as gg
>>> s = geopandas.GeoSeries([LineString([(0, 0), (300, 400)]), None], crs="EPSG:32633", name="rivers")
>>> gg.length(s).tolist()
[500.0, nan]
>>> gg.space(s, 200.0).iloc[0].wkt
'MULTIPOINT (0 0, 120 160, 240 320, 300 400)'
>>> round(gg.length(LineString([(0, 0), (1, 0)]), crs="EPSG:4326"), 3)  # metres along the equator
111319.491
"""

from __future__ import annotations

import math
import warnings
from typing import Callable, NamedTuple, Optional

import numpy as np
import shapely.wkb
import shapely.wkt
from shapely.geometry import LineString, MultiLineString, MultiPoint
from shapely.geometry.base import BaseGeometry

from . import exports
from .exports import _core, _int32, _real

__all__ = [
    "smooth",
    "smooth_with_stats",
    "SmoothStats",
    "points_along",
    "POINT_ALONG",
    "chain_lines",
    "ChainLine",
    "crossings",
    "CROSSING",
    "bezier_curve",
    "space",
    "space_bends",
    "length",
    "chains",
    "chain_order",
    "course",
    "destination",
    "line_coords",
    "EARTH_RADIUS",
]

#: The mean Earth radius, metres: the default sphere of :func:`destination`.
EARTH_RADIUS = 6371008.8


# ---- coordinates ------------------------------------------------------------------------

# Geometries cross between shapely and NumPy as WKB: one GEOS call each way,
# where shapely 1.8's coordinate sequences and constructors go point by point
# in Python and cost more than the work on the line itself.

_POINT_RECORD = np.dtype([("order", "u1"), ("kind", "<u4"), ("x", "<f8"), ("y", "<f8")], align=False)


def line_coords(line: LineString) -> np.ndarray:
    """The x, y coordinates of a LineString.

    Parameters
    ----------
    line : LineString

    Returns
    -------
    ndarray
        C-contiguous float64 array of shape (n, 2); Z and M dropped.

    Examples
    --------
    >>> line_coords(LineString([(0, 1, 9), (2, 3, 9)]))
    array([[0., 1.],
           [2., 3.]])
    """
    wkb = line.wkb
    order = "<" if wkb[0] == 1 else ">"
    kind = int(np.frombuffer(wkb, dtype=order + "u4", count=1, offset=1)[0])
    n = int(np.frombuffer(wkb, dtype=order + "u4", count=1, offset=5)[0])
    # Z and M as flag bits (extended WKB) or as thousands (ISO WKB).
    iso = (kind & 0xFFFF) // 1000
    dims = 2 + bool(kind & 0x80000000) + bool(kind & 0x40000000) + {0: 0, 1: 1, 2: 1, 3: 2}.get(iso, 0)
    xy = np.frombuffer(wkb, dtype=order + "f8", count=n * dims, offset=9).reshape(n, dims)
    if dims != 2 or order != "<":
        return np.ascontiguousarray(xy[:, :2], dtype=np.float64)
    return xy


def _empty(kind):
    """An empty geometry of `kind`. shapely 1.8's constructors, given no
    coordinates, build an empty GeometryCollection whatever the class."""
    return shapely.wkt.loads(kind.__name__.upper() + " EMPTY")


def _line_from(xy: np.ndarray) -> LineString:
    head = np.array([1], dtype="u1").tobytes() + np.array([2, len(xy)], dtype="<u4").tobytes()
    return shapely.wkb.loads(head + np.ascontiguousarray(xy, dtype="<f8").tobytes())


def _multi_point_from(xy: np.ndarray) -> MultiPoint:
    if len(xy) == 0:
        return _empty(MultiPoint)
    rec = np.empty(len(xy), dtype=_POINT_RECORD)
    rec["order"], rec["kind"], rec["x"], rec["y"] = 1, 1, xy[:, 0], xy[:, 1]
    head = np.array([1], dtype="u1").tobytes() + np.array([4, len(xy)], dtype="<u4").tobytes()
    return shapely.wkb.loads(head + rec.tobytes())


def _multi_line_of_parts(parts=None):
    return MultiLineString(parts) if parts else _empty(MultiLineString)


def _multi_point_of_parts(parts=None):
    if not parts:
        return _empty(MultiPoint)
    return _multi_point_from(np.concatenate(parts))


# ---- the CRS ----------------------------------------------------------------------------


def _ellipsoid(geometry, crs):
    """(a, f) of the ellipsoid when the data is in longitude and latitude,
    None when it is planar (projected, or no CRS at all)."""
    if crs is None:
        crs = getattr(geometry, "crs", None) if not isinstance(geometry, BaseGeometry) else None
    if crs is None:
        return None
    import pyproj

    try:
        crs = pyproj.CRS.from_user_input(crs)
    except pyproj.exceptions.CRSError as e:
        raise ValueError(f"argument 'crs': {e}") from None
    if not crs.is_geographic:
        return None
    ell = crs.ellipsoid
    if ell is None:
        raise ValueError(f"argument 'crs': the geographic CRS {crs.name!r} has no ellipsoid")
    inv_f = ell.inverse_flattening
    # A sphere's inverse flattening is 0 (or infinite) by convention.
    f = 0.0 if not inv_f or math.isinf(inv_f) else 1.0 / inv_f
    return ell.semi_major_metre, f


# ---- collections in, the same kind out ---------------------------------------------------


def _collection(geometry):
    """('one', None) for a single geometry or None; ('geo', series),
    ('pandas', series) or ('list', None) for many."""
    if geometry is None or isinstance(geometry, BaseGeometry):
        return "one"
    try:
        import pandas
    except ImportError:  # pragma: no cover - pandas is optional
        pandas = None
    if pandas is not None and isinstance(geometry, pandas.Series):
        try:
            import geopandas
        except ImportError:  # pragma: no cover
            return "pandas"
        return "geo" if isinstance(geometry, geopandas.GeoSeries) else "pandas"
    if isinstance(geometry, (str, bytes)) or not hasattr(geometry, "__iter__"):
        raise TypeError(f"argument 'geometry': expected geometries, got {type(geometry).__name__}")
    return "list"


def _labels(geometry, kind):
    return list(geometry.index) if kind in ("geo", "pandas") else None


def _geometry_out(results, geometry, kind):
    """The results as the kind of container `geometry` is."""
    if kind == "list":
        return results
    data = np.empty(len(results), dtype=object)
    for i, g in enumerate(results):
        data[i] = g
    if kind == "geo":
        # A ready GeometryArray: handed a list, geopandas (with shapely 1.8)
        # would convert every multi-geometry through its array interface,
        # point by point, at more cost than the work itself.
        import geopandas
        import geopandas.array

        return geopandas.GeoSeries(
            geopandas.array.GeometryArray(data, crs=geometry.crs), index=geometry.index, name=geometry.name
        )
    import pandas

    return pandas.Series(data, index=geometry.index, name=geometry.name, dtype=object)


def _lines(geom):
    """The lines of a LineString or MultiLineString and whether it is a multi."""
    if isinstance(geom, LineString):
        return [geom], False
    if isinstance(geom, MultiLineString):
        return list(geom.geoms), True
    if isinstance(geom, BaseGeometry):
        raise TypeError(f"expected a LineString or MultiLineString, got {geom.geom_type}")
    raise TypeError(f"expected a shapely geometry, got {type(geom).__name__}")


def _where(labels, i):
    return "" if labels is None and i is None else f" at index {labels[i] if labels is not None else i!r}"


def _each(geometry, one: Callable, on_invalid: str, missing):
    """one(geom) for every geometry of `geometry`, kept in its container.
    None gives `missing`; a geometry one() refuses raises TypeError naming
    its index, or gives `missing` with one warning for the call."""
    if on_invalid not in ("raise", "none"):
        raise ValueError(f"argument 'on_invalid': expected 'raise' or 'none', got {on_invalid!r}")
    kind = _collection(geometry)
    items = [geometry] if kind == "one" else list(geometry)
    labels = _labels(geometry, kind)
    refused = []
    results = []
    for i, geom in enumerate(items):
        if geom is None:
            results.append(missing)
            continue
        try:
            results.append(one(geom))
        except _Refused as e:
            if on_invalid == "raise":
                where = _where(labels, None if kind == "one" else i)
                raise TypeError(f"argument 'geometry'{where}: {e}") from None
            refused.append(labels[i] if labels is not None else i)
            results.append(missing)
    if refused:
        warnings.warn(
            f"{len(refused)} geometr{'y' if len(refused) == 1 else 'ies'} of a kind this function cannot take "
            f"gave {missing!r}, at index {', '.join(map(repr, refused[:10]))}{' ...' if len(refused) > 10 else ''}",
            RuntimeWarning,
            stacklevel=3,
        )
    if kind == "one":
        return results[0]
    return results, kind


class _Refused(Exception):
    pass


def _lines_or_refuse(geom):
    try:
        return _lines(geom)
    except TypeError as e:
        raise _Refused(str(e)) from None


def _apply(geometry, per_line: Callable, single_kind, multi_kind, on_invalid="raise"):
    """Maps per_line (coords -> coords or None) over the lines of `geometry`,
    keeping its kind, order and index. A part of a multi-geometry that gives
    nothing is left out of it."""
    make = _line_from if single_kind is LineString else _multi_point_from

    def one(geom):
        lines, multi = _lines_or_refuse(geom)
        if geom.is_empty:
            return multi_kind() if multi else _empty(single_kind)
        out = [per_line(line_coords(line)) for line in lines]
        if multi:
            return multi_kind([o for o in out if o is not None and len(o)])
        if out[0] is None or len(out[0]) == 0:
            return _empty(single_kind)
        return make(out[0])

    result = _each(geometry, one, on_invalid, None)
    if isinstance(result, tuple):
        results, kind = result
        return _geometry_out(results, geometry, kind)
    return result


def _line_string(xy):
    # Fewer than two points make no LineString other software reads.
    return xy if xy is not None and len(xy) >= 2 else None


# ---- lines -------------------------------------------------------------------------------


def smooth(geometry, piece_vertices: int = 6, carry: int = 1, steps: int = 19, *, crs=None, on_invalid="raise"):
    """Each line smoothed in pieces, as a host smooths contours.

    Parameters
    ----------
    geometry : LineString, MultiLineString, sequence, GeoSeries or Series
    piece_vertices, carry, steps : int
        As in :func:`glyphline.exports.smooth_pieces`: vertices per piece
        (2 .. 171), vertices carried into the next piece, sampling steps.
    crs : optional
        The data's CRS (overrides a GeoSeries's). On a geographic CRS each
        line is smoothed in windows of vertices within 300 km of a local
        transverse Mercator's central meridian, so the curve bends the same
        anywhere on Earth.
    on_invalid : {"raise", "none"}

    Returns
    -------
    The same kind as ``geometry``. Any length works, the result starts and
    ends at the line's ends, and a closed line stays closed; a line that
    leaves fewer than two distinct points gives an empty LineString.

    Examples
    --------
    >>> curve = smooth(LineString([(0, 0), (10, 10), (20, 0)]))
    >>> curve.coords[0], curve.coords[-1], len(curve.coords)
    ((0.0, 0.0), (20.0, 0.0), 20)
    """
    piece_vertices = _int32(piece_vertices, "piece_vertices")
    carry = _int32(carry, "carry")
    steps = _int32(steps, "steps")
    ell = _ellipsoid(geometry, crs)
    # The options are checked once, before any line.
    exports.smooth_pieces(np.zeros((0, 2)), piece_vertices, carry, steps)

    if ell is None:
        def per_line(xy):
            return _line_string(exports.smooth_pieces(xy, piece_vertices, carry, steps)[0])
    else:
        def per_line(xy):
            return _line_string(_core.ground_smooth(xy, piece_vertices, carry, steps, *ell)[0])

    return _apply(geometry, per_line, LineString, _multi_line_of_parts, on_invalid)


def bezier_curve(geometry, steps: int = 40, *, crs=None, on_invalid="raise"):
    """The Bezier curve of each whole line, sampled in ``steps`` steps.

    The line's vertices are the control points of one curve from its first
    vertex to its last. For short lines; above 171 vertices the weights are
    meaningless (use :func:`smooth`). On a geographic CRS the curve is drawn
    in a transverse Mercator on the meridian of the line's first vertex.

    Parameters
    ----------
    geometry : LineString, MultiLineString, sequence, GeoSeries or Series
    steps : int
        Sampling steps, at least 1.
    crs, on_invalid
        As in :func:`smooth`.

    Returns
    -------
    The same kind as ``geometry``; a line of one vertex gives an empty result.

    Examples
    --------
    >>> bezier_curve(LineString([(0, 0), (1, 2), (2, 0)]), 2).wkt
    'LINESTRING (0 0, 1 1, 2 0)'
    """
    steps = _int32(steps, "steps")
    if steps < 1:
        raise ValueError(f"argument 'steps': at least 1 sampling step is needed, got {steps}")
    ell = _ellipsoid(geometry, crs)

    def per_line(xy):
        if len(xy) < 2:
            return None
        if ell is None:
            return _line_string(exports.bezier(xy, steps)[0])
        lon0 = float(xy[0, 0])
        plane = _core.ground_tm(xy, lon0, *ell, True)
        curve = _line_string(exports.bezier(plane, steps)[0])
        if curve is None:
            return None
        curve = _core.ground_tm(curve, lon0, *ell, False)
        curve[0], curve[-1] = xy[0], xy[-1]
        return curve

    return _apply(geometry, per_line, LineString, _multi_line_of_parts, on_invalid)


def space(geometry, spacing: float, *, crs=None, on_invalid="raise"):
    """Points every ``spacing`` along each line, first and last vertex included.

    Parameters
    ----------
    geometry : LineString, MultiLineString, sequence, GeoSeries or Series
    spacing : float
        The data's CRS unit; metres on the ground for a geographic CRS.
    crs, on_invalid
        As in :func:`smooth`.

    Returns
    -------
    A MultiPoint per geometry, in the same kind of container. On planar data
    the points are those of :func:`glyphline.exports.equal_points`, carried
    on past its 20,000-point cap to the last vertex however long the line;
    a line that would need more than 100,000,000 points raises ValueError.

    Examples
    --------
    >>> space(LineString([(0, 0), (10, 0)]), 4.0).wkt
    'MULTIPOINT (0 0, 4 0, 8 0, 10 0)'
    >>> pts = space(LineString([(0, 0), (0, 1)]), 50000.0, crs="EPSG:4326")
    >>> [round(p.y, 6) for p in pts.geoms]  # every 50 km up the meridian
    [0.0, 0.452185, 0.904369, 1.0]
    """
    spacing = _real(spacing, "spacing")
    ell = _ellipsoid(geometry, crs)

    def per_line(xy):
        if not len(xy):
            return None
        if ell is None:
            return _core.equal_points_any_length(xy, spacing)
        return _core.ground_space(xy, spacing, *ell, False, 1.0, 0)

    return _apply(geometry, per_line, MultiPoint, _multi_point_of_parts, on_invalid)


def space_bends(geometry, spacing: float, factor: float = 1.0, side: int = 0, *, crs=None, on_invalid="raise"):
    """Points along each line with gaps that widen and narrow with its bends.

    Parameters
    ----------
    geometry : LineString, MultiLineString, sequence, GeoSeries or Series
    spacing : float
        The data's CRS unit; metres on the ground for a geographic CRS. Gaps
        differ from it by at most 30% either way.
    factor : float
        Divides the adjustment (used within 0.1 .. 10, else 1).
    side : int
        0 or 1: which turning sense widens.
    crs, on_invalid
        As in :func:`smooth`.

    Returns
    -------
    A MultiPoint per geometry; like :func:`space`, on to the last vertex
    however long the line.

    Examples
    --------
    >>> space_bends(LineString([(0, 0), (10, 0)]), 5.0).wkt
    'MULTIPOINT (0 0, 5 0, 10 0)'
    """
    spacing = _real(spacing, "spacing")
    factor = _real(factor, "factor")
    side = _int32(side, "side")
    ell = _ellipsoid(geometry, crs)

    def per_line(xy):
        if not len(xy):
            return None
        if ell is None:
            return _core.bend_points_any_length(xy, spacing, factor, side)
        return _core.ground_space(xy, spacing, *ell, True, factor, side)

    return _apply(geometry, per_line, MultiPoint, _multi_point_of_parts, on_invalid)


def length(geometry, *, crs=None, on_invalid="raise"):
    """The length of each geometry (all its lines).

    Parameters
    ----------
    geometry : LineString, MultiLineString, sequence, GeoSeries or Series
    crs, on_invalid
        As in :func:`smooth`.

    Returns
    -------
    float, list of float, or a float Series with the input's index and name
        In the data's CRS unit, or metres along the geodesics on the CRS's
        ellipsoid for a geographic CRS (NaN for a latitude beyond 90). 0.0
        for an empty geometry, NaN for a missing one.

    Examples
    --------
    >>> length(LineString([(0, 0), (3, 4), (3, 10)]))
    11.0
    >>> length(shapely.wkt.loads("LINESTRING EMPTY"))
    0.0
    """
    ell = _ellipsoid(geometry, crs)

    def one(geom):
        lines, _ = _lines_or_refuse(geom)
        total = 0.0
        for line in lines:
            xy = line_coords(line)
            if len(xy) < 2:
                continue
            if ell is None:
                total += float(np.hypot(*np.diff(xy, axis=0).T).sum())
            else:
                total += _core.ground_length(xy, *ell)
        return total

    result = _each(geometry, one, on_invalid, math.nan)
    if not isinstance(result, tuple):
        return result
    results, kind = result
    if kind == "list":
        return results
    import pandas

    return pandas.Series(results, index=geometry.index, name=geometry.name, dtype=float)


# ---- chaining ------------------------------------------------------------------------------


def _segments_of(geometry):
    kind = _collection(geometry)
    items = [geometry] if kind == "one" else list(geometry)
    labels = _labels(geometry, kind)
    segs = []
    for i, g in enumerate(items):
        if g is None:
            continue
        try:
            lines, _ = _lines(g)
        except TypeError as e:
            raise TypeError(f"argument 'geometry'{_where(labels, None if kind == 'one' else i)}: {e}") from None
        for line in lines:
            xy = line_coords(line)
            if len(xy) >= 2:
                segs.append(np.hstack([xy[:-1], xy[1:]]))
    return np.concatenate(segs) if segs else np.empty((0, 4))


def _tolerance(tolerance):
    tolerance = _real(tolerance, "tolerance")
    if not tolerance > 0 or math.isinf(tolerance):
        raise ValueError(f"argument 'tolerance': must be positive and finite, got {tolerance!r}")
    return tolerance


def _chaining(geometry, tolerance, crs):
    """The segments, the segments to chain (ends snapped on the ground) and
    the exports' scale for the tolerance."""
    tolerance = _tolerance(tolerance)
    ell = _ellipsoid(geometry, crs)
    segs = _segments_of(geometry)
    if ell is None:
        return segs, segs, 1.0 / (1000.0 * tolerance)
    snapped, scale = _core.ground_snap(segs, tolerance, *ell)
    return segs, snapped, scale


def chains(geometry, tolerance: float = 0.001, *, crs=None, junctions: str = "through",
           drop_zero_length: bool = False):
    """All lines and rings formed by the segments of the given lines.

    Parameters
    ----------
    geometry : LineString, MultiLineString, sequence, GeoSeries or Series
        Every segment of every line takes part; None is skipped.
    tolerance : float
        Ends closer than this in x and in y meet: the data's CRS unit, or
        metres east and north on the ground for a geographic CRS.
    crs : optional
        As in :func:`smooth`.
    junctions, drop_zero_length
        As in :func:`glyphline.exports.all_chains`.

    Returns
    -------
    MultiLineString
        One line per chain; rings come back exactly closed, and every point
        is a point of the input.

    Examples
    --------
    >>> chains([LineString([(0, 0), (1, 0)]), LineString([(1, 1), (1.0005, 0)])]).wkt
    'MULTILINESTRING ((0 0, 1 0, 1 1))'
    """
    segs, work, scale = _chaining(geometry, tolerance, crs)
    if not len(segs):
        return _empty(MultiLineString)
    found = exports.all_chains(work, scale, junctions=junctions, drop_zero_length=drop_zero_length)
    return MultiLineString([_chain_points(segs, c) for c in found])


def _chain_points(segs, chain):
    """A chain's points: the input's own segment ends, as each link is
    placed (on the ground, not the ends snapped for chaining); a ring is
    closed exactly."""
    s = segs[chain.segments]
    rev = chain.reversed[:, None]
    start = np.where(rev, s[:, 2:4], s[:, 0:2])
    end = np.where(rev, s[:, 0:2], s[:, 2:4])
    pts = np.vstack([start[:1], end])
    if chain.closed:
        pts[-1] = pts[0]
    return pts


def chain_order(geometry, tolerance: float = 0.001, *, crs=None):
    """The segments of all the given lines put end to end, as one chain.

    Parameters
    ----------
    geometry : LineString, MultiLineString, sequence, GeoSeries or Series
    tolerance, crs
        As in :func:`chains`.

    Returns
    -------
    MultiLineString
        Two-point lines in chain order (see :func:`glyphline.exports.chain_order`):
        one chain only, a gap is a line (0 0, 0 0), and segments the chain
        does not reach are left out; :func:`chains` gives them all. On the
        ground, ends that met are given as the one point they were joined at.

    Examples
    --------
    >>> chain_order([LineString([(1, 0), (2, 0)]), LineString([(1, 0), (0, 0)])]).wkt
    'MULTILINESTRING ((2 0, 1 0), (1 0, 0 0))'
    """
    _, work, scale = _chaining(geometry, tolerance, crs)
    if not len(work):
        return _empty(MultiLineString)
    out = exports.chain_order(work, scale)
    return MultiLineString([((s[0], s[1]), (s[2], s[3])) for s in out])


# ---- great circles --------------------------------------------------------------------------


def course(lon1, lat1, lon2, lat2):
    """Initial great-circle course from (lon1, lat1) to (lon2, lat2).

    Parameters
    ----------
    lon1, lat1, lon2, lat2 : float or array_like
        Degrees, longitudes positive east; broadcast against each other.

    Returns
    -------
    float or ndarray
        Degrees clockwise from north, in [0, 360) (never -0). The same on
        any sphere; 0 for coincident points.

    Examples
    --------
    >>> round(course(2.3522, 48.8566, -0.1276, 51.5072), 6)  # Paris to London
    330.021094
    >>> course(0.0, 0.0, [1.0, 0.0], [0.0, -1.0]).round(9)
    array([ 90., 180.])
    """
    return _core.course_natural(lon1, lat1, lon2, lat2)


def destination(lon, lat, course, distance, radius=EARTH_RADIUS):
    """The point reached from (lon, lat) after ``distance`` metres on the
    initial great-circle ``course``.

    Parameters
    ----------
    lon, lat : float or array_like
        Degrees, longitudes positive east.
    course : float or array_like
        Degrees clockwise from north.
    distance : float or array_like
        Metres along the great circle.
    radius : float or array_like
        The sphere's radius, metres; the mean Earth radius by default.
        All arguments broadcast against each other.

    Returns
    -------
    (lon, lat)
        Degrees, longitude positive east within (-180, 180].

    Examples
    --------
    >>> lon, lat = destination(2.3522, 48.8566, 90.0, 100000.0)  # 100 km east of Paris
    >>> round(lon, 4), round(lat, 4)
    (3.7189, 48.8485)
    """
    if isinstance(distance, (int, float)) and isinstance(radius, (int, float)) and \
            not isinstance(distance, bool) and not isinstance(radius, bool):
        angle = float(distance) / float(radius)
    else:
        try:
            d = np.asarray(distance, dtype=np.float64)
        except (TypeError, ValueError):
            raise TypeError(f"argument 'distance': expected real numbers, got {distance!r}") from None
        try:
            r = np.asarray(radius, dtype=np.float64)
        except (TypeError, ValueError):
            raise TypeError(f"argument 'radius': expected real numbers, got {radius!r}") from None
        try:
            angle = np.divide(d, r)
        except ValueError:
            raise ValueError(f"argument 'radius': shape {r.shape} does not broadcast with shape {d.shape} "
                             "of argument 'distance'") from None
    return _core.destination_natural(lon, lat, course, angle)


# ---- records per line, for programs that write fields per feature ---------------------------


class SmoothStats(NamedTuple):
    """How one geometry's lines bent as :func:`smooth_with_stats` smoothed
    them: sums and extremes over its lines, degrees."""

    points: int  #: vertices written
    pieces: int  #: curves sampled
    max_turn: float  #: largest turn between two steps of a curve
    min_dir: Optional[float]  #: smallest step direction; None when no step was taken
    max_dir: Optional[float]  #: largest step direction; None when no step was taken
    run_bend: float  #: largest one-sided bend


def smooth_with_stats(geometry, piece_vertices: int = 6, carry: int = 1, steps: int = 19, *, crs=None):
    """One geometry smoothed as :func:`smooth` does it, with its bend statistics.

    Parameters
    ----------
    geometry : LineString or MultiLineString
    piece_vertices, carry, steps, crs
        As in :func:`smooth`.

    Returns
    -------
    (geometry, SmoothStats)
        The same geometry :func:`smooth` gives, and the statistics gathered
        over its lines.

    Examples
    --------
    >>> curve, stats = smooth_with_stats(LineString([(0, 0), (10, 10), (20, 0)]))
    >>> len(curve.coords), stats.points, stats.pieces, round(stats.max_turn, 3)
    (20, 20, 1, 6.009)
    """
    piece_vertices = _int32(piece_vertices, "piece_vertices")
    carry = _int32(carry, "carry")
    steps = _int32(steps, "steps")
    ell = _ellipsoid(geometry, crs)
    exports.smooth_pieces(np.zeros((0, 2)), piece_vertices, carry, steps)
    lines, multi = _lines(geometry)
    total = [0, 0, 0.0, 1000.0, -1000.0, 0.0]
    out = []
    for line in lines:
        xy = line_coords(line)
        if ell is None:
            pts, st = exports.smooth_pieces(xy, piece_vertices, carry, steps)
            max_turn, lo, hi, run, pieces = st.max_turn, st.min_dir, st.max_dir, st.run_bend, st.pieces
        else:
            pts, max_turn, lo, hi, run, pieces = _core.ground_smooth(xy, piece_vertices, carry, steps, *ell)
        pts = _line_string(pts)
        if pts is not None:
            out.append(pts)
            total[0] += len(pts)
        total[1] += int(pieces)
        total[2] = max(total[2], max_turn)
        total[3] = min(total[3], lo)
        total[4] = max(total[4], hi)
        total[5] = max(total[5], run)
    turned = total[3] <= total[4]
    stats = SmoothStats(total[0], total[1], total[2], total[3] if turned else None, total[4] if turned else None,
                        total[5])
    if multi:
        return _multi_line_of_parts(out), stats
    return (_line_from(out[0]) if out else _empty(LineString)), stats


#: The records :func:`points_along` gives.
POINT_ALONG = np.dtype([("x", "f8"), ("y", "f8"), ("part", "i8"), ("point", "i8"), ("distance", "f8"),
                        ("bearing", "f8")])


def points_along(geometry, spacing: float, *, bends: bool = False, factor: float = 1.0, side: int = 0, crs=None):
    """The points :func:`space` (or, with ``bends``, :func:`space_bends`)
    places along one geometry's lines, with where each lies on its line.

    Parameters
    ----------
    geometry : LineString or MultiLineString
    spacing, factor, side, crs
        As in :func:`space` and :func:`space_bends`.
    bends : bool
        Gaps that follow the line's bends (:func:`space_bends`).

    Returns
    -------
    numpy.ndarray of :data:`POINT_ALONG` records
        ``x``, ``y``; ``part`` (line of a MultiLineString, from 0);
        ``point`` (from 0 along the part); ``distance`` along the part from
        its first vertex (the CRS unit, metres on the ground for a geographic
        CRS); ``bearing``, the line's direction at the point in degrees
        clockwise from north, [0, 360) (on the ground the geodesic's
        azimuth; NaN for a line of one vertex). Labels along the line turn
        by ``bearing - 90``.

    Examples
    --------
    >>> r = points_along(LineString([(0, 0), (10, 0), (10, 5)]), 4.0)
    >>> r["distance"].tolist(), r["bearing"].tolist()
    ([0.0, 4.0, 8.0, 12.0, 15.0], [90.0, 90.0, 90.0, 0.0, 0.0])
    """
    spacing = _real(spacing, "spacing")
    factor = _real(factor, "factor")
    side = _int32(side, "side")
    ell = _ellipsoid(geometry, crs) or (0.0, 0.0)
    lines, _ = _lines(geometry)
    parts = []
    for i, line in enumerate(lines):
        xy = line_coords(line)
        if not len(xy):
            continue
        pts, distance, bearing = _core.points_along(xy, spacing, bool(bends), factor, side, *ell)
        r = np.empty(len(pts), dtype=POINT_ALONG)
        r["x"], r["y"] = pts[:, 0], pts[:, 1]
        r["part"], r["point"] = i, np.arange(len(pts))
        r["distance"], r["bearing"] = distance, bearing
        parts.append(r)
    return np.concatenate(parts) if parts else np.empty(0, dtype=POINT_ALONG)


class ChainLine(NamedTuple):
    """One line or ring of :func:`chain_lines`."""

    line: LineString  #: the chain, as :func:`chains` gives it
    closed: bool  #: a ring, exactly closed
    segments: np.ndarray  #: (k,) int64: the input segment of each link (segments numbered over all lines)
    sources: np.ndarray  #: (k,) int64: the position, in the input, of the geometry each link came from


def chain_lines(geometry, tolerance: float = 0.001, *, crs=None, junctions: str = "through",
                drop_zero_length: bool = False):
    """The chains of :func:`chains`, each with the input it was made from.

    Parameters
    ----------
    geometry, tolerance, crs, junctions, drop_zero_length
        As in :func:`chains`.

    Returns
    -------
    (list of ChainLine, dropped)
        The chains in the order of :func:`chains`, and the positions of the
        geometries whose zero-length segments were dropped (one per segment).

    Examples
    --------
    >>> found, dropped = chain_lines([LineString([(1, 0), (2, 0)]), LineString([(1, 0), (0, 0)])])
    >>> [(c.line.wkt, c.closed, c.sources.tolist()) for c in found]
    [('LINESTRING (2 0, 1 0, 0 0)', False, [0, 1])]
    """
    segs, work, scale = _chaining(geometry, tolerance, crs)
    kind = _collection(geometry)
    items = [geometry] if kind == "one" else list(geometry)
    owner = []
    for i, g in enumerate(items):
        if g is None:
            continue
        for line in _lines(g)[0]:
            owner.extend([i] * max(len(line.coords) - 1, 0))
    owner = np.asarray(owner, dtype=np.int64)
    if not len(segs):
        return [], np.empty(0, dtype=np.int64)
    found = exports.all_chains(work, scale, junctions=junctions, drop_zero_length=drop_zero_length)
    out = [ChainLine(_line_from(_chain_points(segs, c)), bool(c.closed), c.segments, owner[c.segments])
           for c in found]
    return out, owner[found.dropped]


#: The records :func:`crossings` gives.
CROSSING = np.dtype([("a", "i8"), ("a_part", "i8"), ("a_seg", "i8"), ("b", "i8"), ("b_part", "i8"),
                     ("b_seg", "i8"), ("code", "i4"), ("x", "f8"), ("y", "f8")])


def crossings(first, second, *, crs=None):
    """Where the lines of two sets of geometries meet, segment by segment.

    Parameters
    ----------
    first, second : sequences of LineString or MultiLineString (or GeoSeries)
        None is skipped.
    crs : optional
        Both sets' CRS. On a geographic CRS each pair of segments is compared
        in a transverse Mercator midway between them (tolerances in metres,
        anywhere on Earth and across the antimeridian).

    Returns
    -------
    numpy.ndarray of :data:`CROSSING` records
        One per pair of segments that meet, in the order of the first set's
        geometries, lines and segments: ``a``/``b`` (position of the
        geometry in its set), ``a_part``/``b_part`` (its line),
        ``a_seg``/``b_seg`` (the segment, from 0), ``code`` (``glyphline.CROSS``
        for a crossing or a touch at (``x``, ``y``); ``SECOND_IN_FIRST``,
        ``FIRST_IN_SECOND`` or ``OVERLAP`` for collinear segments,
        with NaN for x and y).

    Examples
    --------
    >>> r = crossings([LineString([(0, 0), (2, 2)])], [LineString([(0, 2), (2, 0)])])
    >>> r[["a", "a_seg", "b", "b_seg", "code", "x", "y"]].tolist()
    [(0, 0, 0, 0, 1, 1.0, 1.0)]
    """
    ell = _ellipsoid(first, crs) or (0.0, 0.0)

    def flatten(geoms, name):
        kind = _collection(geoms)
        items = [geoms] if kind == "one" else list(geoms)
        labels = _labels(geoms, kind)
        lines, where = [], []
        for i, g in enumerate(items):
            if g is None:
                continue
            try:
                parts, _ = _lines(g)
            except TypeError as e:
                raise TypeError(f"argument '{name}'{_where(labels, None if kind == 'one' else i)}: {e}") from None
            for k, line in enumerate(parts):
                lines.append(line_coords(line))
                where.append((i, k))
        return lines, np.asarray(where, dtype=np.int64).reshape(-1, 2)

    a_lines, a_where = flatten(first, "first")
    b_lines, b_where = flatten(second, "second")
    la, sa, lb, sb, code, pts = _core.crossings(a_lines, b_lines, *ell)
    r = np.empty(len(code), dtype=CROSSING)
    r["a"], r["a_part"], r["a_seg"] = a_where[la, 0], a_where[la, 1], sa
    r["b"], r["b_part"], r["b_seg"] = b_where[lb, 0], b_where[lb, 1], sb
    r["code"], r["x"], r["y"] = code, pts[:, 0], pts[:, 1]
    return r
