"""The shapely/geopandas layer on the example contours: kinds, order, index
and CRS kept; results equal to the array functions'; checked against shapely
where shapely does the same job."""

import geopandas
import numpy as np
import pandas
import pytest
import shapely.wkt
from shapely.geometry import LineString, MultiLineString, MultiPoint, Point, Polygon

import glyphline
import glyphline.geo as gg
from conftest import ROOT, assert_same_bits


@pytest.fixture(scope="module")
def contours():
    df = geopandas.read_file(ROOT / "examples" / "contours.geojson")
    # An index of labels in no particular order, and a CRS, both to be kept.
    df.index = [f"c{i}" for i in np.random.default_rng(0).permutation(len(df))]
    return df.set_crs("EPSG:32633", allow_override=True)


def test_smooth_keeps_index_crs_and_follows_the_lines(contours):
    out = gg.smooth(contours.geometry)
    assert isinstance(out, geopandas.GeoSeries)
    assert list(out.index) == list(contours.index)
    assert out.crs == contours.crs
    for line, curve in zip(contours.geometry, out):
        xy = np.asarray(line.coords)
        pts, _ = glyphline.smooth_pieces(xy)
        assert_same_bits(np.asarray(curve.coords), pts)
        assert curve.coords[0] == line.coords[0] and curve.coords[-1] == line.coords[-1]
        assert curve.is_closed == line.is_closed
        # Close to its contour: measured with shapely, every point of the curve
        # within 10 units of the line (contours traced on a 20-unit grid).
        assert max(line.distance(Point(p)) for p in curve.coords) < 10.0


def test_space_agrees_with_shapely_interpolate(contours):
    spacing = 35.0
    out = gg.space(contours.geometry, spacing)
    for line, pts in zip(contours.geometry, out):
        assert isinstance(pts, MultiPoint)
        got = np.array([(p.x, p.y) for p in pts.geoms])
        assert_same_bits(got, glyphline.equal_points(np.asarray(line.coords), spacing))
        # The points at k * spacing along the line, as shapely places them,
        # then the last vertex unless the last point is that vertex already.
        k = int(np.ceil(line.length / spacing))
        want = [line.interpolate(i * spacing).coords[0] for i in range(k)]
        if want[-1] != line.coords[-1]:
            want.append(line.coords[-1])
        np.testing.assert_allclose(got, want, rtol=0, atol=1e-9)


def test_space_goes_on_to_the_last_vertex_of_a_long_line():
    # 30,000.5 units at spacing 1: half as many points again as equal_points
    # stores; the list is the same up to there, then runs on to the end.
    line = LineString([(0, 0), (15000, 0), (15000, 15000.5)])
    got = np.array([(p.x, p.y) for p in gg.space(line, 1.0).geoms])
    assert len(got) == 30002
    assert tuple(got[-1]) == (15000.0, 15000.5)
    with pytest.warns(RuntimeWarning, match="20000-point cap"):
        capped = glyphline.equal_points(np.asarray(line.coords), 1.0)
    assert len(capped) == glyphline.MAX_LIST_POINTS
    assert_same_bits(got[: len(capped)], capped)
    steps = np.hypot(*np.diff(got, axis=0).T)
    np.testing.assert_allclose(steps[:-1], 1.0, rtol=0, atol=1e-9)
    assert 0 < steps[-1] <= 1.0
    bent = np.array([(p.x, p.y) for p in gg.space_bends(line, 1.0, 1.0, 1).geoms])
    assert len(bent) > glyphline.MAX_LIST_POINTS
    assert tuple(bent[-1]) == (15000.0, 15000.5)


def test_space_bends_and_length(contours):
    out = gg.space_bends(contours.geometry, 30.0, 1.0, 1)
    line = contours.geometry.iloc[3]
    assert_same_bits(np.array([(p.x, p.y) for p in out.iloc[3].geoms]),
                     glyphline.bend_points(np.asarray(line.coords), 30.0, 1.0, 1))
    lengths = gg.length(contours.geometry)
    assert list(lengths.index) == list(contours.index)
    # In the CRS's unit, as shapely measures them.
    np.testing.assert_allclose(lengths, contours.geometry.length, rtol=1e-12)


def test_none_empty_and_multi_lines_keep_their_places():
    line = LineString([(0, 0), (10, 0), (10, 10), (0, 12)])
    multi = MultiLineString([[(0, 0), (5, 5), (9, 1)], [(20, 0), (20, 9)]])
    series = geopandas.GeoSeries([line, None, LineString(), multi], index=[7, 3, 5, 1])
    out = gg.smooth(series)
    assert list(out.index) == [7, 3, 5, 1]
    assert out.iloc[1] is None
    assert out.iloc[2].is_empty and out.iloc[2].geom_type == "LineString"
    assert out.iloc[3].geom_type == "MultiLineString" and len(out.iloc[3].geoms) == 2
    assert_same_bits(np.asarray(out.iloc[3].geoms[1].coords), glyphline.smooth_pieces([[20, 0], [20, 9]])[0])
    spaced = gg.space([line, None, multi], 2.0)
    assert isinstance(spaced, list) and spaced[1] is None
    assert len(spaced[2].geoms) == len(glyphline.equal_points([[0, 0], [5, 5], [9, 1]], 2.0)) + \
        len(glyphline.equal_points([[20, 0], [20, 9]], 2.0))
    # Z values are dropped; a single geometry gives a single geometry.
    z = LineString([(0, 0, 5), (3, 4, 6)])
    assert_same_bits(np.asarray(gg.bezier_curve(z, 4).coords), glyphline.bezier([[0, 0], [3, 4]], 4)[0])


def test_a_line_smoothed_to_one_point_gives_an_empty_line():
    tiny = shapely.wkt.loads("LINESTRING (0 0, 0.00001 0, 0 0.00001, 0 0)")
    assert gg.smooth(tiny).is_empty
    assert gg.bezier_curve(tiny, 10).is_empty


def test_empty_results_keep_their_kind():
    # shapely 1.8 builds every geometry made without coordinates as an empty
    # GeometryCollection; an empty result still is of the kind it stands for.
    empty_line = shapely.wkt.loads("LINESTRING EMPTY")
    empty_multi = shapely.wkt.loads("MULTILINESTRING EMPTY")
    tiny = shapely.wkt.loads("LINESTRING (0 0, 0.00001 0, 0 0.00001, 0 0)")
    cases = [
        (gg.smooth(empty_line), "LineString"),
        (gg.smooth(tiny), "LineString"),
        (gg.bezier_curve(empty_line), "LineString"),
        (gg.smooth(empty_multi), "MultiLineString"),
        (gg.smooth(MultiLineString([tiny])), "MultiLineString"),
        (gg.space(empty_line, 1.0), "MultiPoint"),
        (gg.space_bends(empty_multi, 1.0), "MultiPoint"),
        (gg.chains([empty_line]), "MultiLineString"),
        (gg.chain_order([None]), "MultiLineString"),
        (gg.smooth(geopandas.GeoSeries([empty_line], crs="EPSG:32633")).iloc[0], "LineString"),
    ]
    for got, kind in cases:
        assert got.is_empty and got.geom_type == kind, (got.wkt, kind)


def test_chains_of_the_example_segments():
    text = (ROOT / "examples" / "segments.wkt").read_text().splitlines()
    segs = shapely.wkt.loads(next(t for t in text if t.startswith("MULTILINESTRING")))
    out = gg.chains(segs)
    pieces = lambda g: sorted(  # noqa: E731
        tuple(sorted([a, b])) for line in g.geoms for a, b in zip(line.coords[:-1], line.coords[1:]))
    # The same segments, each once, joined into fewer lines.
    assert pieces(out) == pieces(segs)
    assert len(out.geoms) < len(segs.geoms)
    np.testing.assert_allclose(out.length, segs.length, rtol=1e-12)
    ordered = gg.chain_order(segs)
    assert len(ordered.geoms) == len(segs.geoms)
    # A closed triangle comes back as one ring.
    ring = gg.chains(shapely.wkt.loads("MULTILINESTRING((0 0,1 0),(1 1,0 0),(1 0,1 1))"))
    assert len(ring.geoms) == 1 and ring.geoms[0].is_closed and len(ring.geoms[0].coords) == 4


def test_series_keep_index_name_and_crs_and_missing_rows():
    line = LineString([(0, 0), (10, 0), (10, 10)])
    empty = shapely.wkt.loads("LINESTRING EMPTY")
    geo = geopandas.GeoSeries([line, None, empty], index=["a", "b", "c"], crs="EPSG:32633", name="roads")
    rows = np.empty(3, dtype=object)  # filled one by one: shapely 1.8 would be read as arrays
    rows[0], rows[1], rows[2] = line, None, empty
    plain = pandas.Series(rows, index=[10, 20, 30], name="roads")
    for series, kind in [(geo, geopandas.GeoSeries), (plain, pandas.Series)]:
        for out in (gg.smooth(series), gg.space(series, 3.0), gg.space_bends(series, 3.0), gg.bezier_curve(series)):
            assert type(out) is kind
            assert list(out.index) == list(series.index) and out.name == "roads"
            assert out.iloc[1] is None and out.iloc[2].is_empty
            if kind is geopandas.GeoSeries:
                assert out.crs == series.crs
        lengths = gg.length(series)
        assert type(lengths) is pandas.Series and lengths.name == "roads" and lengths.dtype == float
        assert list(lengths.index) == list(series.index)
        assert lengths.iloc[0] == 20.0 and np.isnan(lengths.iloc[1]) and lengths.iloc[2] == 0.0
    empty_length = gg.length(empty)
    assert type(empty_length) is float and empty_length == 0.0


def test_a_geometry_of_another_kind_is_named_by_its_index():
    line = LineString([(0, 0), (10, 0)])
    series = geopandas.GeoSeries([line, Point(1, 1), line, Polygon([(0, 0), (1, 0), (1, 1)])],
                                 index=["first", "dot", "third", "area"])
    for call in (lambda s: gg.smooth(s), lambda s: gg.space(s, 2.0), lambda s: gg.length(s),
                 lambda s: gg.chains(s)):
        with pytest.raises(TypeError, match=r"'geometry' at index 'dot': expected a LineString or "
                                            r"MultiLineString, got Point"):
            call(series)
    with pytest.raises(TypeError, match="at index 1: .* got Point"):
        gg.space([line, Point(0, 0)], 2.0)
    # Asked for, such rows give None, with one warning naming them all.
    with pytest.warns(RuntimeWarning, match=r"2 geometries .* at index 'dot', 'area'") as caught:
        out = gg.space(series, 2.0, on_invalid="none")
    assert len(caught) == 1
    assert out.iloc[1] is None and out.iloc[3] is None
    assert len(out.iloc[0].geoms) == 6 and len(out.iloc[2].geoms) == 6
    with pytest.warns(RuntimeWarning):
        lengths = gg.length(series, on_invalid="none")
    assert lengths.tolist()[0] == 10.0 and np.isnan(lengths.iloc[1])


def test_chains_tolerance_is_in_the_data_unit():
    # Ends 0.5 apart meet at a tolerance of 1, not at 0.1.
    lines = [LineString([(0, 0), (10, 0)]), LineString([(10.5, 0.5), (20, 0)])]
    assert len(gg.chains(lines, 1.0).geoms) == 1
    assert len(gg.chains(lines, 0.1).geoms) == 2
    assert len(gg.chain_order(lines, 1.0).geoms) == 2
