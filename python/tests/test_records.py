"""Records per line for programs that write fields per feature:
smooth_with_stats, points_along, chain_lines and crossings, each checked
against an independent measure (shapely, pyproj, the array layer)."""

import math

import numpy as np
import pytest
from pyproj import Geod
from shapely.geometry import LineString, MultiLineString, Point

import glyphline.exports as ex
import glyphline.geo as gg

WIGGLE = LineString([(0, 0), (30, 40), (60, 0), (90, 45), (120, 5), (150, 50), (200, 0)])


def test_smooth_with_stats_is_smooth_and_the_pieces_statistics():
    multi = MultiLineString([WIGGLE, LineString([(0, 100), (50, 150), (100, 100), (0, 100)])])
    got, stats = gg.smooth_with_stats(multi, 4, 1, 10)
    assert got.equals_exact(gg.smooth(multi, 4, 1, 10), 0.0)
    parts = [ex.smooth_pieces(np.asarray(line.coords), 4, 1, 10) for line in multi.geoms]
    assert stats.points == sum(len(p) for p, _ in parts)
    assert stats.pieces == sum(s.pieces for _, s in parts)
    assert stats.max_turn == max(s.max_turn for _, s in parts)
    assert stats.min_dir == min(s.min_dir for _, s in parts)
    assert stats.run_bend == max(s.run_bend for _, s in parts)
    # A straight line east: every step heads 90 degrees and none turns; a
    # line that smooths to nothing takes no step and has no directions.
    _, flat = gg.smooth_with_stats(LineString([(0, 0), (1, 0), (2, 0)]))
    assert (flat.min_dir, flat.max_dir, flat.max_turn) == (90.0, 90.0, 0.0)
    gone, none = gg.smooth_with_stats(LineString([(3, 3), (3, 3)]))
    assert gone.is_empty and none.min_dir is None and none.max_dir is None and none.points == 0


@pytest.mark.parametrize("bends", [False, True])
def test_points_along_in_the_plane_agree_with_shapely(bends):
    r = gg.points_along(WIGGLE, 7.5, bends=bends, factor=1.0, side=1)
    pts = gg.space_bends(WIGGLE, 7.5, 1.0, 1) if bends else gg.space(WIGGLE, 7.5)
    assert [(p.x, p.y) for p in pts.geoms] == list(zip(r["x"], r["y"]))
    assert r["point"].tolist() == list(range(len(r))) and set(r["part"]) == {0}
    for x, y, d, b in zip(r["x"], r["y"], r["distance"], r["bearing"]):
        # Shapely's distance along the line, away from the vertices, where
        # its projection is unambiguous.
        assert d == pytest.approx(WIGGLE.project(Point(x, y)), abs=1e-9)
        at = WIGGLE.interpolate(min(d + 1e-6, WIGGLE.length))
        before = WIGGLE.interpolate(max(d - 1e-6, 0.0))
        if 1e-3 < d < WIGGLE.length - 1e-3 and (x, y) not in list(WIGGLE.coords):
            want = math.degrees(math.atan2(at.x - before.x, at.y - before.y)) % 360
            assert b == pytest.approx(want, abs=1e-6)
    assert r["distance"][-1] == pytest.approx(WIGGLE.length, abs=1e-9)


def test_points_along_on_the_ground_agree_with_pyproj():
    line = LineString([(170.0, -40.0), (179.5, -38.0), (-175.0, -35.0), (-170.0, -36.0)])
    r = gg.points_along(line, 25_000.0, crs="EPSG:4326")
    geod = Geod(ellps="WGS84")
    coords = list(line.coords)
    lengths = [geod.inv(*coords[i], *coords[i + 1])[2] for i in range(len(coords) - 1)]
    assert r["distance"][-1] == pytest.approx(sum(lengths), abs=1e-6)
    assert np.all(np.diff(r["distance"][:-1]) == pytest.approx(25_000.0, abs=1e-6))
    for x, y, d, b in zip(r["x"], r["y"], r["distance"], r["bearing"]):
        # The point is the distance along the line, and the bearing is the
        # geodesic's azimuth there (towards the segment's end vertex).
        seg = min(np.searchsorted(np.cumsum(lengths), d - 1e-6), len(lengths) - 1)
        start = sum(lengths[:seg])
        lon, lat, back = geod.fwd(*coords[seg], geod.inv(*coords[seg], *coords[seg + 1])[0], d - start)
        assert (x - lon + 180) % 360 - 180 == pytest.approx(0, abs=1e-9) and y == pytest.approx(lat, abs=1e-9)
        assert b == pytest.approx((back + 180) % 360, abs=1e-7)


def test_chain_lines_sources_and_dropped():
    lines = [LineString([(1, 0), (2, 0)]), None, LineString([(1, 0), (0, 0), (0, 1)]),
             LineString([(5, 5), (5, 5)]), LineString([(0, 1), (2, 0)])]
    found, dropped = gg.chain_lines(lines, 0.01, drop_zero_length=True)
    assert [(c.closed, sorted(set(c.sources.tolist()))) for c in found] == [(True, [0, 2, 4])]
    assert found[0].line.equals(gg.chains(lines, 0.01, drop_zero_length=True).geoms[0])
    assert dropped.tolist() == [3]


def test_crossings_agree_with_shapely_and_name_positions():
    a = [LineString([(0, 0), (10, 10), (20, 0)]), None, MultiLineString([[(0, 5), (20, 5)], [(0, 8), (3, 8)]])]
    b = [LineString([(0, 10), (20, 10)]), LineString([(5, 0), (5, 20), (15, 20), (15, 0)])]
    r = gg.crossings(a, b)
    got = {(int(t["a"]), int(t["a_part"]), int(t["b"]), round(float(t["x"]), 9), round(float(t["y"]), 9)) for t in r}
    want = set()
    for i, g in enumerate(a):
        if g is None:
            continue
        for k, part in enumerate(getattr(g, "geoms", [g])):
            for j, h in enumerate(b):
                x = part.intersection(h)
                for p in getattr(x, "geoms", [x]):
                    if not p.is_empty:
                        want.add((i, k, j, round(p.x, 9), round(p.y, 9)))
    assert got == want
    assert set(r["code"]) == {1}
