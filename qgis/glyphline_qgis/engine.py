"""The algorithms' computations, all through the glyphline package's
natural-unit layer (glyphline.geo): the same code, units and results as a
Python user of the package gets, metres on the ground for layers in
longitude and latitude."""

from typing import List, NamedTuple

MEANINGS = {
    1: "crossing",
    1000: "no crossing",
    1001: "parallel or disjoint",
    1002: "overlay segment within input segment",
    1003: "input segment within overlay segment",
    1004: "partial overlap",
}


def meaning(code):
    return MEANINGS.get(int(code), f"code {code}")


def smooth(geometry, crs, piece_vertices, carry, steps):
    """(smoothed shapely geometry, {field: value})"""
    import glyphline.geo as gg

    g, st = gg.smooth_with_stats(geometry, piece_vertices, carry, steps, crs=crs)
    return g, st._asdict()


class Chain(NamedTuple):
    geometry: object
    closed: bool
    segments: int
    sources: List[int]  # feature ids in the order the chain meets them


class Chains(NamedTuple):
    chains: List[Chain]
    segments: int
    dropped: int


def chains(geometries, ids, crs, tolerance, junctions, drop_zero_length):
    import glyphline.geo as gg

    found, dropped = gg.chain_lines(geometries, tolerance, crs=crs, junctions=junctions,
                                    drop_zero_length=drop_zero_length)
    out = []
    total = len(dropped)
    for c in found:
        sources = []
        for s in c.sources.tolist():
            if not sources or sources[-1] != ids[s]:
                sources.append(ids[s])
        out.append(Chain(c.line, c.closed, len(c.segments), sources))
        total += len(c.segments)
    return Chains(out, total, len(dropped))


class PointRow(NamedTuple):
    x: float
    y: float
    part: int
    point: int
    distance: float
    bearing: float


def points_along(geometry, crs, spacing, method, factor, side):
    import glyphline.geo as gg

    r = gg.points_along(geometry, spacing, bends=(method == "bends"), factor=factor, side=side, crs=crs)
    return [PointRow(*row) for row in r.tolist()]


class CrossingRow(NamedTuple):
    a_fid: int
    a_part: int
    a_seg: int
    b_fid: int
    b_part: int
    b_seg: int
    code: int
    x: float
    y: float


def crossings(first, second, crs):
    """first, second: [(feature id, shapely geometry)]"""
    import glyphline.geo as gg

    r = gg.crossings([g for _, g in first], [g for _, g in second], crs=crs)
    return [
        CrossingRow(first[a][0], ap, asg, second[b][0], bp, bsg, code, x, y)
        for a, ap, asg, b, bp, bsg, code, x, y in r.tolist()
    ]


def course(lon1, lat1, lon2, lat2):
    import glyphline.geo as gg

    return gg.course(lon1, lat1, lon2, lat2)


def destination(lon, lat, course_, distance, radius):
    import glyphline.geo as gg

    return gg.destination(lon, lat, course_, distance, radius)


def sphere_distance(lon1, lat1, lon2, lat2, radius):
    """Great-circle distance in metres on a sphere of the given radius
    (pyproj's geodesic on that sphere)."""
    import pyproj

    _, _, d = pyproj.Geod(a=radius, b=radius).inv(lon1, lat1, lon2, lat2)
    return d
