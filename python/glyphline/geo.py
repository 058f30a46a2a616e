"""glyphline over shapely geometries and geopandas GeoSeries.

Each function takes a LineString or MultiLineString, a sequence of them, or a
GeoSeries, and gives back the same kind: one geometry for one geometry, a list
for a sequence, a GeoSeries with the input's index and CRS for a GeoSeries.
Order is kept, and a missing (None) or empty geometry gives None or an empty
geometry in its place, so result n always belongs to input n. The work on
each line is one call of the package's array functions (see
:mod:`glyphline`), whose results are the library's own bits.

Coordinates are planar, in the units of the data: on longitude/latitude data
project first (``GeoSeries.to_crs``) so that spacings and tolerances are
metres. Z values are dropped.

    >>> import geopandas, glyphline.geo as gg
    >>> df = geopandas.read_file("examples/contours.geojson")
    >>> df["smooth"] = gg.smooth(df.geometry)
    >>> df["marks"] = gg.space(df.geometry, 50.0)
"""

from __future__ import annotations

from typing import Callable

import numpy as np
import shapely.wkb
import shapely.wkt
from shapely.geometry import LineString, MultiLineString, MultiPoint
from shapely.geometry.base import BaseGeometry

import glyphline

__all__ = ["smooth", "bezier_curve", "space", "space_bends", "length", "chains", "chain_order", "line_coords"]


# Geometries cross between shapely and NumPy as WKB: one GEOS call each way,
# where shapely 1.8's coordinate sequences and constructors go point by point
# in Python and cost more than the work on the line itself.

_POINT_RECORD = np.dtype([("order", "u1"), ("kind", "<u4"), ("x", "<f8"), ("y", "<f8")], align=False)


def line_coords(line: LineString) -> np.ndarray:
    """The x, y coordinates of a LineString as a C-contiguous (n, 2) float64
    array (Z dropped)."""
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


def _parts(geom, name):
    """The lines of a LineString or MultiLineString."""
    if isinstance(geom, LineString):
        return [geom], False
    if isinstance(geom, MultiLineString):
        return list(geom.geoms), True
    raise TypeError(
        f"argument '{name}': expected a LineString or MultiLineString, got {getattr(geom, 'geom_type', type(geom).__name__)}"
    )


def _apply(geometry, name: str, per_line: Callable, single_kind, multi_kind):
    """Maps per_line (coords -> coords or None) over the lines of `geometry`,
    keeping its kind, order and index. A part of a multi-geometry that gives
    nothing is left out of it."""
    make = _line_from if single_kind is LineString else _multi_point_from

    def one(geom):
        if geom is None:
            return None
        if not isinstance(geom, BaseGeometry):
            raise TypeError(f"argument '{name}': expected a shapely geometry, got {type(geom).__name__}")
        lines, multi = _parts(geom, name)
        if geom.is_empty:
            return multi_kind() if multi else _empty(single_kind)
        out = [per_line(line_coords(line)) for line in lines]
        if multi:
            return multi_kind([o for o in out if o is not None and len(o)])
        if out[0] is None or len(out[0]) == 0:
            return _empty(single_kind)
        return make(out[0])

    if geometry is None or isinstance(geometry, BaseGeometry):
        return one(geometry)
    try:
        import geopandas
    except ImportError:  # pragma: no cover - geopandas is optional
        geopandas = None
    if geopandas is not None and isinstance(geometry, geopandas.GeoSeries):
        return _geo_series([one(g) for g in geometry], geometry)
    if isinstance(geometry, (str, bytes)) or not hasattr(geometry, "__iter__"):
        raise TypeError(f"argument '{name}': expected geometries, got {type(geometry).__name__}")
    return [one(g) for g in geometry]


def _geo_series(geoms, like):
    """A GeoSeries of geoms with the index and CRS of `like`. The geometries go
    in as a ready GeometryArray: handed a list, geopandas (with shapely 1.8)
    would convert every multi-geometry through its array interface, point by
    point, at more cost than the work itself."""
    import geopandas.array

    data = np.empty(len(geoms), dtype=object)
    for i, g in enumerate(geoms):
        data[i] = g
    return geopandas.GeoSeries(geopandas.array.GeometryArray(data, crs=like.crs), index=like.index)


def _line_string(xy):
    # Fewer than two points make no LineString other software reads.
    return xy if xy is not None and len(xy) >= 2 else None


def smooth(geometry, piece_vertices: int = 6, carry: int = 1, steps: int = 19):
    """Each line smoothed in pieces, as a host smooths contours (see
    :func:`glyphline.smooth_pieces`): any length works, the result starts and
    ends at the line's ends, and a closed line stays closed. A line that
    leaves fewer than two distinct points gives an empty LineString.
    """
    piece_vertices = glyphline._int32(piece_vertices, "piece_vertices")
    carry = glyphline._int32(carry, "carry")
    steps = glyphline._int32(steps, "steps")

    def per_line(xy):
        pts, _ = glyphline.smooth_pieces(xy, piece_vertices, carry, steps)
        return _line_string(pts)

    return _apply(geometry, "geometry", per_line, LineString, _multi_line_of_parts)


def bezier_curve(geometry, steps: int = 40):
    """The Bezier curve of each whole line, sampled in ``steps`` steps: the
    line's vertices are the control points of one curve from its first vertex
    to its last. For short lines; above 171 vertices the weights are
    meaningless (use :func:`smooth`). A line of one vertex gives an empty result.
    """
    steps = glyphline._int32(steps, "steps")

    def per_line(xy):
        if len(xy) < 2:
            return None
        pts, _ = glyphline.bezier(xy, steps)
        return _line_string(pts)

    return _apply(geometry, "geometry", per_line, LineString, _multi_line_of_parts)


def space(geometry, spacing: float):
    """Points every ``spacing`` along each line (first and last vertex
    included), as a MultiPoint per geometry. The points are those of
    :func:`glyphline.equal_points`, carried on past its 20000-point limit to
    the last vertex however long the line; a line that would need more than
    100,000,000 points raises ValueError."""
    spacing = glyphline._real(spacing, "spacing")

    def per_line(xy):
        return glyphline._core.equal_points_any_length(xy, spacing) if len(xy) else None

    return _apply(geometry, "geometry", per_line, MultiPoint, _multi_point_of_parts)


def space_bends(geometry, spacing: float, factor: float = 1.0, side: int = 0):
    """Points along each line with gaps that follow its bends (see
    :func:`glyphline.bend_points`), as a MultiPoint per geometry; like
    :func:`space`, on to the last vertex however long the line."""
    spacing = glyphline._real(spacing, "spacing")
    factor = glyphline._real(factor, "factor")
    side = glyphline._int32(side, "side")

    def per_line(xy):
        return glyphline._core.bend_points_any_length(xy, spacing, factor, side) if len(xy) else None

    return _apply(geometry, "geometry", per_line, MultiPoint, _multi_point_of_parts)


def _multi_line_of_parts(parts=None):
    return MultiLineString(parts) if parts else _empty(MultiLineString)


def _multi_point_of_parts(parts=None):
    if not parts:
        return _empty(MultiPoint)
    return _multi_point_from(np.concatenate(parts))


def length(geometry):
    """100000 times the length of each geometry (all its lines), summed segment
    by segment as the library accumulates it. A float for one geometry, a list
    or a Series (same index) for many; NaN for a missing geometry."""

    def one(geom):
        if geom is None:
            return float("nan")
        lines, _ = _parts(geom, "geometry")
        return sum(glyphline.line_length(line_coords(line)) for line in lines if not line.is_empty)

    if geometry is None or isinstance(geometry, BaseGeometry):
        return one(geometry)
    try:
        import geopandas
        import pandas
    except ImportError:  # pragma: no cover
        geopandas = None
    if geopandas is not None and isinstance(geometry, geopandas.GeoSeries):
        return pandas.Series([one(g) for g in geometry], index=geometry.index, dtype=float)
    return [one(g) for g in geometry]


def _segments_of(geometry):
    geoms = [geometry] if isinstance(geometry, BaseGeometry) else list(geometry)
    segs = []
    for g in geoms:
        if g is None:
            continue
        if not isinstance(g, BaseGeometry):
            raise TypeError(f"argument 'geometry': expected a shapely geometry, got {type(g).__name__}")
        lines, _ = _parts(g, "geometry")
        for line in lines:
            xy = line_coords(line)
            if len(xy) >= 2:
                segs.append(np.hstack([xy[:-1], xy[1:]]))
    return np.concatenate(segs) if segs else np.empty((0, 4))


def chains(geometry, scale: float = 1.0):
    """All lines and rings formed by the segments of the given lines (see
    :func:`glyphline.all_chains`), as one MultiLineString; rings come back
    exactly closed, and every point is a point of the input."""
    scale = glyphline._real(scale, "scale")
    segs = _segments_of(geometry)
    if not len(segs):
        return _empty(MultiLineString)
    return MultiLineString([c.points for c in glyphline.all_chains(segs, scale)])


def chain_order(geometry, scale: float = 1.0):
    """The segments of all the given lines put end to end (see
    :func:`glyphline.chain_order`), as one MultiLineString of two-point lines
    in chain order. One chain only: a gap is a line (0 0, 0 0), and segments
    the chain does not reach are left out; :func:`chains` gives them all."""
    scale = glyphline._real(scale, "scale")
    segs = _segments_of(geometry)
    if not len(segs):
        return _empty(MultiLineString)
    out = glyphline.chain_order(segs, scale)
    return MultiLineString([((s[0], s[1]), (s[2], s[3])) for s in out])
