"""glyphline.geo in natural units: great circles in degrees and metres checked
against pyproj's Geod on the same sphere, and lengths, spacings, smoothing
and chaining in metres on the ground for longitude/latitude data."""

import geopandas
import numpy as np
import pyproj
import pytest
from shapely.geometry import LineString, MultiLineString, Point

import glyphline.geo as gg

R = gg.EARTH_RADIUS
SPHERE = pyproj.Geod(a=R, b=R)
WGS84 = pyproj.Geod(ellps="WGS84")


def point_coords(multi_point):
    """The (n, 2) coordinates of a MultiPoint, read from its WKB in one go
    (shapely 1.8 goes point by point in Python otherwise)."""
    rec = np.dtype([("order", "u1"), ("kind", "<u4"), ("x", "<f8"), ("y", "<f8")])
    wkb = multi_point.wkb
    assert wkb[0] == 1
    r = np.frombuffer(wkb, dtype=rec, offset=9)
    return np.column_stack([r["x"], r["y"]])


def angle_diff(a, b):
    """a - b in degrees, wrapped into [-180, 180)."""
    return (np.asarray(a) - np.asarray(b) + 180.0) % 360.0 - 180.0


def uniform_points(rng, n):
    """Points spread evenly over the sphere (degrees)."""
    lon = rng.uniform(-180, 180, n)
    lat = np.degrees(np.arcsin(rng.uniform(-1, 1, n)))
    return lon, lat


def test_course_agrees_with_pyproj_on_the_sphere():
    rng = np.random.default_rng(2025)
    lon1, lat1 = uniform_points(rng, 10000)
    lon2, lat2 = uniform_points(rng, 10000)
    # Short hops as well as long arcs.
    near = rng.random(10000) < 0.3
    lon2[near] = lon1[near] + rng.normal(scale=0.01, size=near.sum())
    lat2[near] = np.clip(lat1[near] + rng.normal(scale=0.01, size=near.sum()), -89.9, 89.9)
    got = gg.course(lon1, lat1, lon2, lat2)
    want, _, _ = SPHERE.inv(lon1, lat1, lon2, lat2)
    assert got.shape == (10000,)
    assert ((got >= 0) & (got < 360)).all()
    assert np.abs(angle_diff(got, want)).max() < 1e-9
    # The same on any sphere: the radius is not a parameter of the course.
    want_small, _, _ = pyproj.Geod(a=1000.0, b=1000.0).inv(lon1[:100], lat1[:100], lon2[:100], lat2[:100])
    assert np.abs(angle_diff(got[:100], want_small)).max() < 1e-9


@pytest.mark.parametrize("radius", [R, 1737400.0])
def test_destination_agrees_with_pyproj_on_the_sphere(radius):
    rng = np.random.default_rng(int(radius))
    lon, lat = uniform_points(rng, 10000)
    lat = np.clip(lat, -89.999, 89.999)  # a start at a pole has no longitude
    course = rng.uniform(-360, 360, 10000)
    # From a metre to half way round.
    distance = np.pi * radius * rng.random(10000) ** 3 + 1.0
    lon2, lat2 = gg.destination(lon, lat, course, distance, radius=radius)
    geod = pyproj.Geod(a=radius, b=radius)
    want_lon, want_lat, _ = geod.fwd(lon, lat, course, distance)
    assert np.abs(lat2 - want_lat).max() < 1e-9
    # Longitudes compared where they mean something (away from the poles).
    away = np.abs(want_lat) < 89.99
    assert np.abs(angle_diff(lon2, want_lon)[away]).max() < 1e-9
    assert ((lon2 > -180) & (lon2 <= 180)).all()
    # The points themselves within a micrometre of pyproj's.
    _, _, apart = geod.inv(lon2, lat2, want_lon, want_lat)
    assert apart.max() < 1e-6
    # And the way back: the distance travelled, as pyproj measures it.
    _, _, back = geod.inv(lon, lat, lon2, lat2)
    np.testing.assert_allclose(back, distance, rtol=0, atol=1e-6)


def test_great_circles_take_scalars_lists_and_broadcast():
    # 100 km east of Paris: lon 3.72 on the mean Earth sphere.
    lon, lat = gg.destination(2.3522, 48.8566, 90.0, 100000.0)
    assert isinstance(lon, float) and isinstance(lat, float)
    want_lon, want_lat, _ = SPHERE.fwd(2.3522, 48.8566, 90.0, 100000.0)
    assert abs(lon - want_lon) < 1e-9 and abs(lat - want_lat) < 1e-9
    # One start, many courses and distances; a radius per row.
    lons, lats = gg.destination(0.0, 0.0, [0.0, 90.0, 180.0, 270.0], [[1000.0], [2000.0]], radius=[[R], [2 * R]])
    assert lons.shape == lats.shape == (2, 4)
    np.testing.assert_allclose(lats[0], np.degrees([1000 / R, 0, -1000 / R, 0]), rtol=0, atol=1e-12)
    np.testing.assert_allclose(lons[1], np.degrees([0, 1000 / R, 0, -1000 / R]), rtol=0, atol=1e-12)
    courses = gg.course(0.0, 0.0, np.array([[1.0], [0.0]]), [0.5, -1.0])
    lon2, lat2 = np.broadcast_arrays(np.array([[1.0], [0.0]]), [0.5, -1.0])
    want = SPHERE.inv(np.zeros(4), np.zeros(4), lon2.ravel(), lat2.ravel())[0] % 360
    np.testing.assert_allclose(courses, want.reshape(2, 2), rtol=0, atol=1e-9)


@pytest.mark.parametrize("lon1, lat1, lon2, lat2, want", [
    (0.0, 0.0, -1e-14, 45.0, 0.0),   # a hair west of north: the export gives 360
    (0.0, 0.0, -0.0, 1.0, 0.0),      # due north to longitude -0: the export gives -0
    (10.0, 20.0, 10.0, 20.0, 0.0),   # coincident points
    (0.0, 0.0, 0.0, -1.0, 180.0),
])
def test_course_lies_in_zero_to_360_without_negative_zero(lon1, lat1, lon2, lat2, want):
    got = gg.course(lon1, lat1, lon2, lat2)
    assert got == want and np.copysign(1.0, got) == 1.0


# ---- on the ground ---------------------------------------------------------------------------

def test_length_on_the_ground_is_the_geodesic_length():
    rng = np.random.default_rng(7)
    lines = []
    for _ in range(50):
        lon, lat = uniform_points(rng, 5)
        lines.append(LineString(np.column_stack([lon, np.clip(lat, -85, 85)])))
    series = geopandas.GeoSeries(lines, crs="EPSG:4326")
    got = gg.length(series)
    want = [WGS84.line_length(*np.asarray(line.coords).T) for line in lines]
    np.testing.assert_allclose(got, want, rtol=1e-12)
    # The ellipsoid comes from the CRS: a sphere's CRS measures on the sphere.
    sphere_crs = pyproj.CRS.from_proj4(f"+proj=longlat +R={R} +no_defs")
    np.testing.assert_allclose(gg.length(lines, crs=sphere_crs),
                               [SPHERE.line_length(*np.asarray(line.coords).T) for line in lines], rtol=1e-12)
    # crs= overrides the series' own, and a projected CRS measures in its unit.
    planar = gg.length(series, crs="EPSG:32633")
    np.testing.assert_allclose(planar, [line.length for line in lines], rtol=1e-12)


@pytest.mark.parametrize("crs, spacing", [("EPSG:32633", 10.0), ("EPSG:4326", 10.0)])
def test_a_1000_km_line_spaced_every_10_m_keeps_its_last_vertex(crs, spacing):
    if crs == "EPSG:4326":
        # 1,000 km along a meridian (about 9 degrees of latitude).
        line = LineString([(15.0, 40.0), (15.0, 49.00633)])
        total = WGS84.line_length([15.0, 15.0], [40.0, 49.00633])
    else:
        line = LineString([(500000.0, 0.0), (500000.0, 1000000.0)])
        total = 1000000.0
    pts = point_coords(gg.space(line, spacing, crs=crs))
    assert len(pts) == int(np.ceil(total / spacing)) + 1
    assert tuple(pts[-1]) == line.coords[-1] and tuple(pts[0]) == line.coords[0]
    # Every gap but the last is the spacing, on the ground for lon/lat data.
    if crs == "EPSG:4326":
        _, _, gaps = WGS84.inv(pts[:-1, 0], pts[:-1, 1], pts[1:, 0], pts[1:, 1])
    else:
        gaps = np.hypot(*np.diff(pts, axis=0).T)
    np.testing.assert_allclose(gaps[:-1], spacing, rtol=0, atol=1e-6)
    assert 0 < gaps[-1] <= spacing + 1e-6


def test_spacing_on_the_ground_follows_each_geodesic():
    # A line crossing the antimeridian and reaching far north: the points lie
    # `spacing` metres apart along the geodesics between its vertices.
    line = LineString([(170.0, 10.0), (-170.0, 40.0), (-100.0, 80.0)])
    spacing = 250000.0
    pts = np.array([(p.x, p.y) for p in gg.space(line, spacing, crs="EPSG:4326").geoms])
    lon, lat = np.asarray(line.coords).T
    seg = WGS84.inv(lon[:-1], lat[:-1], lon[1:], lat[1:])[2]
    # Distances along the line from its start, from the vertices' side.
    along = []
    for p in pts:
        best = None
        for k in range(2):
            fwd, _, d1 = WGS84.inv(lon[k], lat[k], p[0], p[1])
            az, _, _ = WGS84.inv(lon[k], lat[k], lon[k + 1], lat[k + 1])
            if d1 <= seg[k] + 1e-6 and abs(angle_diff(fwd, az)) < 1e-6 or d1 < 1e-9:
                best = seg[:k].sum() + d1
                break
        assert best is not None, p
        along.append(best)
    along = np.array(along)
    np.testing.assert_allclose(along[:-1], spacing * np.arange(len(along) - 1), rtol=0, atol=1e-3)
    assert tuple(pts[-1]) == line.coords[-1]


def test_smoothing_on_the_ground_is_the_same_across_the_antimeridian():
    # Turning the Earth about its axis changes nothing on the ground: a line
    # across the antimeridian smooths to the curve of the same line 10
    # degrees further west, turned back. (Smoothed in degrees, the first would
    # sweep round the globe.)
    lon = np.array([178.0, 179.0, 179.8, -179.6, -178.9, -178.0, -177.2])
    lat = np.array([60.0, 60.3, 60.1, 60.4, 60.2, 60.5, 60.4])
    line = LineString(np.column_stack([lon, lat]))
    shifted = LineString(np.column_stack([lon - 10 + 360 * (lon < 0), lat]))
    curve = np.asarray(gg.smooth(line, crs="EPSG:4326").coords)
    other = np.asarray(gg.smooth(shifted, crs="EPSG:4326").coords)
    assert curve.shape == other.shape and len(curve) > 3 * len(lon)
    assert tuple(curve[0]) == line.coords[0] and tuple(curve[-1]) == line.coords[-1]
    np.testing.assert_allclose(angle_diff(curve[:, 0], other[:, 0] + 10), 0, atol=1e-9)
    np.testing.assert_allclose(curve[:, 1], other[:, 1], rtol=0, atol=1e-9)
    assert (np.abs(curve[:, 0]) > 177).all()
    # Each curve point within a few kilometres of the line (its vertices lie
    # at most 60 km apart).
    assert ((curve[:, 1] > 59.95) & (curve[:, 1] < 60.55)).all()


def test_chains_on_the_ground_join_what_the_projected_data_joins():
    rng = np.random.default_rng(3)
    # Random walks in UTM zone 33 cut into loose segments, shuffled and some
    # turned round, their ends moved by up to 3 mm; the last two walks end
    # 300 m from each other.
    walks = [np.cumsum(rng.normal(scale=200, size=(12, 2)), axis=0) + rng.uniform(300000, 700000, 2) + [0, 5e6]
             for _ in range(30)]
    walks[-1] = walks[-1] - walks[-1][0] + walks[-2][-1] + [300.0, 0.0]
    segs = []
    for xy in walks:
        for i in range(11):
            s = xy[i:i + 2] + rng.uniform(-0.003, 0.003, size=(2, 2))
            segs.append(LineString(s if rng.random() < 0.5 else s[::-1]))
    projected = geopandas.GeoSeries([segs[i] for i in rng.permutation(len(segs))], crs="EPSG:32633")
    lonlat = projected.to_crs("EPSG:4326")
    flat = gg.chains(projected, 0.01)
    ground = gg.chains(lonlat, 0.01)
    assert len(flat.geoms) == len(ground.geoms) == 30
    # Taken as planar, 0.01 degrees is about a kilometre, and the two walks 300 m apart join.
    assert len(gg.chains(list(lonlat), 0.01).geoms) == 29
    # Every point of a chain is a point of the input.
    ends = {c for s in lonlat for c in s.coords}
    assert all(c in ends for line in ground.geoms for c in line.coords)


def test_chains_on_the_ground_join_across_the_antimeridian():
    west = LineString([(179.9, 0.0), (180.0, 0.0)])
    east = LineString([(-180.0, 0.0), (-179.9, 0.0)])
    out = gg.chains([west, east], 1.0, crs="EPSG:4326")
    assert len(out.geoms) == 1 and len(out.geoms[0].coords) == 3
    assert len(gg.chains([west, east], 1.0).geoms) == 2  # planar: 360 units apart


def test_bezier_curve_on_the_ground_ends_at_the_vertices():
    line = LineString([(10.0, 50.0), (10.5, 50.4), (11.0, 50.0)])
    curve = gg.bezier_curve(line, 10, crs="EPSG:4326")
    xy = np.asarray(curve.coords)
    assert len(xy) == 11 and tuple(xy[0]) == line.coords[0] and tuple(xy[-1]) == line.coords[-1]
    # The apex of the curve lies half way up to the middle control point.
    top = xy[5]
    assert abs(top[0] - 10.5) < 1e-3 and 50.15 < top[1] < 50.25


def test_geographic_data_without_a_crs_is_planar_unless_told():
    line = LineString([(0.0, 0.0), (1.0, 0.0)])
    assert gg.length(line) == 1.0
    assert gg.length(line, crs="EPSG:4326") == pytest.approx(111319.49, abs=0.01)
    assert gg.length(geopandas.GeoSeries([line], crs="EPSG:4326")).iloc[0] == pytest.approx(111319.49, abs=0.01)
    # A single geometry with a multi-part line: the parts' lengths add up.
    multi = MultiLineString([[(0.0, 0.0), (1.0, 0.0)], [(0.0, 1.0), (0.0, 2.0)]])
    assert gg.length(multi, crs="EPSG:4326") == pytest.approx(
        WGS84.line_length([0, 1], [0, 0]) + WGS84.line_length([0, 0], [1, 2]), rel=1e-12)
    with pytest.raises(TypeError, match="got Point"):
        gg.length(Point(0, 0), crs="EPSG:4326")
